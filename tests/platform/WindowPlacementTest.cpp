// Keeping a window on a display: a place another session left behind may be on a display that is
// gone or smaller now.
#include <gtest/gtest.h>

#include <vector>

#include "platform/WindowPlacement.h"

using platform::Rectangle;

// Runs keepOnDisplays over a table of windows, displays and expected answers. A window stays put
// while a display shows enough of it to take hold of; otherwise it is centred on the first display
// with its size unchanged. With an empty display list there is nothing to judge by, so the window
// comes back as it was.
TEST(WindowPlacement, APlaceOnNoDisplayIsCentredOnTheFirst) {
    const std::vector<Rectangle> two{Rectangle(0, 0, 1920, 1080), Rectangle(1920, 0, 1280, 1024)};
    struct Case {
        const char* name;
        Rectangle window;
        std::vector<Rectangle> displays;
        Rectangle expected;
    };
    // The grip is 64 by 64: at (1856, 1016) the first display shows 1920 - 1856 = 64 by 1080 -
    // 1016 = 64, but at (1857, 1030) only 63 by 50. Centring 900 by 600 gives (1920 - 900) / 2 =
    // 510 and (1080 - 600) / 2 = 240.
    const Case cases[] = {
        {"wholly on the first", {100, 80, 900, 600}, two, {100, 80, 900, 600}},
        {"on the second display", {2200, 100, 900, 600}, two, {2200, 100, 900, 600}},
        {"across both", {1500, 100, 900, 600}, two, {1500, 100, 900, 600}},
        {"partly off, a grip still shown", {1856, 1016, 900, 600}, two, {1856, 1016, 900, 600}},
        {"less than a grip shown",
         {1857, 1030, 900, 600},
         {Rectangle(0, 0, 1920, 1080)},
         {510, 240, 900, 600}},
        {"right of every display", {3500, 100, 900, 600}, two, {510, 240, 900, 600}},
        {"above every display", {100, -700, 900, 600}, two, {510, 240, 900, 600}},
        {"a small window must be wholly shown", {-10, 0, 40, 30}, two, {940, 525, 40, 30}},
        {"no displays known", {5000, 5000, 900, 600}, {}, {5000, 5000, 900, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rectangle kept = platform::keepOnDisplays(c.window, c.displays);
        EXPECT_EQ(kept.x, c.expected.x);
        EXPECT_EQ(kept.y, c.expected.y);
        EXPECT_EQ(kept.width, c.expected.width);
        EXPECT_EQ(kept.height, c.expected.height);
    }
}
