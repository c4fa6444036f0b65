// The route search: wrap and node cache, cell classification, the emptiness test with overrides,
// the search's edge cases, and the faults a cached target or a wrap step used to cause.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "input/RouteTestWorld.h"
#include "overworld/PathFinding.h"
#include "support/FreshStart.h"

namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;

class PathFindingTest : public testsupport::FreshStartTest {
  protected:
    static std::optional<Cells> route(RouteTestWorld& w, int32_t x, int32_t y,
                                      const PathFinding::Overrides* ov = nullptr) {
        auto r = PathFinding::findRoute(x, y, w.view, ov);
        if (!r) return std::nullopt;
        return RouteTestWorld::cells(*r);
    }
};

TEST_F(PathFindingTest, WrapsOneStepOutsideAndCachesOneNodePerCell) {
    RouteTestWorld w({"P..", "...", "..."}, 3, 2);
    PathFinding::reachable(3, 2, w.view, nullptr);
    auto lastColumn = PathFinding::getNode(5, 3);
    EXPECT_EQ(PathFinding::getNode(2, 3), lastColumn);
    EXPECT_EQ(PathFinding::getNode(5, 3), lastColumn);
    EXPECT_EQ(lastColumn->x, 5);
    EXPECT_EQ(PathFinding::getNode(4, 5), PathFinding::getNode(4, 2));
    EXPECT_EQ(PathFinding::getNode(4, 5)->y, 2);
}

TEST_F(PathFindingTest, ClassifiesEachCellOnce) {
    RouteTestWorld garden({"P#<", ">B ", ",S,"});
    RouteTestWorld dream({"P# "}, 0, 0, true);
    struct Case {
        RouteTestWorld* world;
        int32_t x, y;
        bool solid, bench, fromLeft, fromRight;
    } cases[] = {
        {&garden, 1, 0, true, false, false, false},  // hedge
        {&garden, 2, 0, false, true, true, false},   // bench sat on from the left
        {&garden, 0, 1, false, true, false, true},   // from the right
        {&garden, 1, 1, false, true, true, true},    // both sides
        {&garden, 2, 1, true, false, false, false},  // garden ground without floor
        {&garden, 1, 2, false, false, false, false}, // a snowman is decided per search
        {&dream, 2, 0, false, false, false, false},  // the dream has no such ground
        {&dream, 1, 0, true, false, false, false},
    };
    for (const auto& c : cases) {
        PathFinding::reachable(c.world->view.playerX, c.world->view.playerY, c.world->view, nullptr);
        auto n = PathFinding::getNode(c.x, c.y);
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(n == PathFinding::SOLID, c.solid);
        EXPECT_EQ(n->bench, c.bench);
        EXPECT_EQ(n->sittableFromLeft, c.fromLeft);
        EXPECT_EQ(n->sittableFromRight, c.fromRight);
    }
    EXPECT_EQ(PathFinding::SOLID->x, 0);
    EXPECT_EQ(PathFinding::SOLID->y, 0);
}

