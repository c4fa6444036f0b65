// BitmapData: premultiplied storage, PNG round trips, and the pixel operations' clipping rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/Error.h"

using platform::BitmapData;
using platform::Point;
using platform::Rectangle;

namespace {
// Channels of two ARGB colours differ by at most tol.
bool near(std::uint32_t x, std::uint32_t y, int tol) {
    // The shifts 0, 8, 16 and 24 pick blue, green, red and alpha in turn. Both values are cast to
    // int before subtracting, because an unsigned difference such as 0x7F - 0x80 would wrap to a
    // huge number instead of giving -1.
    for (int s = 0; s < 32; s += 8)
        if (std::abs(static_cast<int>((x >> s) & 0xFF) - static_cast<int>((y >> s) & 0xFF)) > tol)
            return false;
    return true;
}
// The alphas run from 0 through 1, 64, 128 and 192 to 255, because the loss from premultiplying
// grows as alpha falls.
const std::uint32_t samples[] = {0xFF102030, 0x80FF0000, 0x4000FF80, 0x01FFFFFF,
                                 0x00000000, 0xFFFFFFFF, 0xC0336699};

// A PNG put together by hand: rows filtered with the given filter per row (0 to 4, as the format
// defines them), stored without compression in a zlib stream cut into `parts` pixel-data chunks.
// Chunk check values are left zero: readers of this game do not rely on them.
std::vector<std::uint8_t> handMadePng(int width, int height, int colorType, int channels,
                                      const std::vector<std::uint8_t>& pixels,
                                      const std::function<int(int)>& filterOfRow, int parts = 1) {
    // Bytes in one row of pixels, without the filter byte. The caller's pixels must hold height
    // times this many.
    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < height; ++y) {
        const int filter = filterOfRow(y);
        // The filter number leads its row, so each row takes stride + 1 bytes in the stream.
        rows.push_back(static_cast<std::uint8_t>(filter));
        for (std::size_t i = 0; i < stride; ++i) {
            // a is the same channel one pixel to the left, b the byte above and c the one above a.
            // Neighbours outside the picture count as 0. They are read from the unfiltered pixels,
            // which is what a decoder will have rebuilt by the time it needs them.
            const int x = pixels[y * stride + i];
            const int a = i >= static_cast<std::size_t>(channels) ? pixels[y * stride + i - channels] : 0;
            const int b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
            const int c = y > 0 && i >= static_cast<std::size_t>(channels)
                              ? pixels[(y - 1) * stride + i - channels]
                              : 0;
            // The Paeth choice: whichever of a, b and c lies nearest to a + b - c, with ties going
            // to a, then b. For a = 10, b = 20, c = 15 the estimate is 15, the distances are 5, 5
            // and 0, and c is taken.
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            // Indexed by filter number. The average is formed in int, so a + b keeps its ninth
            // bit. The difference stored below wraps modulo 256: 5 predicted as 10 becomes 251,
            // and the decoder's addition wraps back to 5.
            const int predictor[5] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : (pb <= pc ? b : c)};
            // Filter numbers past 4 are not the format's: their rows are written unfiltered.
            rows.push_back(static_cast<std::uint8_t>(x - predictor[filter <= 4 ? filter : 0]));
        }
    }
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    // A stored block carries a 16-bit length, so longer data is cut into blocks of at most 65535
    // bytes. The block that reaches the end of the rows has its final flag set, which is how a
    // decoder knows to stop.
    for (std::size_t at = 0; at < rows.size();) {
        const std::size_t n = std::min<std::size_t>(65535, rows.size() - at);
        zlib.push_back(at + n == rows.size() ? 1 : 0);
        // The length goes low byte first, followed by its complement. For 1023 bytes that is FF 03
        // 00 FC.
        zlib.insert(zlib.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                 static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
        zlib.insert(zlib.end(), rows.begin() + static_cast<long>(at),
                    rows.begin() + static_cast<long>(at + n));
        at += n;
    }
    // Adler-32 over the uncompressed rows, filter bytes included. Reducing both sums after each
    // byte keeps them below 65521, so each fits its 16-bit half.
    std::uint32_t s1 = 1, s2 = 0;
    for (std::uint8_t byte : rows) {
        s1 = (s1 + byte) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    const std::uint32_t adler = (s2 << 16) | s1;
    // High byte first, unlike the block lengths above.
    for (int shift = 24; shift >= 0; shift -= 8)
        zlib.push_back(static_cast<std::uint8_t>(adler >> shift));

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Appends one chunk to png, so the order of the calls is the order in the file. The length
    // counts the body alone, not the type or the four check bytes that end the chunk. The type
    // must have at least four characters.
    auto chunk = [&png](const char* type, const std::vector<std::uint8_t>& body) {
        const std::uint32_t n = static_cast<std::uint32_t>(body.size());
        png.insert(png.end(), {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                               static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), body.begin(), body.end());
        png.insert(png.end(), 4, 0);
    };
    auto be32 = [](std::uint32_t v) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(v >> 24),
                                         static_cast<std::uint8_t>(v >> 16),
                                         static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    };
    std::vector<std::uint8_t> header = be32(static_cast<std::uint32_t>(width));
    const std::vector<std::uint8_t> h = be32(static_cast<std::uint32_t>(height));
    header.insert(header.end(), h.begin(), h.end());
    // Bit depth 8 and the colour type, then zeros for compression, filter method and interlacing.
    // The channels argument has to agree with the colour type: 4 for type 6, 3 for type 2.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(colorType), 0, 0, 0});
    chunk("IHDR", header);
    // Rounded up so that no more than `parts` chunks come out. A stream of 1034 bytes in three
    // parts gives 345, 345 and 344. The cuts ignore row and block boundaries, so a reader has to
    // join the chunks before inflating.
    const std::size_t part = (zlib.size() + parts - 1) / parts;
    for (std::size_t at = 0; at < zlib.size(); at += part)
        chunk("IDAT",
              std::vector<std::uint8_t>(zlib.begin() + static_cast<long>(at),
                                        zlib.begin() + static_cast<long>(std::min(zlib.size(), at + part))));
    chunk("IEND", {});
    return png;
}
} // namespace

