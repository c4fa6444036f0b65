// The entity grid: growing to fit, listing by footprint and view, the type query, chains of grids.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/Entity.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "support/StubSheets.h"

namespace {

// Builds an entity with a chosen picture and footprint. The view is relative to the entity's tile,
// while w and h count the tiles it physically occupies. These are assigned after construction,
// replacing whatever the constructor set, and must be in place before the entity is added to a
// grid.
std::shared_ptr<Entity> make(int32_t type, int32_t x, int32_t y, Bounds view = Bounds(0, 0, 1, 1),
                             int32_t w = 1, int32_t h = 1) {
    stubsheets::install();
    auto e = std::make_shared<Entity>(type, nullptr, x, y);
    e->bounds = std::make_shared<const Bounds>(view);
    e->width = w;
    e->height = h;
    return e;
}

} // namespace

TEST(Entities, NewGridAnswersEverythingAsOutside) {
    Entities grid;
    EXPECT_EQ(grid.at(0, 0), nullptr);
    // Compares addresses: a tile outside the grid yields the grid's shared empty cell, not a fresh
    // one.
    EXPECT_EQ(&grid.allAt(0, 0), &grid.empty);
    EXPECT_TRUE(grid.isEmpty(0, 0));
    EXPECT_EQ(grid.row(0), nullptr);
    EXPECT_EQ(grid.cell(0, 0), nullptr);
    EXPECT_EQ(grid.getBounds(), Bounds());
}

TEST(Entities, GrowsToFitViewsAndKeepsCells) {
    Entities grid;
    // The view starts one tile above the entity and is two high, so it covers (5,6) and (5,7), and
    // the grid has to reach up to row 6.
    auto tall = make(EntityType::hedge, 5, 7, Bounds(0, -1, 1, 2));
    grid.add(tall);
    EXPECT_EQ(grid.bounds, Bounds(5, 6, 1, 2));
    EXPECT_EQ(grid.allAt(5, 7).physical, std::vector{tall});
    EXPECT_EQ(grid.allAt(5, 6).visible, std::vector{tall});
    EXPECT_TRUE(grid.isEmpty(5, 6)); // only the picture covers it
    // Kept to show that growing moves the existing Cell objects and does not rebuild them, so a
    // pointer to a cell stays valid.
    Cell* before = grid.cell(5, 7);
    grid.add(make(EntityType::grass, 3, 7));
    EXPECT_EQ(grid.bounds, Bounds(3, 6, 3, 2));
    EXPECT_EQ(grid.cell(5, 7), before);
    EXPECT_EQ(grid.at(5, 7), tall);

    auto far = make(EntityType::snow, -3, -2);
    grid.add(far);
    EXPECT_EQ(grid.at(-3, -2), far);
    // Left goes from 3 to -3 with right still 6, giving width 9; top goes to -2 with bottom still
    // 8, giving height 10.
    EXPECT_EQ(grid.bounds, Bounds(-3, -2, 9, 10));
    // Old rows must be widened along with the new ones, or indexing by column would run past their
    // end.
    for (const auto& row : grid.map)
        EXPECT_EQ(row.size(), 9u);
}

TEST(Entities, FootprintListsEveryCell) {
    Entities grid;
    // The footprint covers (1,1) to (2,2), while the picture begins a row higher, so row 0 lists
    // the bench as visible but not physical.
    auto bench = make(0x41000002, 1, 1, Bounds(0, -1, 2, 3), 2, 2);
    grid.add(bench);
    for (auto [x, y] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}})
        EXPECT_EQ(grid.at(x, y), bench);
    EXPECT_EQ(grid.at(1, 0), nullptr);
    EXPECT_EQ(grid.allAt(2, 0).visible.size(), 1u);
    grid.remove(bench);
    // Removal has to clear the entity from both lists, including the cells that only its picture
    // covered.
    for (const auto& row : grid.map)
        for (const auto& c : row)
            EXPECT_TRUE(c->physical.empty() && c->visible.empty());
}

