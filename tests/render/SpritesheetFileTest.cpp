// The sprite-sheet byte format: a hand-assembled file reads into the expected records, the writer
// reproduces it byte for byte, and every malformed file is a named error.
#include <gtest/gtest.h>

#include "Bytes.h"
#include "platform/Error.h"
#include "render/SpritesheetFile.h"
#include "support/ErrorOf.h"

namespace {

// A sheet "Player" with "walk_left" (2 frames, stored out of order) and "idle" (0 frames).
Bytes sampleSheet() {
    // Layout: a version byte, the sheet name and a 16-bit animation count. Each animation has its
    // name and a 16-bit frame count, each frame a 16-bit index and element count, and each element
    // a texture name and seven floats: alpha, a, b, c, d, tx, ty.
    Bytes b;
    b.u8(2).str("Player").u16(2);
    b.str("walk_left").u16(2);
    b.u16(1).u16(2);
    b.str("player/body").f32(1).f32(1).f32(0).f32(0).f32(1).f32(10).f32(-4);
    b.str("player/Bubble Position").f32(0.5f).f32(2).f32(0.25f).f32(-0.5f).f32(3).f32(7.5f).f32(8);
    b.u16(0).u16(0);
    b.str("idle").u16(0);
    return b;
}

// Returns the message of the error that read throws. The path given here is the one the expected
// messages quote.
std::string sheetErrorOf(const std::vector<std::uint8_t>& bytes) {
    return testsupport::errorOf([&] { SpritesheetFile::read(bytes, "spritesheets/Test.spritesheet"); });
}

} // namespace

TEST(SpritesheetFile, ReadsHandAssembledFileAndWritesItBackByteForByte) {
    auto bytes = sampleSheet().data;
    SpritesheetFile file = SpritesheetFile::read(bytes, "x");
    EXPECT_EQ(file.name, "Player");
    ASSERT_EQ(file.animations.size(), 2u);
    const auto& walk = file.animations[0];
    EXPECT_EQ(walk.name, "walk_left");
    ASSERT_EQ(walk.frames.size(), 2u);
    // Frames stay in file order and are not sorted by index: the record for index 1 comes first,
    // as it was stored.
    EXPECT_EQ(walk.frames[0].index, 1);
    ASSERT_EQ(walk.frames[0].elements.size(), 2u);
    // The seven floats of this element all differ, so two fields read in the wrong order would be
    // noticed.
    const auto& e = walk.frames[0].elements[1];
    EXPECT_EQ(e.texture, "player/Bubble Position");
    EXPECT_FLOAT_EQ(e.alpha, 0.5f);
    EXPECT_FLOAT_EQ(e.a, 2);
    EXPECT_FLOAT_EQ(e.b, 0.25f);
    EXPECT_FLOAT_EQ(e.c, -0.5f);
    EXPECT_FLOAT_EQ(e.d, 3);
    EXPECT_FLOAT_EQ(e.tx, 7.5f);
    EXPECT_FLOAT_EQ(e.ty, 8);
    EXPECT_EQ(walk.frames[1].index, 0);
    EXPECT_TRUE(walk.frames[1].elements.empty());
    EXPECT_TRUE(file.animations[1].frames.empty());

    // This holds only if the writer keeps the stored frame order too.
    EXPECT_EQ(file.write(), bytes);
}

