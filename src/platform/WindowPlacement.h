// Where a window goes so the player can see and reach it: a place kept from another session may
// belong to a display that is gone or has shrunk.
#pragma once

#include <vector>

#include "platform/geom/Rectangle.h"

namespace platform {

// Enough of the window, in each direction, to see it and take hold of it.
constexpr double WINDOW_GRIP = 64;

// The window's rectangle unchanged when a display shows at least WINDOW_GRIP pixels of it across and
// down (all of it, for a smaller window); otherwise the same size centred on the first display.
// Without displays the window stays where it is.
Rectangle keepOnDisplays(const Rectangle& window, const std::vector<Rectangle>& displays);

} // namespace platform
