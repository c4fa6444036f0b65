// The direction of one step on the tile grid; y grows downwards.
#pragma once

enum class Direction { Left, Right, Up, Down };