TEST(BitmapData, StoresPremultipliedAndReturnsStraightColours) {
    // Red 255 at alpha 128 is stored as 255 * 128 / 255 = 128, and the bytes lie in the order red,
    // green, blue, alpha. Reading the pixel back divides by alpha again and returns 255.
    BitmapData b(4, 2, true, 0x80FF0000);
    const std::uint8_t* p = b.data();
    EXPECT_EQ(p[0], 128);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[3], 128);
    EXPECT_EQ(b.getPixel32(3, 1), 0x80FF0000u);
    EXPECT_EQ(b.getPixel32(4, 0), 0u); // outside

    // Without transparency the alpha byte of a colour is ignored, both in the constructor's fill
    // and in setPixel32, and reads back as 255.
    BitmapData opaque(2, 2, false, 0x00123456);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF123456u);
    opaque.setPixel32(1, 1, 0x10ABCDEF);
    EXPECT_EQ(opaque.getPixel32(1, 1), 0xFFABCDEFu);
}

TEST(BitmapData, PngRoundTripKeepsColoursWithinPremultiplicationLoss) {
    // One column per sample. They go into the middle row, with transparent rows above and below.
    BitmapData b(static_cast<int>(std::size(samples)), 3, true, 0);
    for (int x = 0; x < b.width(); ++x)
        b.setPixel32(x, 1, samples[x]);
    BitmapData back = BitmapData::decodePNG(b.encodePNG());
    ASSERT_EQ(back.width(), b.width());
    ASSERT_EQ(back.height(), 3);
    // The stored bytes must match exactly: whatever precision is lost goes when setPixel32
    // premultiplies, and the PNG adds no further loss.
    EXPECT_EQ(std::vector<std::uint8_t>(back.data(), back.data() + back.byteSize()),
              std::vector<std::uint8_t>(b.data(), b.data() + b.byteSize()));
    for (int x = 0; x < b.width(); ++x) {
        std::uint32_t want = samples[x], got = back.getPixel32(x, 1);
        // One step of a premultiplied channel is worth 255 / alpha steps of the straight one, so
        // the tolerance widens as alpha falls. At alpha 1 it is 256, which accepts any colour; at
        // alpha 0 no colour is left and the pixel reads as 0.
        int alpha = static_cast<int>(want >> 24);
        if (alpha == 0)
            EXPECT_EQ(got, 0u);
        else
            EXPECT_TRUE(near(got, want, alpha >= 64 ? 2 : 255 / alpha + 1)) << std::hex << want << " " << got;
    }
}

