// Keeping a window on a display.
#include "platform/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Tests the window's overlap with each display in turn and recentres it only if none shows enough.
Rectangle keepOnDisplays(const Rectangle& window, const std::vector<Rectangle>& displays) {
    if (displays.empty()) return window;
    const double wantAcross = std::min(WINDOW_GRIP, window.width);
    const double wantDown = std::min(WINDOW_GRIP, window.height);
    for (const Rectangle& d : displays) {
        // Negative when the two lie apart. Overlaps are not summed across displays.
        const double across = std::min(window.right(), d.right()) - std::max(window.left(), d.left());
        const double down = std::min(window.bottom(), d.bottom()) - std::max(window.top(), d.top());
        if (across >= wantAcross && down >= wantDown) return window;
    }
    const Rectangle& first = displays.front();
    // A window larger than the display overhangs equally: 2000 wide on 1920 at 0 gives x = -40.
    return {std::floor(first.x + (first.width - window.width) / 2),
            std::floor(first.y + (first.height - window.height) / 2), window.width, window.height};
}

} // namespace platform
