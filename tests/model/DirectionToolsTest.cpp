// Direction conversions and turns.
#include <gtest/gtest.h>

#include <set>

#include "model/DirectionTools.h"

namespace {
const Direction all[] = {Direction::Left, Direction::Right, Direction::Up, Direction::Down};
}

// Each row holds what one direction converts to, and the loop checks the conversions back from the
// same row, so the two ways cannot drift apart.
TEST(DirectionTools, PerDirectionTable) {
    struct Row {
        Direction d;
        int x, y, key, letter;
        const char* text;
        const char* orientation;
    };
    const Row rows[] = {
        {Direction::Left, -1, 0, 37, 65, "left", "horizontal"},
        {Direction::Right, 1, 0, 39, 68, "right", "horizontal"},
        {Direction::Up, 0, -1, 38, 87, "up", "vertical"},
        {Direction::Down, 0, 1, 40, 83, "down", "vertical"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(DirectionTools::toX(r.d), r.x);
        EXPECT_EQ(DirectionTools::toY(r.d), r.y);
        EXPECT_EQ(DirectionTools::fromXY(r.x, r.y), r.d);
        EXPECT_EQ(DirectionTools::toKey(r.d), r.key);
        EXPECT_EQ(DirectionTools::fromKey(r.key), r.d);
        EXPECT_EQ(DirectionTools::fromKey(r.letter), r.d);
        EXPECT_EQ(DirectionTools::toString(r.d), r.text);
        EXPECT_EQ(DirectionTools::fromString(r.text), r.d);
        EXPECT_EQ(DirectionTools::toOrientation(r.d), r.orientation);
        EXPECT_EQ(DirectionTools::isHorizontal(r.d), r.y == 0);
        EXPECT_EQ(DirectionTools::isVertical(r.d), r.x == 0);
        // The direction is read from the end of an animation name.
        EXPECT_EQ(DirectionTools::fromAnimation(std::string("walk_") + r.text), r.d);
        // Held arrow or held letter both count.
        EXPECT_TRUE(DirectionTools::isKeyDown(r.d, [&](int32_t k) { return k == r.letter; }));
        // The lambda plays the keyboard and reports one code as held, which shows that either key
        // is enough without the other.
        EXPECT_TRUE(DirectionTools::isKeyDown(r.d, [&](int32_t k) { return k == r.key; }));
        EXPECT_FALSE(DirectionTools::isKeyDown(r.d, [](int32_t) { return false; }));
    }
}

TEST(DirectionTools, NonDirectionsGiveNothing) {
    // Only steps of length one along an axis convert; (2,0) is too long and (1,1) is diagonal.
    for (auto [x, y] : {std::pair{2, 0}, {1, 1}, {0, 0}, {0, -2}})
        EXPECT_EQ(DirectionTools::fromXY(x, y), std::nullopt);
    // 36 and 41 sit just outside the arrow codes 37 to 40.
    for (int key : {32, 0, 36, 41})
        EXPECT_EQ(DirectionTools::fromKey(key), std::nullopt);
    // The match is exact: case, a leading space or a missing letter each defeat it.
    for (const char* s : {"Left", " left", "", "lef"})
        EXPECT_EQ(DirectionTools::fromString(s), std::nullopt);
    // "ft" is the tail of "left", but the whole word has to be present.
    for (const char* s : {"still", "", "ft"})
        EXPECT_EQ(DirectionTools::fromAnimation(s), std::nullopt);
    // Text between the prefix and the direction does not matter.
    EXPECT_EQ(DirectionTools::fromAnimation("walk_cancel_down"), Direction::Down);
    EXPECT_EQ(DirectionTools::toString(std::optional<Direction>()), "null");
}

TEST(DirectionTools, TurnsComeBack) {
    for (Direction d : all) {
        EXPECT_EQ(DirectionTools::opposite(DirectionTools::opposite(d)), d);
        EXPECT_NE(DirectionTools::opposite(d), d);
        EXPECT_EQ(DirectionTools::counterClockwise(DirectionTools::clockwise(d)), d);
        Direction turned = d;
        // Returning to the start after four turns is not proof enough, since a half turn would do
        // so too. Four distinct directions in the set rule that out.
        std::set<Direction> seen;
        for (int i = 0; i < 4; ++i) {
            seen.insert(turned);
            turned = DirectionTools::clockwise(turned);
        }
        EXPECT_EQ(turned, d);
        EXPECT_EQ(seen.size(), 4u);
    }
    // Pins down which way is clockwise; the checks in the loop would still pass with the two turns
    // swapped.
    EXPECT_EQ(DirectionTools::clockwise(Direction::Left), Direction::Up);
    EXPECT_EQ(DirectionTools::counterClockwise(Direction::Left), Direction::Down);
}

// The result is the direction and its two perpendiculars without the opposite, in the fixed order
// left, right, up, down. That is why Up comes last in its own list. With no direction given, all
// four come back.
TEST(DirectionTools, WithPerpendicularsKeepsIndexOrder) {
    using V = std::vector<Direction>;
    EXPECT_EQ(DirectionTools::withPerpendiculars(Direction::Up),
              (V{Direction::Left, Direction::Right, Direction::Up}));
    EXPECT_EQ(DirectionTools::withPerpendiculars(Direction::Left),
              (V{Direction::Left, Direction::Up, Direction::Down}));
    EXPECT_EQ(DirectionTools::withPerpendiculars(std::nullopt).size(), 4u);
}
