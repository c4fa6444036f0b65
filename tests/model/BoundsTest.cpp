// Integer rectangles: half-open containment, edge setters, growth, intersection, union and text.
#include <gtest/gtest.h>

#include "model/Bounds.h"

// Exercises integer rectangles stored as a position and a size, with right and bottom derived as
// left plus width and top plus height. Those two edges lie outside the rectangle, and the
// containment and intersection cases depend on that. The setters and grow change a rectangle in
// place, while intersection and unionWith return a new one. Empty rectangles get cases of their
// own because their position can still matter.
TEST(Bounds, NewIsEmptyAtOrigin) {
    Bounds b;
    EXPECT_EQ(b, Bounds(0, 0, 0, 0));
    EXPECT_TRUE(b.isEmpty());
}

TEST(Bounds, ContainsIsHalfOpen) {
    Bounds b(2, 3, 4, 5);
    EXPECT_EQ(b.get_right(), 6);
    EXPECT_EQ(b.get_bottom(), 8);
    struct Case {
        int x, y;
        bool inside;
    };
    // Right is 2 + 4 = 6 and bottom is 3 + 5 = 8, so (5,7) is the last point inside.
    for (auto c :
         {Case{2, 3, true}, Case{5, 7, true}, Case{6, 3, false}, Case{2, 8, false}, Case{1, 3, false}})
        EXPECT_EQ(b.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(Bounds, EdgeSettersMoveOneEdge) {
    Bounds b(0, 0, 10, 1);
    // The opposite edge stays put: right remains 10, so the width becomes 7.
    b.set_left(3);
    EXPECT_EQ(b, Bounds(3, 0, 7, 1));
    b.set_right(5);
    EXPECT_EQ(b, Bounds(3, 0, 2, 1));
    // Right 1 with left 3 gives 1 - 3 = -2. The negative width is kept and counts as empty.
    b.set_right(1);
    EXPECT_EQ(b.width, -2);
    EXPECT_TRUE(b.isEmpty());
    Bounds v(0, 4, 1, 2);
    v.set_top(1);
    EXPECT_EQ(v, Bounds(0, 1, 1, 5));
    v.set_bottom(3);
    EXPECT_EQ(v, Bounds(0, 1, 1, 2));
}

TEST(Bounds, IntersectionAndIntersects) {
    struct Case {
        Bounds a, b, expected;
        bool meets;
    };
    for (const auto& c : {
             // Left is the larger of -4 and -6, right the smaller of -2 and -3, giving width 1. In
             // the next two cases the rectangles merely share an edge, and the result is the zero
             // rectangle.
             Case{{-4, -4, 2, 2}, {-6, -6, 3, 3}, {-4, -4, 1, 1}, true},
             Case{{0, 0, 2, 2}, {2, 0, 2, 2}, {0, 0, 0, 0}, false},
             Case{{0, 0, 2, 2}, {0, 2, 2, 2}, {0, 0, 0, 0}, false},
             Case{{0, 0, 5, 5}, {1, 2, 2, 2}, {1, 2, 2, 2}, true},
         }) {
        EXPECT_EQ(c.a.intersection(c.b), c.expected) << c.a.toString() << c.b.toString();
        EXPECT_EQ(c.a.intersects(c.b), c.meets);
    }
    EXPECT_FALSE(Bounds::intersects1D(0, 2, 2, 4));
    EXPECT_TRUE(Bounds::intersects1D(0, 3, 2, 4));
}

TEST(Bounds, UnionCountsEmptyOperandsPosition) {
    // The empty operand still contributes its corner (0,0), stretching the union from 0 to 7.
    EXPECT_EQ(Bounds(5, 5, 2, 2).unionWith(Bounds()), Bounds(0, 0, 7, 7));
    EXPECT_EQ(Bounds(-2, 1, 1, 1).unionWith(Bounds(3, 3, 2, 2)), Bounds(-2, 1, 7, 4));
}

TEST(Bounds, GrowKeepsPositionOfEmptyRectangle) {
    Bounds b;
    b.grow(5, 5, 6, 6);
    EXPECT_EQ(b, Bounds(0, 0, 6, 6));
    Bounds c(2, 2, 1, 1);
    // The arguments are edges, not sizes. Left drops to -1 while right stays 3, so the width is 4;
    // top stays 2 and bottom rises to 6.
    c.grow(-1, 4, 0, 6);
    EXPECT_EQ(c, Bounds(-1, 2, 4, 4));
    c.grow(0, 3, 1, 4); // already inside
    EXPECT_EQ(c, Bounds(-1, 2, 4, 4));
}

TEST(Bounds, ContainsBounds) {
    Bounds outer(0, 0, 4, 4);
    struct Case {
        Bounds inner;
        bool contained;
    };
    // A zero-width rectangle is contained strictly inside, but not on the left or right edge.
    for (const auto& c : {Case{{0, 0, 4, 4}, true}, Case{{1, 1, 2, 2}, true}, Case{{0, 2, 0, 1}, false},
                          Case{{2, 2, 0, 1}, true}, Case{{3, 3, 2, 1}, false}, Case{{4, 2, 0, 1}, false}})
        EXPECT_EQ(outer.containsBounds(c.inner), c.contained) << c.inner.toString();
}

TEST(Bounds, TextForm) {
    EXPECT_EQ(Bounds(-4, -4, 1, 1).toString(), "( left=-4 top=-4 right=-3 bottom=-3 width=1 height=1 )");
}
