// The controls of a gamepad the game tells apart; each becomes a key press (or nothing).
#pragma once

enum class GamepadButton { A, B, X, Y, LB, RB, Back, Start, Up, Down, Left, Right };
