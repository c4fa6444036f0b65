// The atlas byte format: layout, round trip and malformed files.
#include <gtest/gtest.h>

#include "Bytes.h"
#include "platform/Error.h"
#include "render/AtlasFile.h"
#include "support/ErrorOf.h"

namespace {

// Checks the atlas byte format against a file put together by hand. The layout is a version byte
// of 2, the bitmap name, its width and height and a texture count, then for each texture a name,
// four 16-bit numbers and two floats. The tests read these bytes, write them back, and cut or
// alter them to see which error comes out.
Bytes sampleAtlas() {
    Bytes b;
    b.u8(2).str("Floor@2x.png").u16(256).u16(128).u16(2);
    b.str("floor/grass").u16(10).u16(20).u16(30).u16(40).f32(16).f32(21);
    b.str("floor/snow").u16(1).u16(1).u16(2).u16(3).f32(-0.5f).f32(1.25f);
    return b;
}

// Fixes the file name that the expected messages quote. The helper returns the text of the error
// thrown.
std::string errorOf(const std::vector<std::uint8_t>& bytes) {
    return testsupport::errorOf([&] { AtlasFile::read(bytes, "atlases/Floor@2x.atlas"); });
}

} // namespace

TEST(AtlasFile, ReadsHandAssembledFileAndWritesItBackByteForByte) {
    auto bytes = sampleAtlas().data;
    AtlasFile file = AtlasFile::read(bytes, "x");
    EXPECT_EQ(file.bitmap, "Floor@2x.png");
    EXPECT_EQ(file.width, 256);
    EXPECT_EQ(file.height, 128);
    ASSERT_EQ(file.textures.size(), 2u);
    const auto& t = file.textures[0];
    EXPECT_EQ(t.name, "floor/grass");
    EXPECT_EQ(t.x, 10);
    EXPECT_EQ(t.y, 20);
    EXPECT_EQ(t.width, 30);
    EXPECT_EQ(t.height, 40);
    EXPECT_FLOAT_EQ(t.offsetX, 16);
    EXPECT_FLOAT_EQ(t.offsetY, 21);
    EXPECT_FLOAT_EQ(file.textures[1].offsetX, -0.5f);
    // Comparing whole files also covers the fields of the second texture that are not checked one
    // by one.
    EXPECT_EQ(file.write(), bytes);
}

TEST(AtlasFile, WrittenFilesReadBackUnchanged) {
    AtlasFile file;
    file.bitmap = "Player@4x.png";
    file.width = 4096;
    file.height = 65535;
    // Reaches the 16-bit limits, and includes an empty texture at i = 0. From i = 1 on, y + height
    // is 65535 + i, below the bitmap's edge: reading and writing do not check that, while loading
    // into the registry does.
    for (int i = 0; i < 50; ++i) {
        file.textures.push_back({"player/" + std::to_string(i), static_cast<std::uint16_t>(i * 7 + 1),
                                 static_cast<std::uint16_t>(65535 - i), static_cast<std::uint16_t>(i),
                                 static_cast<std::uint16_t>(2 * i), 0.5f * i, -1.0f * i});
    }
    AtlasFile back = AtlasFile::read(file.write(), "round trip");
    EXPECT_EQ(back.bitmap, file.bitmap);
    EXPECT_EQ(back.width, file.width);
    EXPECT_EQ(back.height, file.height);
    ASSERT_EQ(back.textures.size(), file.textures.size());
    for (std::size_t i = 0; i < file.textures.size(); ++i) {
        EXPECT_EQ(back.textures[i].name, file.textures[i].name);
        EXPECT_EQ(back.textures[i].x, file.textures[i].x);
        EXPECT_EQ(back.textures[i].y, file.textures[i].y);
        EXPECT_EQ(back.textures[i].width, file.textures[i].width);
        EXPECT_EQ(back.textures[i].height, file.textures[i].height);
        // Exact comparison is right here, as multiples of one half are stored in a float without
        // rounding.
        EXPECT_EQ(back.textures[i].offsetX, file.textures[i].offsetX);
        EXPECT_EQ(back.textures[i].offsetY, file.textures[i].offsetY);
    }
}

TEST(AtlasFile, MalformedFilesAreNamedErrors) {
    auto full = sampleAtlas().data;
    Bytes version1;
    // One byte is the whole file, so the version must be judged before anything more is read;
    // otherwise the error would be about the end of the file.
    version1.u8(1);
    Bytes zeroWidth;
    zeroWidth.u8(2).str("a.png").u16(0).u16(16).u16(0);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"version 1", version1.data, "Unsupported atlas version: 1"},
        {"zero width", zeroWidth.data, "Atlas bitmap has no size in atlases/Floor@2x.atlas"},
        {"cut in the header", std::vector<std::uint8_t>(full.begin(), full.begin() + 3),
         "Unexpected end of file: atlases/Floor@2x.atlas"},
        {"cut in the last texture", std::vector<std::uint8_t>(full.begin(), full.end() - 1),
         "Unexpected end of file: atlases/Floor@2x.atlas"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(c.bytes), c.message) << c.what;
    }
    // Tries each shorter length, from the empty file to one byte missing. The texture count is
    // read before the textures, so a cut between two of them is noticed too.
    for (std::size_t n = 0; n < full.size(); ++n) {
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
        EXPECT_THROW(AtlasFile::read(cut, "cut"), platform::Error) << n;
    }
}
