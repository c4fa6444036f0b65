// Camera pans take their duration from their length; a queue of pans sums them.
#include <gtest/gtest.h>

#include "render/camera/Pan.h"
#include "render/camera/Queue.h"

namespace {

TEST(Pan, LastsOneSecondPerTileAndEasesLinearlyByDefault) {
    camera::Pan pan({2, 3}, {5, 7});
    // The pan goes 3 across and 4 down, so its straight-line length is sqrt(9 + 16) = 5; adding
    // the axes would give 7.
    EXPECT_DOUBLE_EQ(pan.time, 5);
    EXPECT_EQ(pan.ease, platform::ease::linear);
    EXPECT_DOUBLE_EQ(pan.from.x, 2);
    EXPECT_DOUBLE_EQ(pan.to.y, 7);
    EXPECT_DOUBLE_EQ(camera::Pan({1, 1}, {1, 1}).time, 0);
    EXPECT_EQ(camera::Pan({0, 0}, {1, 0}, platform::ease::quadOut).ease, platform::ease::quadOut);
}

TEST(PanQueue, SumsItsPansAndAnswersNothingOutsideThem) {
    camera::Queue queue;
    EXPECT_DOUBLE_EQ(queue.get_time(), 0);
    EXPECT_EQ(queue.get(0), nullptr);
    queue.push_back(camera::Pan({0, 0}, {3, 4}));
    queue.push_back(camera::Pan({3, 4}, {3, 6.5}));
    queue.push_back(camera::Pan({3, 6.5}, {4, 6.5}));
    // The three lengths are 5, 2.5 and 1, which add up to 8.5.
    EXPECT_DOUBLE_EQ(queue.get_time(), 8.5);
    EXPECT_EQ(queue.get(-1), nullptr);
    // Three pans take indices 0 to 2, so 3 is the first past the end.
    EXPECT_EQ(queue.get(3), nullptr);
    // A null here must end the test, since the next line dereferences the pointer.
    ASSERT_NE(queue.get(1), nullptr);
    EXPECT_DOUBLE_EQ(queue.get(1)->time, 2.5);
}

} // namespace