TEST(Entities, TypeQueryOnOneTile) {
    Entities grid;
    auto snow = make(EntityType::snow, 0, 0);
    auto ball = make(EntityType::small, 0, 0);
    grid.add(snow);
    grid.add(ball);
    struct Case {
        int32_t test;
        std::shared_ptr<Entity> found;
    };
    // Zero accepts whatever is listed first, here snow. The combined mask also returns snow,
    // although ball matches part of it, because snow was added earlier. -1 finds nothing.
    for (const auto& c :
         {Case{0, snow}, Case{EntityType::floor, snow}, Case{EntityType::grass, nullptr},
          Case{EntityType::snowball, ball}, Case{EntityType::floor | EntityType::snowball, snow},
          Case{EntityType::small, ball}, Case{-1, nullptr}})
        EXPECT_EQ(grid.at(0, 0, c.test), c.found) << c.test;

    // Adding again puts snow at the end of the tile's list, so ball is now the first found.
    grid.remove(snow);
    grid.add(snow);
    EXPECT_EQ(grid.at(0, 0), ball);
}

TEST(Entities, ChainPassesChangesToParentOutermostFirst) {
    Entities world;
    // The second argument links this grid to the outer one, which then receives its additions and
    // removals.
    Entities level(nullptr, &world);
    std::vector<std::string> calls;
    world.onAdded = [&](const auto&) { calls.push_back("world+"); };
    level.onAdded = [&](const auto&) { calls.push_back("level+"); };
    world.onRemove = [&](const auto&) { calls.push_back("world-"); };
    level.onRemove = [&](const auto&) { calls.push_back("level-"); };

    auto e = make(EntityType::grass, 2, 2);
    level.add(e);
    // An entity listed in both grids has the inner one as its parent.
    EXPECT_EQ(e->parent, &level);
    EXPECT_EQ(world.at(2, 2), e);
    EXPECT_EQ(level.at(2, 2), e);
    level.remove(e);
    EXPECT_EQ(e->parent, nullptr);
    EXPECT_EQ(world.at(2, 2), nullptr);
    EXPECT_TRUE(world.array.empty());
    // The outer grid's listener runs before the inner one's, for removal as well as for adding.
    EXPECT_EQ(calls, (std::vector<std::string>{"world+", "level+", "world-", "level-"}));

    auto own = make(EntityType::grass, 0, 0);
    world.add(own);
    EXPECT_EQ(own->parent, &world);

    // A level grid that goes away leaves its entities listed in the world, with no grid of their own.
    auto kept = make(EntityType::snow, 4, 4);
    {
        // Destroyed at the end of this block. It must reset the entity's parent, which would
        // otherwise point at a dead grid.
        Entities gone(nullptr, &world);
        gone.add(kept);
    }
    EXPECT_EQ(kept->parent, nullptr);
    EXPECT_EQ(world.at(4, 4), kept);
}

TEST(Entities, RemovingUnlistedEntityStillTellsListeners) {
    Entities world;
    Entities level(nullptr, &world);
    int worldRemoves = 0, levelRemoves = 0;
    world.onRemove = [&](const auto&) { ++worldRemoves; };
    level.onRemove = [&](const auto&) { ++levelRemoves; };
    auto listed = make(EntityType::grass, 0, 0);
    level.add(listed);
    // A different object of the same type on the same tile: entities are matched by identity, so
    // the listed one stays, yet both listeners are told.
    level.remove(make(EntityType::grass, 0, 0));
    EXPECT_EQ(level.at(0, 0), listed);
    EXPECT_EQ(worldRemoves, 1);
    EXPECT_EQ(levelRemoves, 1);
}

