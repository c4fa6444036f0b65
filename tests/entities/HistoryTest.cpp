// The undo history: the first step records the whole layout, later steps only what changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entities/Entity.h"
#include "entities/History.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "platform/Log.h"
#include "support/StubSheets.h"

namespace {

// Entities live in a real grid, so a test can hand its address to History and go on changing the
// entities through the returned pointers. The id is set before the entity joins the grid.
struct Grid {
    Entities grid;
    std::shared_ptr<Entity> add(int32_t id, int32_t type, int32_t x, int32_t y) {
        stubsheets::install();
        auto e = std::make_shared<Entity>(type, nullptr, x, y);
        e->id = id;
        grid.add(e);
        return e;
    }
};

} // namespace

// Three entities go in but two snapshots come out, because id 0 means untracked. Recording clears
// the changed mark of what was recorded, so the next push starts from nothing, while the hedge
// with id 0 keeps its mark.
TEST(History, FirstStepRecordsEveryTrackedEntity) {
    Grid g;
    auto snow = g.add(2, EntityType::snow, 0, 0);
    auto untracked = g.add(0, EntityType::hedge, 1, 0);
    auto ball = g.add(7, EntityType::small, 0, 0);
    History history(&g.grid);
    ASSERT_EQ(history.length(), 1);
    EXPECT_EQ(history.head(), history.resetState);
    EXPECT_TRUE(history.resetState->reset);
    EXPECT_TRUE(history.resetState->stop);
    EXPECT_EQ(history.resetState->entities.size(), 2u);
    EXPECT_TRUE(history.resetState->entities.contains(2) && history.resetState->entities.contains(7));
    EXPECT_FALSE(snow->changed || ball->changed);
    EXPECT_TRUE(untracked->changed);
}

TEST(History, PushRecordsOnlyChangesAndPopWalksBack) {
    Grid g;
    auto ball = g.add(5, EntityType::small, 0, 0);
    auto floor = g.add(2, EntityType::snow, 0, 0);
    History history(&g.grid);

    // A push without changes still adds a step, an empty one, so it has to be popped again to get
    // back to the first step.
    EXPECT_TRUE(history.push()->entities.empty());
    history.pop();

    ball->move(1, 0);
    ball->move(1, 0);
    ball->set_type(EntityType::medium);
    // Two moves and a type change fold into one snapshot: x goes 0, 1, 2 and only 2 is stored. Its
    // previous link leads straight to the first step's snapshot, with nothing recorded in between.
    auto a = history.push();
    ASSERT_EQ(a->entities.size(), 1u);
    EXPECT_EQ(a->entities.at(5)->x, 2);
    EXPECT_EQ(a->entities.at(5)->type, EntityType::medium);
    EXPECT_EQ(a->entities.at(5)->previous, history.resetState->entities.at(5));

    ball->move(0, 1);
    auto b = history.push();
    // entityStates holds the newest snapshot of each id. A pop follows the previous link of what
    // the removed step recorded, so entry 5 goes from b to a and then to the first step. Entry 2
    // was in neither step and stays where it was.
    EXPECT_EQ(history.entityStates.at(5), b->entities.at(5));
    EXPECT_EQ(history.pop(), b);
    EXPECT_EQ(history.entityStates.at(5), a->entities.at(5));
    history.pop();
    EXPECT_EQ(history.entityStates.at(5), history.resetState->entities.at(5));
    EXPECT_EQ(history.entityStates.at(2), history.resetState->entities.at(2));
    EXPECT_EQ(history.length(), 1);

    // Replacing only the views list is not a change.
    ball->views.push_back(nullptr);
    EXPECT_TRUE(history.push()->entities.empty());
    (void)floor;
}

TEST(History, PopWithoutPreviousWarnsAndEmptiesEntry) {
    Grid g;
    auto ball = g.add(9, EntityType::large, 0, 0);
    History history(&g.grid);
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the old one is put back before that vector goes out
    // of scope.
    auto old = platform::setLogSink([&](const std::string& l) { lines.push_back(l); });
    history.pop();
    platform::setLogSink(old);
    EXPECT_EQ(lines, std::vector<std::string>{"Warning, no previous state for large (9)"});
    // The entry is emptied but its key stays in the map; at() would throw if the key had been
    // erased.
    EXPECT_EQ(history.entityStates.at(9), nullptr);
    EXPECT_EQ(history.head(), nullptr);
    EXPECT_EQ(history.tail(), nullptr);
    EXPECT_EQ(history.pop(), nullptr);
}

TEST(History, ClearKeepsLastStepAndCutsLinks) {
    Grid g;
    auto ball = g.add(3, EntityType::small, 0, 0);
    History history(&g.grid);
    // Together with the first step this makes five steps, of which clear() leaves the newest.
    for (int i = 0; i < 4; ++i) {
        ball->move(1, 0);
        history.push();
    }
    auto last = history.tail();
    history.clear();
    ASSERT_EQ(history.length(), 1);
    EXPECT_EQ(history.head(), last);
    EXPECT_EQ(history.entityStates.at(3)->previous, nullptr);
    auto atClear = history.entityStates.at(3);
    // A step pushed after the clear links to the kept snapshot, so undoing it still has somewhere
    // to return to.
    ball->move(1, 0);
    history.push();
    history.pop();
    EXPECT_EQ(history.entityStates.at(3), atClear);
}

TEST(History, CopyAndGivenStep) {
    Grid g;
    auto ball = g.add(4, EntityType::small, 1, 1);
    ball->views.push_back(nullptr);
    History history(&g.grid);
    // The first step starts with stop set, so switching it off here shows that the copy takes the
    // flag over instead of starting from the default.
    history.resetState->stop = false;
    auto copy = history.resetState->copy();
    EXPECT_TRUE(copy->reset);
    EXPECT_FALSE(copy->stop);
    auto original = history.resetState->entities.at(4);
    auto copied = copy->entities.at(4);
    EXPECT_NE(copied, original);
    EXPECT_EQ(copied->previous, nullptr);
    EXPECT_EQ(copied->x, 1);
    EXPECT_EQ(copied->views.size(), 1u);
    copied->views.clear();
    EXPECT_EQ(original->views.size(), 1u);

    // A step handed to push() is used as it is. Its snapshots, copied without previous links, get
    // linked to the current entries and then become the current entries.
    history.push(copy);
    EXPECT_EQ(history.tail(), copy);
    EXPECT_EQ(copied->previous, original);
    EXPECT_EQ(history.entityStates.at(4), copied);
}

TEST(History, VeryLongChainsGoAwayQuietly) {
    // Hours of play in one level give one entity a chain of hundreds of thousands of snapshots.
    Grid g;
    auto ball = g.add(5, EntityType::small, 0, 0);
    auto history = std::make_unique<History>(&g.grid);
    // Freeing a chain of shared pointers by nested destructors takes stack for each link, and this
    // many links would overflow it.
    for (int i = 0; i < 400000; ++i) {
        ball->set_x(i % 2);
        history->push();
    }
    auto kept = history->tail()->entities.at(5)->previous;
    history->clear();
    EXPECT_EQ(history->length(), 1);
    // A snapshot still held elsewhere keeps its own older links.
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept->previous, nullptr);
    // The long chain survived clear() because this pointer held it, so this is where most of it is
    // released.
    kept.reset();
    history.reset();
    EXPECT_EQ(ball->x, 1);
}