TEST_F(PathFindingTest, EmptinessFollowsEntitiesAndOverrides) {
    // Row 0: free level floor, a ball, a snowman, a closed entrance; a hedge and a bench on the ground.
    RouteTestWorld w({",oSD#B", "@....."});
    using O = RouteOverride;
    struct Case {
        const char* what;
        int32_t x, y;
        std::vector<RouteOverride> overrides;
        bool blocked;
    } cases[] = {
        {"free floor", 0, 0, {}, false},
        {"ball", 1, 0, {}, true},
        {"snowman", 2, 0, {}, true},
        {"closed entrance", 3, 0, {}, true},
        {"override blocks a free cell", 0, 0, {O{0.0, 0.0, true}}, true},
        {"override frees a ball", 1, 0, {O{1.0, 0.0, false}}, false},
        {"override frees an entrance", 3, 0, {O{3.0, 0.0, false}}, false},
        {"first record wins", 1, 0, {O{1.0, 0.0, false}, O{1.0, 0.0, true}}, false},
        {"fraction never matches", 0, 0, {O{0.5, 0.0, true}}, false},
        {"missing coordinate never matches", 0, 0, {O{std::nullopt, 0.0, true}}, false},
        {"hedge stays blocked", 4, 0, {O{4.0, 0.0, false}}, true},
        {"bench is never blocked", 5, 0, {O{5.0, 0.0, true}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PathFinding::reachable(0, 1, w.view, nullptr);
        auto n = PathFinding::getNode(c.x, c.y);
        PathFinding::checkEmptiness(*n, &c.overrides);
        EXPECT_EQ(n->visited, c.blocked);
    }
}

TEST_F(PathFindingTest, SnowmanRemovedByAnUndoIsFreeInTheNextSearch) {
    RouteTestWorld w({"@S,#"});
    EXPECT_FALSE(PathFinding::reachable(2, 0, w.view, nullptr));
    auto snowman = w.level->entities->at(1, 0, EntityType::dizedur);
    w.level->entities->remove(snowman);
    EXPECT_TRUE(PathFinding::reachable(2, 0, w.view, nullptr));
}

TEST_F(PathFindingTest, SearchEdgeCases) {
    RouteTestWorld w({
        ".....",
        ".#...",
        "#P#..",
        "..o..",
    });
    // The player is boxed in by hedges left, right and above.
    w.view.playerX = 1;
    w.view.playerY = 2;

    // The player's own cell.
    EXPECT_TRUE(PathFinding::reachable(1, 2, w.view, nullptr));
    EXPECT_EQ(route(w, 1, 2), (Cells{{1, 2}}));

    // A blocked target: refused at once without stopping adjacent, reached next to it with.
    EXPECT_FALSE(PathFinding::reachable(2, 2, w.view, nullptr));
    EXPECT_EQ(PathFinding::expansions, 0u);
    EXPECT_EQ(route(w, 2, 2), (Cells{{1, 2}, {2, 2}}));
    EXPECT_TRUE(PathFinding::found);
    EXPECT_EQ(route(w, 1, 1), (Cells{{1, 2}, {1, 1}}));
    // The hedge target's route ends on the hedge's cell, yet SOLID itself never moves.
    EXPECT_EQ(PathFinding::SOLID->x, 0);
    EXPECT_EQ(PathFinding::SOLID->y, 0);

    // A ball of the level: next to it with stopAdjacent.
    auto toBall = route(w, 2, 3);
    ASSERT_TRUE(toBall);
    EXPECT_EQ(toBall->back(), std::make_pair(2, 3));
    EXPECT_EQ(toBall->size(), 3u);

    // A free target is entered; found stays false.
    EXPECT_TRUE(PathFinding::reachable(4, 0, w.view, nullptr, true));
    EXPECT_FALSE(PathFinding::found);

    // The same query closes the same nodes in the same order.
    Cells first, second;
    PathFinding::onClose = [&](const Node& n) { first.emplace_back(n.x, n.y); };
    PathFinding::reachable(4, 0, w.view, nullptr);
    PathFinding::onClose = [&](const Node& n) { second.emplace_back(n.x, n.y); };
    PathFinding::reachable(4, 0, w.view, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first.empty());
}

TEST_F(PathFindingTest, BenchesAreEnteredFromASittableSideOnly) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::string animation;
        int32_t x, y;
        bool reachable;
    } cases[] = {
        {"into from the left", {"P<."}, "", 1, 0, true},
        {"not into from the right", {"#<P#"}, "", 1, 0, false},
        {"into from the right", {".>P"}, "", 1, 0, true},
        {"never from above or below", {"P.", "#<"}, "", 1, 1, false},
        {"never through a bench", {"#P<.#"}, "", 3, 0, false},
        {"off the player's bench sideways", {"..", "B.", ".."}, "", 1, 1, true},
        {"not off it downwards", {"B", "."}, "", 0, 1, false},
        {"sitting facing left: not off to the left", {"#.B.#"}, "sit_left", 1, 0, false},
        {"sitting facing left: off to the right", {"#.B.#"}, "sit_left", 3, 0, true},
        {"dozing facing right: not off to the right", {"#.B.#"}, "snooze_right", 3, 0, false},
        {"another pose: both ways", {"#.B.#"}, "view_telescope_left", 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PathFinding::resetForTests();
        RouteTestWorld w(c.rows);
        if (c.rows[0].find('P') == std::string::npos) {
            // The player sits on the bench.
            for (size_t r = 0; r < c.rows.size(); ++r)
                if (auto col = c.rows[r].find('B'); col != std::string::npos) {
                    w.view.playerX = static_cast<int32_t>(col);
                    w.view.playerY = static_cast<int32_t>(r);
                }
        }
        w.view.playerAnimation = c.animation;
        EXPECT_EQ(PathFinding::reachable(c.x, c.y, w.view, nullptr), c.reachable);
    }
}

TEST_F(PathFindingTest, BenchTargetIsReachedThroughItsSittableSide) {
    RouteTestWorld w({"....", "P.<.", "...."});
    EXPECT_EQ(route(w, 2, 1), (Cells{{0, 1}, {1, 1}, {2, 1}}));
    // With that side blocked, the route ends next to the bench wherever the search first gets.
    std::vector<RouteOverride> shut = {RouteOverride{1.0, 1.0, true}};
    auto r = route(w, 2, 1, &shut);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->back(), std::make_pair(2, 1));
    EXPECT_NE((*r)[r->size() - 2], std::make_pair(1, 1));
}

