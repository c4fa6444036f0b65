// The SDL key -> browser key code table.
#include "platform/KeyCodes.h"

#include <SDL.h>

namespace platform {

// Turns an SDL key into a browser key code: runs of consecutive keys are computed by offset, the
// others are matched one by one, and an unmatched key gives 0. Left and right modifiers share a
// code, as do the three enter keys, so callers cannot tell them apart.
int KeyCodes::fromSdl(std::int32_t key) {
    // SDL letter keys are lowercase characters while the browser codes are the uppercase ones:
    // SDLK_c is 99, giving 65 + (99 - 97) = 67.
    if (key >= SDLK_a && key <= SDLK_z) return A + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return NUMBER_0 + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return F1 + (key - SDLK_F1);
    // SDL does not number F13 straight after F12, so this run needs its own base: F13 gives 112 +
    // 12 = 124.
    if (key >= SDLK_F13 && key <= SDLK_F24) return F1 + 12 + (key - SDLK_F13);
    // SDL puts keypad 0 after keypad 9, so 0 is matched separately below as 96; keypad 5 gives 97
    // + 4 = 101.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE:
        return BACKSPACE;
    case SDLK_TAB:
        return TAB;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return ENTER;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return ALT;
    case SDLK_PAUSE:
        return 19;
    case SDLK_CAPSLOCK:
        return 20;
    case SDLK_ESCAPE:
        return ESCAPE;
    case SDLK_SPACE:
        return SPACE;
    case SDLK_PAGEUP:
        return 33;
    case SDLK_PAGEDOWN:
        return 34;
    case SDLK_END:
        return 35;
    case SDLK_HOME:
        return 36;
    case SDLK_LEFT:
        return LEFT;
    case SDLK_UP:
        return UP;
    case SDLK_RIGHT:
        return RIGHT;
    case SDLK_DOWN:
        return DOWN;
    case SDLK_INSERT:
        return 45;
    case SDLK_DELETE:
        return DELETE;
    case SDLK_KP_0:
        return 96;
    case SDLK_KP_MULTIPLY:
        return 106;
    case SDLK_KP_PLUS:
        return 107;
    case SDLK_KP_MINUS:
        return 109;
    case SDLK_KP_PERIOD:
        return 110;
    case SDLK_KP_DIVIDE:
        return 111;
    case SDLK_SEMICOLON:
        return 186;
    case SDLK_EQUALS:
        return EQUAL;
    case SDLK_COMMA:
        return 188;
    case SDLK_MINUS:
        return MINUS;
    case SDLK_PERIOD:
        return 190;
    case SDLK_SLASH:
        return SLASH;
    case SDLK_BACKQUOTE:
        return 192;
    case SDLK_LEFTBRACKET:
        return 219;
    case SDLK_BACKSLASH:
        return 220;
    case SDLK_RIGHTBRACKET:
        return 221;
    case SDLK_QUOTE:
        return 222;
    default:
        return 0;
    }
}

} // namespace platform
