// How far a menu's ring is shown, in the same order as a bubble's states.
#pragma once

enum class MenuState { Closed, Closing, Open, Opening };
