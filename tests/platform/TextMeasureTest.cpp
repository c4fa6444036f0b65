// Text measures come from the font's design units: they scale exactly with the size and add up
// word by word, which hinted or rasterised measures do not, so line breaks match on every machine.
#include <gtest/gtest.h>

#include <string>

#include "platform/TextField.h"
#include "platform/TextRenderer.h"

namespace {

platform::TextFormat sans(double size) {
    platform::TextFormat f;
    f.font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    f.size = size;
    return f;
}

TEST(TextMeasure, WidthsScaleExactlyWithTheSize) {
    for (const char* text : {"Hello", "walk to the big tree", "iiiii WWWWW", "Vraiment ?"}) {
        const double at12 = platform::TextRenderer::layout(text, sans(12)).textWidth;
        for (int k : {2, 3, 4})
            EXPECT_DOUBLE_EQ(platform::TextRenderer::layout(text, sans(12 * k)).textWidth, k * at12) << text;
    }
    platform::TextRenderer::closeFonts();
}

TEST(TextMeasure, FieldOverflowIsTheWidestLineBeyondTheBoxLessItsGutters) {
    platform::TextField field;
    field.setDefaultTextFormat(sans(20));
    field.setText("a line\nand a longer line");
    const double widest = platform::TextRenderer::layout("and a longer line", sans(20)).textWidth;
    EXPECT_DOUBLE_EQ(field.textWidth(), widest);
    for (double box : {10.0, widest, widest + 4, widest + 10}) {
        field.setWidth(box);
        EXPECT_DOUBLE_EQ(field.maxScrollH(), std::max(0.0, widest - (box - 4))) << box;
    }
    // Display scale does not change the measures of the box's own pixels.
    field.setScaleX(0.5);
    field.setWidth((widest + 4) * 0.5);
    EXPECT_DOUBLE_EQ(field.maxScrollH(), 0);
    EXPECT_DOUBLE_EQ(field.textHeight(), platform::TextRenderer::layout("a\nb", sans(20)).textHeight);
    platform::TextRenderer::closeFonts();
}

} // namespace
