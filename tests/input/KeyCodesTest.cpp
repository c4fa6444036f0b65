// The keys the garden takes: arrows and W, A, S, D walk, Z (and Backspace, U) undoes, R resets; the
// window keys and everything else are not the garden's, except Space, Enter, 1 and 2 with one button.
#include <gtest/gtest.h>

#include "input/AwaitingInput.h"

TEST(GardenKeys, MapEachKeyToItsInput) {
    const struct {
        int key;
        bool oneButton;
        int code;
    } cases[] = {{37, false, 37}, {65, false, 37}, {38, false, 38}, {87, false, 38}, {39, false, 39},
                 {68, false, 39}, {40, false, 40}, {83, false, 40}, {90, false, 90}, {8, false, 90},
                 {82, false, 82}, {70, false, 0},  {122, false, 0}, {13, false, 0},  {32, false, 0},
                 {27, false, 0},  {32, true, 90},  {13, true, 90},  {49, true, 82},  {50, true, 82}};
    for (const auto& c : cases)
        EXPECT_EQ(input::AwaitingInput::codeOf(c.key, c.oneButton), c.code)
            << "key " << c.key << (c.oneButton ? " with one button" : "");
}
