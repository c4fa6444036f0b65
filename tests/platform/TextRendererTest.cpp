// Text layout on a real font: measurements, wrapping, newlines, alignment and the rendered pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <sstream>
#include <vector>

#include "platform/Error.h"
#include "platform/TextRenderer.h"

using platform::TextAlign;
using platform::TextFormat;
using platform::TextLayout;
using platform::TextRenderer;

namespace {

// Base format that each test copies and then varies in one field, so a changed measurement can be
// put down to that field. The font file must be installed at this path.
TextFormat dejaVu(double size = 18) {
    TextFormat f;
    f.font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    f.size = size;
    f.color = 0x2040C0;
    return f;
}

// Splits on whitespace and flattens the lines, so a wrapped layout compares equal to its source
// wherever the breaks fell: {"a b", "c"} and {"a b c"} both give a, b, c.
std::vector<std::string> words(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        std::istringstream in(l);
        for (std::string w; in >> w;)
            out.push_back(w);
    }
    return out;
}

} // namespace

TEST(TextRenderer, MeasurementsGrowWithTextSizeAndWeight) {
    auto f = dejaVu();
    TextLayout shortText = TextRenderer::layout("Hello", f);
    TextLayout longText = TextRenderer::layout("Hello, garden", f);
    EXPECT_GT(shortText.textWidth, 0);
    EXPECT_GT(longText.textWidth, shortText.textWidth);
    EXPECT_EQ(longText.textHeight, shortText.textHeight);
    EXPECT_EQ(shortText.lineCount(), 1);

    TextLayout bigger = TextRenderer::layout("Hello", dejaVu(36));
    // The size goes from 18 to 36, so both measures should about double; 1.8 tolerates a shortfall
    // of a tenth.
    EXPECT_GT(bigger.textWidth, shortText.textWidth * 1.8);
    EXPECT_GT(bigger.textHeight, shortText.textHeight * 1.8);

    auto bold = f;
    bold.bold = true;
    EXPECT_GT(TextRenderer::layout("Hello", bold).textWidth, shortText.textWidth);
    auto spaced = f;
    spaced.letterSpacing = 3;
    // Five letters have four gaps, so spacing of 3 adds 12. The tolerance of 2 would not admit a
    // fifth gap after the last letter, which would add 15.
    EXPECT_NEAR(TextRenderer::layout("Hello", spaced).textWidth, shortText.textWidth + 4 * 3, 2);

    // Empty text has no line at all, unlike a trailing newline, which opens a second, empty line.
    TextLayout none = TextRenderer::layout("", f);
    EXPECT_EQ(none.lineCount(), 0);
    EXPECT_EQ(none.textWidth, 0);
    EXPECT_EQ(none.textHeight, 0);
}

TEST(TextRenderer, NewlinesAndLeadingMakeLines) {
    auto f = dejaVu();
    double one = TextRenderer::layout("x", f).textHeight;
    // A carriage return followed by a newline is one break, not two, and a lone carriage return
    // breaks as well. Empty lines keep their full height.
    struct Case {
        const char* text;
        int lines;
    } cases[] = {{"a\nb", 2}, {"a\r\nb", 2}, {"a\rb", 2}, {"a\n\nb", 3}, {"a\n", 2}};
    for (const auto& c : cases) {
        TextLayout l = TextRenderer::layout(c.text, f);
        EXPECT_EQ(l.lineCount(), c.lines) << c.text;
        EXPECT_DOUBLE_EQ(l.textHeight, one * c.lines) << c.text;
    }
    for (double leading : {-4.0, 6.0}) {
        f.leading = leading;
        TextLayout l = TextRenderer::layout("a\nb\nc", f);
        // Leading applies only between lines: three lines have two gaps, so 6 adds 12 and -4 takes
        // away 8.
        EXPECT_DOUBLE_EQ(l.textHeight, 3 * one + 2 * leading);
        EXPECT_DOUBLE_EQ(l.lineHeight, one + leading);
    }
}

