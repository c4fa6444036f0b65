// Browser-style key codes for SDL keys: the numbers the game's key handling compares against.
#pragma once

#include <cstdint>

namespace platform {

class KeyCodes {
  public:
    static constexpr int BACKSPACE = 8;
    static constexpr int TAB = 9;
    static constexpr int ENTER = 13;
    static constexpr int SHIFT = 16;
    static constexpr int CONTROL = 17;
    static constexpr int ALT = 18;
    static constexpr int ESCAPE = 27;
    static constexpr int SPACE = 32;
    static constexpr int LEFT = 37;
    static constexpr int UP = 38;
    static constexpr int RIGHT = 39;
    static constexpr int DOWN = 40;
    static constexpr int DELETE = 46;
    static constexpr int NUMBER_0 = 48;
    static constexpr int A = 65;
    static constexpr int F1 = 112;
    static constexpr int EQUAL = 187;
    static constexpr int MINUS = 189;
    static constexpr int SLASH = 191;

    // The key code for an SDL key (SDL_Keycode); 0 for keys the game has no code for.
    static int fromSdl(std::int32_t sdlKey);
};

} // namespace platform
