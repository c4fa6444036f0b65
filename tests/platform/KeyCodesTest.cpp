// SDL keys map to the browser-style codes the game compares against. SDL's key values are written
// out here as SDL publishes them, so the test does not depend on the SDL headers.
#include <gtest/gtest.h>

#include "platform/KeyCodes.h"

TEST(KeyCodes, FromSdl) {
    struct Case {
        std::int32_t sdl;
        int code;
    };
    const Case cases[] = {
        {8, 8},           // backspace
        {9, 9},           // tab
        {13, 13},         // return
        {0x40000058, 13}, // keypad enter
        {27, 27},         // escape
        {32, 32},         // space
        {0x40000050, 37}, // left
        {0x40000052, 38}, // up
        {0x4000004F, 39}, // right
        {0x40000051, 40}, // down
        {127, 46},        // delete
        {'0', 48},
        {'9', 57},
        {'a', 65},
        {'f', 70},
        {'r', 82},
        {'z', 90},
        {'=', 187},
        {'-', 189},
        {'/', 191},
        {0x4000003A, 112}, // F1
        {0x40000044, 122}, // F11
        {0x40000045, 123}, // F12
        {0x400000E1, 16},  // left shift
        {0x400000E0, 17},  // left ctrl
        {0x40000083, 0},   // a key the game has no code for (execute)
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::KeyCodes::fromSdl(c.sdl), c.code) << "SDL key " << c.sdl;
}
