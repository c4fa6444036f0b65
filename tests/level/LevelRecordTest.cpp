// A level's own record: the ground level of a world, and the snowman records handed out as snowmen
// are built.
#include <gtest/gtest.h>

#include <tuple>

#include "entities/Entity.h"
#include "level/Level.h"
#include "level/LevelData.h"
#include "model/EntityType.h"
#include "support/StubSheets.h"

namespace {

class LevelRecord : public ::testing::Test {
  protected:
    void SetUp() override {
        LevelData::reset();
        stubsheets::install();
    }
    void TearDown() override { LevelData::reset(); }
};

TEST_F(LevelRecord, TheGroundLevelIsEmptyAndLocked) {
    Entities world;
    Level ground(-1, 0, &world, nullptr, 0, 0);
    EXPECT_EQ(ground.name, "LEVEL 0");
    EXPECT_EQ(ground.tilesWide, 0);
    EXPECT_TRUE(ground.snowmen.empty());
    EXPECT_EQ(ground.entities->parent, &world);
    EXPECT_TRUE(ground.history->resetState->entities.empty());
    EXPECT_FALSE(ground.get_unlocked());
    Level alone(-1, 0, nullptr, nullptr, 0, 0);
    EXPECT_EQ(alone.overworld, nullptr);
    EXPECT_EQ(alone.entities->parent, nullptr);
}

TEST_F(LevelRecord, UnlockedByAnOpenEntranceAnywhereInItsRectangle) {
    LevelData::loadLevelsFromText("Room\nbald buttons\n###\n#Q#\n###");
    Entities world;
    Level room(0, 0, &world, nullptr, 2, 3);
    for (auto [x, y, inside] :
         {std::tuple{2, 3, true}, {4, 5, true}, {3, 4, true}, {5, 4, false}, {1, 3, false}}) {
        auto door = std::make_shared<Entity>(EntityType::entrance_vertical_open, nullptr, x, y);
        world.add(door);
        EXPECT_EQ(room.get_unlocked(), inside) << x << "," << y;
        world.remove(door);
    }
}

TEST_F(LevelRecord, SnowmanRecordsAreHandedOutInOrderThenMadeFresh) {
    LevelData::loadLevelsFromText("Room\nhat coat,cap scarf\nQ'");
    Level room(0, 0, nullptr, nullptr, 0, 0);
    ASSERT_EQ(room.snowmen.size(), 2u);
    EXPECT_EQ(room.getDizedurAt(5, 5, false), nullptr);
    EXPECT_FALSE(room.snowmen[0]->assigned) << "asking without creating changes nothing";

    auto first = room.getDizedurAt(1, 1);
    EXPECT_EQ(first, room.snowmen[0]);
    EXPECT_TRUE(first->assigned);
    EXPECT_EQ(room.getNextDizedur(2, 2), room.snowmen[1]);
    auto fresh = room.getNextDizedur(3, 3);
    auto another = room.getNextDizedur(3, 3);
    for (const auto& f : {fresh, another}) {
        EXPECT_EQ(f->head, "bald");
        EXPECT_EQ(f->body, "buttons");
        EXPECT_EQ(f->name, "");
        EXPECT_FALSE(f->assigned);
    }
    EXPECT_NE(fresh, another);
    EXPECT_EQ(room.snowmen.size(), 2u) << "fresh records are never listed";

    // An assigned record is found even behind an unassigned one.
    room.snowmen[0]->assigned = false;
    EXPECT_EQ(room.getDizedurAt(2, 2, false), room.snowmen[1]);
}

} // namespace