TEST(SpritesheetFile, WrittenFilesReadBackUnchanged) {
    SpritesheetFile file;
    file.name = "Snowball";
    for (int a = 0; a < 3; ++a) {
        SpritesheetFile::Animation& animation = file.animations.emplace_back();
        animation.name = "anim_" + std::to_string(a) + "_\xC3\xA9"; // UTF-8 survives as bytes
        for (int f = 0; f < a + 1; ++f) {
            SpritesheetFile::Frame& frame = animation.frames.emplace_back();
            // Indices count down, so the last animation stores 2, 1, 0. They stay below the frame
            // count of a + 1, which the writer insists on.
            frame.index = static_cast<std::uint16_t>(a - f);
            for (int e = 0; e < f + 1; ++e) {
                frame.elements.push_back(
                    {"tex/" + std::to_string(e), 0.25f * e, 1.5f, -2, 0.125f, 4, -100.75f, 1e6f});
            }
        }
    }
    SpritesheetFile back = SpritesheetFile::read(file.write(), "round trip");
    ASSERT_EQ(back.animations.size(), 3u);
    for (std::size_t a = 0; a < 3; ++a) {
        EXPECT_EQ(back.animations[a].name, file.animations[a].name);
        ASSERT_EQ(back.animations[a].frames.size(), file.animations[a].frames.size());
        for (std::size_t f = 0; f < file.animations[a].frames.size(); ++f) {
            const auto& want = file.animations[a].frames[f];
            const auto& got = back.animations[a].frames[f];
            EXPECT_EQ(got.index, want.index);
            ASSERT_EQ(got.elements.size(), want.elements.size());
            for (std::size_t e = 0; e < want.elements.size(); ++e) {
                EXPECT_EQ(got.elements[e].texture, want.elements[e].texture);
                // Exact comparison is fine here, because the floats are stored and read back
                // without any arithmetic.
                EXPECT_EQ(got.elements[e].alpha, want.elements[e].alpha);
                EXPECT_EQ(got.elements[e].tx, want.elements[e].tx);
                EXPECT_EQ(got.elements[e].ty, want.elements[e].ty);
            }
        }
    }
    // Comparing the bytes also covers a, b, c and d, which the loop above leaves out.
    EXPECT_EQ(back.write(), file.write());
}

TEST(SpritesheetFile, MalformedFilesAreNamedErrors) {
    auto full = sampleSheet().data;
    Bytes badIndex;
    // Two frames are promised, but the data stops after the first, whose index 2 is already
    // outside 0 to 1. The index therefore has to be checked as soon as it is read, or the end of
    // the file would be reported instead.
    badIndex.u8(2).str("S").u16(1).str("walk").u16(2).u16(2).u16(0);
    Bytes version3;
    // With nothing after the version byte, the expected message shows that the version is judged
    // before anything else is read.
    version3.u8(3);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"version 3", version3.data, "Unsupported spritesheet version: 3"},
        {"empty file", {}, "Unexpected end of file: spritesheets/Test.spritesheet"},
        {"cut inside a string", std::vector<std::uint8_t>(full.begin(), full.begin() + 5),
         "Unexpected end of file: spritesheets/Test.spritesheet"},
        {"cut inside the last element", std::vector<std::uint8_t>(full.begin(), full.end() - 20),
         "Unexpected end of file: spritesheets/Test.spritesheet"},
        {"frame index at the frame count", badIndex.data,
         "Frame index out of range in spritesheets/Test.spritesheet: frame 2 of animation \"walk\" with 2 "
         "frames"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sheetErrorOf(c.bytes), c.message) << c.what;
    }
}

TEST(SpritesheetFile, EveryPrefixOfAValidFileIsRejectedAndBytesAfterTheEndAreIgnored) {
    auto full = sampleSheet().data;
    // Counts come before what they count, and the file ends with the frame count of "idle", so
    // even a cut of one byte leaves a value incomplete.
    for (std::size_t n = 0; n < full.size(); ++n) {
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
        EXPECT_THROW(SpritesheetFile::read(cut, "cut"), platform::Error) << n;
    }
    // Reading stops after the announced number of animations, so the extra byte is never looked
    // at.
    full.push_back(0xEE);
    EXPECT_EQ(SpritesheetFile::read(full, "x").animations.size(), 2u);
}

TEST(SpritesheetFile, WriterRefusesWhatTheFormatCannotHold) {
    SpritesheetFile longName;
    // 70000 characters are more than 65535, the largest 16-bit number.
    longName.name = std::string(70000, 'n');
    EXPECT_THROW(longName.write(), platform::Error);

    SpritesheetFile badIndex;
    badIndex.name = "S";
    // A single frame allows only index 0, and this one claims 3.
    badIndex.animations.push_back({"walk", {{3, {}}}});
    try {
        badIndex.write();
        // FAIL records the failure and returns without throwing a platform::Error, so the catch
        // below does not hide it.
        FAIL();
    } catch (const platform::Error& e) {
        // Unlike the reader's message, this one has no file name, since write is not given one.
        EXPECT_EQ(std::string(e.what()),
                  "Frame index out of range: frame 3 of animation \"walk\" with 1 frames");
    }
}
