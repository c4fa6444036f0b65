// The keys tests press, by name, as the browser-style codes the game's key handling reads (see
// platform/KeyCodes.h). Defined once here rather than in each test file: the files of a test program
// are compiled together, where two files naming the same key would clash.
#pragma once

#include "platform/KeyCodes.h"

inline constexpr int BACKSPACE = platform::KeyCodes::BACKSPACE;
inline constexpr int ENTER = platform::KeyCodes::ENTER;
inline constexpr int ESCAPE = platform::KeyCodes::ESCAPE;
inline constexpr int SPACE = platform::KeyCodes::SPACE;
inline constexpr int LEFT = platform::KeyCodes::LEFT;
inline constexpr int UP = platform::KeyCodes::UP;
inline constexpr int RIGHT = platform::KeyCodes::RIGHT;
inline constexpr int DOWN = platform::KeyCodes::DOWN;
// R resets the room, Z takes back a step.
inline constexpr int RESET = 82;
inline constexpr int UNDO = 90;