TEST(Entities, MoveRefilesInSameGrid) {
    Entities grid;
    auto e = make(EntityType::small, 0, 0);
    grid.add(e);
    // Cleared so that the check below sees the move set it.
    e->changed = false;
    e->move(1, 0);
    EXPECT_EQ(e->parent, &grid);
    EXPECT_EQ(grid.at(1, 0), e);
    EXPECT_EQ(grid.at(0, 0), nullptr);
    EXPECT_TRUE(e->changed);
    // An entity in no grid can be moved too; its coordinates change and there is nothing to
    // refile.
    auto loose = make(EntityType::small, 0, 0);
    loose->move(0, 3);
    EXPECT_EQ(loose->y, 3);
}

TEST(Entities, GrowAndResize) {
    Entities grid;
    grid.resize(0, 0, 2, 2);
    // Marks the cell, so the checks below can tell whether it was kept or replaced.
    grid.cell(0, 0)->inside = true;
    grid.grow(0, 0, 1, 1);
    EXPECT_EQ(grid.bounds, Bounds(0, 0, 2, 2));
    // Adds a column on the left. The right edge asked for is smaller than the present one and does
    // not shrink the grid, so the width is 3.
    grid.grow(-1, 0, 0, 1);
    EXPECT_EQ(grid.bounds, Bounds(-1, 0, 3, 2));
    EXPECT_TRUE(grid.cell(0, 0)->inside);
    EXPECT_EQ(grid.map.size(), 2u);
    EXPECT_EQ(grid.map[0].size(), 3u);
    EXPECT_EQ(grid.cell(3, 0), nullptr);
    // Unlike grow, resize starts with new cells, so the mark is gone even though the tile lies in
    // both areas.
    grid.resize(0, 0, 1, 1);
    EXPECT_FALSE(grid.cell(0, 0)->inside);
}

TEST(Entities, WithinAndNonEmptyArea) {
    Entities grid;
    grid.add(make(EntityType::grass, 2, 3));
    grid.add(make(EntityType::grass, 4, 3));
    grid.add(make(EntityType::grass, 3, 5));
    // The grid keeps its size after a removal, so row 5 still exists but is empty. The non-empty
    // area therefore ends at row 3.
    grid.remove(grid.at(3, 5));
    EXPECT_EQ(grid.getNonEmptyAreaInBounds(Bounds(0, 0, 10, 10)), Bounds(2, 3, 3, 1));
    EXPECT_EQ(grid.getNonEmptyAreaInBounds(Bounds(20, 20, 2, 2)), Bounds());
    // The request is clipped to the grid, which spans columns 2 to 4 and rows 3 to 5, leaving
    // columns 3 and 4 of rows 4 and 5.
    auto rows = grid.within(Bounds(3, 4, 5, 5));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), 2u);
    EXPECT_EQ(rows[0][0], grid.cell(3, 4));
    EXPECT_TRUE(grid.within(Bounds(-5, -5, 2, 2)).empty());
}

TEST(Entities, TextListsOccupiedTiles) {
    Entities grid;
    grid.add(make(EntityType::grass, 0, 0));
    grid.add(make(EntityType::grass, 1, 0));
    grid.add(make(EntityType::small, 1, 0));
    // Entities on a tile appear in the order they were added, and an empty grid gives an empty
    // text.
    EXPECT_EQ(grid.toString(),
              "[ Cell x = 0 y = 0 entities = [ grass ]\n[ Cell x = 1 y = 0 entities = [ grass, small ]\n");
    EXPECT_EQ(Entities().toString(), "");
}

TEST(Entities, OddAssetNeverIndexesMissingCells) {
    // A footprint larger than its picture: the grid still makes cells for the whole footprint.
    Entities grid;
    // The picture covers one tile but the footprint is 3 by 2, so sizing the grid by the picture
    // alone would leave (2,1) without a cell.
    auto odd = make(EntityType::hedge, 0, 0, Bounds(0, 0, 1, 1), 3, 2);
    grid.add(odd);
    EXPECT_EQ(grid.at(2, 1), odd);
    grid.remove(odd);
    EXPECT_TRUE(grid.isEmpty(2, 1));
}
