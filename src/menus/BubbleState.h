// How far a bubble is shown, in the order the menus compare.
#pragma once

enum class BubbleState { Closed, Closing, Open, Opening };