TEST(BitmapData, FilesLoadAndFailuresNameTheFile) {
    auto dir = std::filesystem::temp_directory_path() / ("bitmap_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "a.png").string();
    BitmapData b(3, 5, true, 0xFF00FF00);
    // The marked pixel is in the first column of the last row and the other one checked is in the
    // last column of the first row, so flipped rows or swapped axes would show.
    b.setPixel32(0, 4, 0xFFFF0000);
    b.savePNG(path);
    BitmapData loaded = BitmapData::loadPNG(path);
    EXPECT_EQ(loaded.getPixel32(0, 4), 0xFFFF0000u);
    EXPECT_EQ(loaded.getPixel32(2, 0), 0xFF00FF00u);

    std::string garbage = (dir / "bad.png").string();
    std::ofstream(garbage) << "not an image";
    // A file that is no image and a file that is absent must both give an error containing the
    // path.
    for (const std::string& p : {garbage, (dir / "missing.png").string()}) {
        try {
            BitmapData::loadPNG(p);
            ADD_FAILURE() << "no error for " << p;
        } catch (const platform::Error& e) {
            EXPECT_NE(std::string(e.what()).find(p), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(BitmapData::decodePNG({}), platform::Error);
    EXPECT_THROW(b.savePNG((dir / "no" / "such" / "dir.png").string()), platform::Error);
    std::filesystem::remove_all(dir);
}

// Damaged pictures are refused before the decoder allocates what their bytes claim: a chunk length
// past the end once made it ask for 2 GB, and a bare header can declare a gigabyte of pixels.
TEST(BitmapData, DamagedPngIsRefusedWithoutAllocatingWhatItClaims) {
    const std::vector<std::uint8_t> good = BitmapData(4, 4, true, 0x80FF0000).encodePNG();
    ASSERT_NO_THROW(BitmapData::decodePNG(good));
    // Overwrites four bytes in place, high byte first as PNG stores its numbers. The vector must
    // already reach past at + 3.
    auto put32 = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    // Walks the chunks from just past the 8-byte signature and returns the offset of the chunk's
    // length field. Each step skips the body plus 12 bytes for length, type and check value. 0
    // means not found, which no real chunk can have as its offset.
    auto chunk = [&good](const char* type) {
        for (std::size_t at = 8; at + 8 <= good.size();) {
            if (std::equal(type, type + 4, good.begin() + static_cast<long>(at) + 4)) return at;
            at += 12 +
                  ((std::size_t(good[at]) << 24) | (good[at + 1] << 16) | (good[at + 2] << 8) | good[at + 3]);
        }
        return std::size_t(0);
    };
    const std::size_t ihdr = chunk("IHDR"), idat = chunk("IDAT");
    ASSERT_EQ(ihdr, 8u);
    ASSERT_GT(idat, 0u);

    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"pixel data chunk longer than the file", [&](auto& b) { put32(b, idat, 0x7E00F100); }},
        {"header chunk longer than the file", [&](auto& b) { put32(b, ihdr, 0xFFFFFFF0); }},
        {"largest size with a few bytes of pixels",
         [&](auto& b) {
             // Width and height are the first two numbers of the header's body, which begins 8
             // bytes after the chunk's offset, past its length and type.
             put32(b, ihdr + 8, BitmapData::maxSide);
             put32(b, ihdr + 12, BitmapData::maxSide);
         }},
        {"wider than any texture", [&](auto& b) { put32(b, ihdr + 8, BitmapData::maxSide + 1); }},
        {"cut after the signature", [](auto& b) { b.resize(12); }},
        {"another format's header",
         [](auto& b) { b = {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0}; }},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so one case's damage does not carry over to the next.
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        EXPECT_THROW(BitmapData::decodePNG(bytes), platform::Error) << c.what;
    }
}

// Every row filter, pixel data split over several chunks, and kinds of PNG other than 8-bit RGBA
// all decode to the same premultiplied pixels; pixel data that does not inflate is refused.
TEST(BitmapData, EveryRowFilterAndChunkingDecodesTheSamePixels) {
    // Eleven rows let the patterns based on y % 5 use each of the five filters at least twice.
    const int w = 23, h = 11;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    // A fixed seed gives the same bytes on every run. The multiplication wraps in unsigned
    // arithmetic, and bits 16 to 23 are taken because the lowest bits of such a generator repeat
    // after a few steps.
    std::uint32_t seed = 12345;
    for (auto& byte : rgba) {
        seed = seed * 1103515245 + 12345;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
    for (int i = 0; i < w * h; i += 3)
        rgba[static_cast<std::size_t>(i) * 4 + 3] = 255; // opaque pixels take their own path
    // Compares with rgba as it stands at the time of the call, since it is captured by reference;
    // the RGB case below relies on that. The expected bytes come from BitmapData::premultiply, so
    // decoder and bitmap must round alike.
    auto expectPixels = [&](const BitmapData& b, const char* what) {
        ASSERT_EQ(b.width(), w) << what;
        ASSERT_EQ(b.height(), h) << what;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                std::uint8_t want[4];
                BitmapData::premultiply((std::uint32_t(p[3]) << 24) | (p[0] << 16) | (p[1] << 8) | p[2],
                                        want);
                ASSERT_EQ(
                    std::vector<std::uint8_t>(want, want + 4),
                    std::vector<std::uint8_t>(b.data() + (y * w + x) * 4, b.data() + (y * w + x) * 4 + 4))
                    << what << " at " << x << "," << y;
            }
    };
    for (int filter = 0; filter <= 4; ++filter) {
        SCOPED_TRACE(filter);
        expectPixels(BitmapData::decodePNG(handMadePng(w, h, 6, 4, rgba, [&](int) { return filter; })),
                     "one filter");
    }
    expectPixels(BitmapData::decodePNG(handMadePng(
                     w, h, 6, 4, rgba, [](int y) { return y % 5; }, 3)),
                 "mixed filters in three chunks");

    std::vector<std::uint8_t> rgb;
    // Drops the alpha bytes for the RGB picture and sets them to 255 in rgba, because a picture
    // without alpha has to decode as opaque.
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        rgba[i + 3] = 255;
    }
    // The filters run 4, 3, 2, 1, 0, so the first row is a Paeth row with nothing above it. The
    // left neighbour is 3 bytes back here instead of 4.
    expectPixels(BitmapData::decodePNG(handMadePng(w, h, 2, 3, rgb, [](int y) { return 4 - y % 5; })),
                 "RGB without alpha");

    std::vector<std::uint8_t> broken = handMadePng(w, h, 6, 4, rgba, [](int) { return 1; });
    // The file ends with a 12-byte IEND chunk, preceded by the 4 check bytes of the pixel data
    // chunk, so the 17th byte from the end is the last one of the zlib stream.
    broken[broken.size() - 17] ^= 0xFF; // the stream's check value no longer matches its data
    EXPECT_THROW(BitmapData::decodePNG(broken), platform::Error);
    // Filter 7 on row 5 is written into a stream whose own check value is right, so the refusal
    // has to come from the filter number itself.
    EXPECT_THROW(BitmapData::decodePNG(handMadePng(w, h, 6, 4, rgba, [](int y) { return y == 5 ? 7 : 0; })),
                 platform::Error);
}

TEST(BitmapData, RejectsImpossibleSizes) {
    EXPECT_THROW(BitmapData(-1, 4), platform::Error);
    EXPECT_THROW(BitmapData(4, BitmapData::maxSide + 1), platform::Error);
    // An empty bitmap is allowed; the limits refuse negative sides and sides above maxSide.
    EXPECT_NO_THROW(BitmapData(0, 0));
}

TEST(BitmapData, FillRectIsClippedToTheBitmap) {
    BitmapData b(4, 4, true, 0);
    // The rectangle covers x from -2 to 2 and y from 2 to 12, which leaves columns 0 and 1 of rows
    // 2 and 3.
    b.fillRect(Rectangle(-2, 2, 4, 10), 0xFF0000FF);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(b.getPixel32(x, y), (x < 2 && y >= 2) ? 0xFF0000FFu : 0u) << x << y;
}

TEST(BitmapData, CopyPixelsClipsBlendsAndHandlesOverlap) {
    BitmapData src(3, 3, true, 0x80FFFFFF);
    BitmapData dst(4, 4, true, 0xFF000000);
    // Partly off the destination's left and bottom edges.
    dst.copyPixels(src, src.rect(), Point(-1, 2), true);
    // The source's columns 1 and 2 land on columns 0 and 1, and its rows 0 and 1 on rows 2 and 3.
    // White at alpha 128 over black gives 128, or 0x80, with 1 allowed for rounding.
    EXPECT_TRUE(near(dst.getPixel32(0, 2), 0xFF808080u, 1));
    EXPECT_TRUE(near(dst.getPixel32(1, 3), 0xFF808080u, 1));
    // These two pixels lie just right of and just above the copied area and must stay black.
    EXPECT_EQ(dst.getPixel32(2, 2), 0xFF000000u);
    EXPECT_EQ(dst.getPixel32(0, 1), 0xFF000000u);
    // Without merging the source replaces the destination, alpha included.
    dst.copyPixels(src, Rectangle(0, 0, 1, 1), Point(3, 0));
    EXPECT_EQ(dst.getPixel32(3, 0), 0x80FFFFFFu);

    // Overlapping copy within one bitmap reads the source as it was.
    BitmapData row(4, 1, true, 0);
    // The pixels hold 1, 2, 3, 4 and the copy must give 1, 1, 2, 3. Copying left to right in place
    // would read pixels it had just written and spread the 1 to the end.
    for (int x = 0; x < 4; ++x)
        row.setPixel32(x, 0, 0xFF000000u | static_cast<std::uint32_t>(x + 1));
    row.copyPixels(row, Rectangle(0, 0, 3, 1), Point(1, 0));
    EXPECT_EQ(row.getPixel32(1, 0), 0xFF000001u);
    EXPECT_EQ(row.getPixel32(3, 0), 0xFF000003u);
}

TEST(BitmapData, FlipVerticalReversesRows) {
    BitmapData b(2, 3, true, 0);
    for (int y = 0; y < 3; ++y)
        b.setPixel32(1, y, 0xFF000000u | static_cast<std::uint32_t>(y));
    // The version has to rise with the flip, so that code remembering an earlier number can tell
    // that the pixels changed.
    auto v = b.version();
    b.flipVertical();
    EXPECT_GT(b.version(), v);
    // With three rows the middle one stays where it is and the outer two trade places.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(b.getPixel32(1, y), 0xFF000000u | static_cast<std::uint32_t>(2 - y));
}