TEST(TextRenderer, WrapsAtTheBoxWidthWithoutLosingWords) {
    auto f = dejaVu();
    const std::string text = "The snow settles on the hedges while the garden sleeps under a quiet sky";
    for (double box : {80.0, 150.0, 400.0}) {
        TextLayout l = TextRenderer::layout(text, f, box, true);
        for (double w : l.lineWidths)
            EXPECT_LE(w, box);
        EXPECT_EQ(words(l.lines), words({text}));
        // The text must break exactly when its unwrapped width exceeds the box, so breaking a text
        // that fits is a failure too.
        EXPECT_EQ(l.lineCount() > 1, TextRenderer::layout(text, f).textWidth > box);
    }
    // Without wrapping the same box keeps one line, wider than the box.
    TextLayout noWrap = TextRenderer::layout(text, f, 80, false);
    EXPECT_EQ(noWrap.lineCount(), 1);
    EXPECT_GT(noWrap.textWidth, 80);

    // A word wider than the box is split between characters.
    TextLayout longWord = TextRenderer::layout("Snowsnowsnowsnowsnowsnow", f, 60, true);
    EXPECT_GT(longWord.lineCount(), 1);
    // Joined without a separator, so a dropped character or an added hyphen would show.
    std::string joined;
    for (const auto& line : longWord.lines)
        joined += line;
    EXPECT_EQ(joined, "Snowsnowsnowsnowsnowsnow");
    for (double w : longWord.lineWidths)
        EXPECT_LE(w, 60);
}

TEST(TextRenderer, AlignmentPlacesLinesInTheBox) {
    auto f = dejaVu();
    struct Case {
        TextAlign align;
        double expectedX; // as a fraction of the free space
    } cases[] = {
        {TextAlign::Left, 0}, {TextAlign::Justify, 0}, {TextAlign::Center, 0.5}, {TextAlign::Right, 1}};
    for (const auto& c : cases) {
        f.align = c.align;
        TextLayout l = TextRenderer::layout("Hi", f, 200);
        EXPECT_NEAR(l.lineX[0], (200 - l.lineWidths[0]) * c.expectedX, 1);
    }
}

TEST(TextRenderer, RendersTheTextColourOnTransparentPixels) {
    auto f = dejaVu(24);
    f.align = TextAlign::Center;
    TextLayout l = TextRenderer::render("Tarn", f, 300);
    // The bitmap takes the width of the box, not of the text.
    ASSERT_EQ(l.bitmap.width(), 300);
    EXPECT_GE(l.bitmap.height(), static_cast<int>(l.textHeight));
    int opaque = 0, leftmostInk = l.bitmap.width();
    for (int y = 0; y < l.bitmap.height(); ++y)
        for (int x = 0; x < l.bitmap.width(); ++x) {
            std::uint32_t p = l.bitmap.getPixel32(x, y);
            // Any alpha above zero counts as ink here, but only fully opaque pixels are compared
            // with the colour below, since antialiased edges are partly transparent.
            if (p >> 24) leftmostInk = std::min(leftmostInk, x);
            if ((p >> 24) == 0xFF) {
                ++opaque;
                EXPECT_EQ(p, 0xFF2040C0u);
            }
        }
    EXPECT_GT(opaque, 20);
    EXPECT_NEAR(leftmostInk, l.lineX[0], 3); // centred, not at the left edge
    EXPECT_GT(leftmostInk, 100);
    EXPECT_EQ(l.bitmap.getPixel32(0, 0), 0u);
}

TEST(TextRenderer, MissingFontNamesThePath) {
    auto f = dejaVu();
    f.font = "/no/such/font.ttf";
    try {
        TextRenderer::layout("x", f);
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_NE(std::string(e.what()).find("/no/such/font.ttf"), std::string::npos);
    }
}

TEST(TextRenderer, ThreadsGetTheSameResult) {
    auto f = dejaVu();
    // Called before any thread starts, so no render is under way while the fonts are closed.
    TextRenderer::closeFonts();
    auto job = [&] { return TextRenderer::render("Shared fonts, four threads", f, 120, true); };
    // The job refers to f, so the threads must end before f does. Futures from std::async wait in
    // their destructor, and this vector is destroyed before f, even when an assertion returns
    // early.
    std::vector<std::future<TextLayout>> futures;
    // Without the async policy the jobs could be deferred and run one after another inside get().
    for (int i = 0; i < 4; ++i)
        futures.push_back(std::async(std::launch::async, job));
    TextLayout first = futures[0].get();
    for (std::size_t i = 1; i < futures.size(); ++i) {
        TextLayout other = futures[i].get();
        EXPECT_EQ(other.lines, first.lines);
        // Stops the test on a size mismatch, because memcmp reads first's byte count from both
        // bitmaps.
        ASSERT_EQ(other.bitmap.byteSize(), first.bitmap.byteSize());
        EXPECT_EQ(0, std::memcmp(other.bitmap.data(), first.bitmap.data(), first.bitmap.byteSize()));
    }
}
