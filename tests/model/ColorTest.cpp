// Colour channels from a packed 0xRRGGBB value.
#include <gtest/gtest.h>

#include "model/Color.h"

// Splits a packed colour into red, green and blue fractions of 255 and checks that converting it
// back returns the same integer.
TEST(Color, Channels) {
    struct Case {
        int32_t value;
        double r, g, b;
    };
    // The last value's top byte changes no channel but survives the round trip.
    for (const auto& c : {Case{0xF0F0E7, 240 / 255.0, 240 / 255.0, 231 / 255.0}, Case{0xFFFFFF, 1, 1, 1},
                          Case{0, 0, 0, 0}, Case{static_cast<int32_t>(0xFFFF00FFu), 1, 0, 1}}) {
        Color color(c.value);
        EXPECT_DOUBLE_EQ(color.get_red(), c.r);
        EXPECT_DOUBLE_EQ(color.get_green(), c.g);
        EXPECT_DOUBLE_EQ(color.get_blue(), c.b);
        EXPECT_EQ(static_cast<int32_t>(color), c.value);
    }
}