TEST_F(PathFindingTest, RoutesRememberTheirDirections) {
    RouteTestWorld w({"######", "#P...#", "#....#", "#....#", "######"});
    auto r = PathFinding::findRoute(4, 3, w.view, nullptr);
    ASSERT_TRUE(r);
    for (size_t i = 0; i + 1 < r->size(); ++i)
        EXPECT_EQ((*r)[i]->firstDir, PathFinding::stepDirection(*(*r)[i], *(*r)[i + 1]));
    // The next search walks along it first, at weight 0, and the others at weight 1.
    auto again = PathFinding::findRoute(4, 3, w.view, nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(RouteTestWorld::cells(*again), RouteTestWorld::cells(*r));
}

TEST_F(PathFindingTest, TargetOutsideTheWorldLeavesCachedNodesAlone) {
    // The cell left of the world wraps to the last column, which holds a ball.
    RouteTestWorld w({"@,,o"});
    auto r = route(w, -1, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->back(), std::make_pair(-1, 0));
    auto wrapped = PathFinding::getNode(3, 0);
    EXPECT_EQ(wrapped->x, 3);
    // Later searches still see the ball on its own cell.
    EXPECT_FALSE(PathFinding::reachable(3, 0, w.view, nullptr));
    EXPECT_TRUE(PathFinding::reachable(2, 0, w.view, nullptr));
    EXPECT_EQ(route(w, 3, 0), (Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

TEST_F(PathFindingTest, FarRequestsGetNodesOfTheirOwn) {
    RouteTestWorld garden({"P..", "...", "..."});
    RouteTestWorld dream({"P..", "...", "..."}, 0, 0, true);
    for (RouteTestWorld* w : {&garden, &dream}) {
        PathFinding::reachable(0, 0, w->view, nullptr);
        std::vector<std::shared_ptr<Node>> inside;
        for (int32_t x = 0; x < 3; ++x)
            for (int32_t y = 0; y < 3; ++y)
                inside.push_back(PathFinding::getNode(x, y));
        // Far to the left the wrap no longer brings a cell back inside.
        for (auto [x, y] : Cells{{-7, 2}, {-10, 0}, {-4, -4}, {-100000, 1}}) {
            auto far = PathFinding::getNode(x, y);
            for (const auto& n : inside)
                if (n != PathFinding::SOLID) {
                    EXPECT_NE(far, n);
                }
            EXPECT_FALSE(PathFinding::reachable(x, y, w->view, nullptr, true));
        }
        for (int32_t x = 0; x < 3; ++x)
            for (int32_t y = 0; y < 3; ++y)
                EXPECT_EQ(PathFinding::getNode(x, y)->x, x);
        EXPECT_TRUE(PathFinding::reachable(2, 2, w->view, nullptr));
        EXPECT_EQ(w->cache.size(), 9u);
    }
}

TEST_F(PathFindingTest, RouteAcrossTheWrapEdgeKeepsNoDirectionForThatStep) {
    RouteTestWorld w({".#P", "###"});
    auto r = PathFinding::findRoute(0, 0, w.view, nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(RouteTestWorld::cells(*r), (Cells{{2, 0}, {0, 0}}));
    // The step into the wrapped node keeps no direction of its own.
    EXPECT_EQ((*r)[0]->firstDir, -1);
}

TEST_F(PathFindingTest, SearchFromAnotherCellLeavesThePlayerAlone) {
    RouteTestWorld w({"P...", "...."});
    auto player = std::make_shared<Entity>(EntityType::player, nullptr, 0, 0);
    w.ground->entities->add(player);
    player->changed = false;
    w.view.playerX = 3; // as when a hugging player's route starts one cell back
    w.view.playerY = 1;
    auto r = route(w, 3, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->front(), std::make_pair(3, 1));
    EXPECT_EQ(player->x, 0);
    EXPECT_EQ(player->y, 0);
    EXPECT_FALSE(player->changed);
}

TEST_F(PathFindingTest, NoWorldMeansNothingIsReachable) {
    RouteWorld none;
    EXPECT_FALSE(PathFinding::reachable(0, 0, none, nullptr));
    EXPECT_EQ(PathFinding::getNode(0, 0), PathFinding::SOLID);
}

TEST_F(PathFindingTest, DirectionOrdersAreAllTwentyFourInOrder) {
    const auto& list = PathFinding::directionsList;
    ASSERT_EQ(list.size(), 24u);
    EXPECT_EQ(list[1], (std::array<int32_t, 4>{0, 1, 3, 2}));
    EXPECT_EQ(list[9], (std::array<int32_t, 4>{1, 2, 3, 0}));
    EXPECT_EQ(list[23], (std::array<int32_t, 4>{3, 2, 1, 0}));
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
}

} // namespace
