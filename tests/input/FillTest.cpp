// The two flood fills over the world's own floor: closed entrances nearby and the patch rectangle.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "input/RouteTestWorld.h"
#include "overworld/PathFinding.h"
#include "support/FreshStart.h"

namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;

class FillTest : public testsupport::FreshStartTest {
  protected:
    static Cells doors(RouteTestWorld& w, int32_t x, int32_t y) {
        Entity start(EntityType::none, nullptr, x, y);
        Cells out;
        for (const auto& d : PathFinding::findNearbyClosedDoors(start, w.view))
            out.emplace_back(d->x, d->y);
        return out;
    }
    static platform::Rectangle park(RouteTestWorld& w, int32_t x, int32_t y) {
        Entity start(EntityType::none, nullptr, x, y);
        return PathFinding::findNearbyPark(start, w.view);
    }
};

TEST_F(FillTest, ParkIsTheBoundingRectangleOfTheFloorPatch) {
    RouteTestWorld w(
        {
            "       ",
            ". o,,, ",
            "..D,,, ",
            " ..    ",
            "     . ",
            "..    .",
            "       ",
        },
        2, 1);
    struct Case {
        const char* what;
        int32_t x, y;
        platform::Rectangle rect;
    } cases[] = {
        // An L of ground with a ball and a closed entrance of the level beside it (they do not count).
        {"L-shaped patch, holes included", 3, 3, {2, 2, 3, 3}},
        {"single cell", 7, 5, {7, 5, 1, 1}},
        {"start without ground floor", 6, 2, {0, 0, 0, 0}},
        // The ground at the right edge continues on the left edge.
        {"patch across the wrap edge", 8, 6, {2, 6, 7, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(park(w, c.x, c.y), c.rect);
    }
}

TEST_F(FillTest, DoorsNextToThePatchAreFoundOnceInFillOrder) {
    // Closed entrances on the ground and on level cells beside it; the one below the middle is
    // next to three ground cells, so the fill takes it up more than once. The one at the right
    // lies beyond a level cell that the fill enters but does not expand.
    RouteTestWorld w({
        "  D   ",
        "D...D,",
        " .d. D",
        " .D.  ",
    });
    // The stack takes the downward neighbour first, then right, up and left.
    EXPECT_EQ(doors(w, 1, 1), (Cells{{2, 3}, {2, 2}, {2, 0}, {4, 1}, {0, 1}}));
}

TEST_F(FillTest, StartOnABlockedCellFillsFromThatCell) {
    // The start is a hedge standing on ground; the fill starts there, not at (0, 0), where
    // everything blocked shares one node.
    RouteTestWorld w({
        ".d#..D#",
        "#######",
    });
    EXPECT_EQ(doors(w, 2, 0), (Cells{{5, 0}, {1, 0}}));
    EXPECT_EQ(park(w, 2, 0), (platform::Rectangle{0, 0, 5, 1}));

    // A closed entrance on bare garden ground: only that entrance, and no patch.
    RouteTestWorld bare({"P..  ."});
    bare.add(*bare.ground, EntityType::entrance_vertical_closed, 3, 0);
    EXPECT_EQ(doors(bare, 3, 0), (Cells{{3, 0}}));
    EXPECT_EQ(park(bare, 3, 0), (platform::Rectangle{0, 0, 0, 0}));
}

} // namespace
