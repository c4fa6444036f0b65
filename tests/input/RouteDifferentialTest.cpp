// The game's route search against the plain re-sorting version on a few hundred random gardens:
// the same answers, the same nodes closed in the same order, the same routes, also when later
// searches follow the directions of earlier routes, and for targets one or two steps outside the
// world's rectangle.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "input/LiteralRouteSearch.h"
#include "input/RouteTestWorld.h"
#include "model/Random.h"
#include "overworld/PathFinding.h"
#include "support/FreshStart.h"

namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;

std::vector<std::string> randomRows(std::mt19937& rng, int32_t w, int32_t h) {
    // Mostly floor, with hedges, bare ground, level floor with balls, snowmen, entrances, benches.
    static const std::string palette = "........,,,,,,##  oSDd<>B";
    std::uniform_int_distribution<size_t> pick(0, palette.size() - 1);
    std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
    for (auto& row : rows)
        for (auto& c : row)
            c = palette[pick(rng)];
    return rows;
}

Cells wrapped(Cells cells, const RouteWorld& w) {
    for (auto& [x, y] : cells) {
        x = w.offsetX + (x - w.offsetX + w.tilesWide) % w.tilesWide;
        y = w.offsetY + (y - w.offsetY + w.tilesHigh) % w.tilesHigh;
    }
    return cells;
}

TEST(RouteDifferential, HeapSearchClosesTheSameNodesAsTheSortedList) {
    testsupport::FreshStart fresh;
    std::mt19937 rng(20261216);
    int routesCompared = 0;
    int outsideCompared = 0;
    for (int grid = 0; grid < 300; ++grid) {
        std::uniform_int_distribution<int32_t> size(2, 13);
        const int32_t w = size(rng), h = size(rng);
        const bool dream = grid % 7 == 0;
        RouteTestWorld world(randomRows(rng, w, h), grid % 5 - 2, grid % 3, dream);
        LiteralRouteSearch literal;
        std::uniform_int_distribution<int32_t> col(world.view.offsetX, world.view.offsetX + w - 1);
        std::uniform_int_distribution<int32_t> row(world.view.offsetY, world.view.offsetY + h - 1);
        for (int query = 0; query < 8; ++query) {
            if (query % 3 == 0) {
                world.view.playerX = col(rng);
                world.view.playerY = row(rng);
                world.view.playerAnimation = query % 2 ? "sit_left" : "";
            }
            int32_t tx = col(rng), ty = row(rng);
            // Every fourth query asks for a cell beside the rectangle, one or two steps out.
            const bool outside = query % 4 == 3;
            if (outside) {
                const auto out = static_cast<int32_t>(rng() % 2);
                switch (rng() % 4) {
                case 0:
                    tx = world.view.offsetX - 1 - out;
                    break;
                case 1:
                    tx = world.view.offsetX + w + out;
                    break;
                case 2:
                    ty = world.view.offsetY - 1 - out;
                    break;
                default:
                    ty = world.view.offsetY + h + out;
                    break;
                }
            }
            std::vector<RouteOverride> overrides;
            if (rng() % 3 == 0)
                overrides.push_back(RouteOverride{static_cast<double>(col(rng)),
                                                  static_cast<double>(row(rng)), rng() % 2 == 0});
            const auto* ov = overrides.empty() ? nullptr : &overrides;
            const int mode = static_cast<int>(rng() % 3);
            const uint32_t seed = static_cast<uint32_t>(rng());
            SCOPED_TRACE(::testing::Message() << "grid " << grid << " query " << query << " mode " << mode
                                              << " target " << tx << "," << ty);

            Cells heapClosed;
            PathFinding::onClose = [&](const Node& n) { heapClosed.emplace_back(n.x, n.y); };
            std::mt19937 draws(seed);
            Random::setGenerator([&] { return std::uniform_real_distribution<double>(0, 1)(draws); });
            bool heapResult;
            std::optional<Cells> heapRoute;
            if (mode == 2) {
                auto r = PathFinding::findRoute(tx, ty, world.view, ov);
                heapResult = r.has_value();
                if (r) heapRoute = RouteTestWorld::cells(*r);
            } else {
                heapResult = PathFinding::reachable(tx, ty, world.view, ov, mode == 1);
            }
            const bool heapFound = PathFinding::found;
            PathFinding::onClose = nullptr;

            draws.seed(seed);
            bool plainResult;
            std::optional<Cells> plainRoute;
            if (mode == 2) {
                plainRoute = literal.findRoute(tx, ty, world.view, ov);
                plainResult = plainRoute.has_value();
            } else {
                plainResult = literal.reachable(tx, ty, world.view, ov, mode == 1);
            }
            Random::setGenerator(nullptr);

            ASSERT_EQ(heapResult, plainResult);
            // Without stopAdjacent a blocked target ends the search before `found` is set.
            if (mode != 0) {
                ASSERT_EQ(heapFound, literal.found);
            }
            // The game names a closed node by its own cell; the plain search names the target by the
            // cell asked for.
            ASSERT_EQ(heapClosed, wrapped(literal.closed, world.view));
            ASSERT_EQ(heapRoute, plainRoute);
            if (heapRoute && heapRoute->size() > 2) ++(outside ? outsideCompared : routesCompared);
        }
    }
    // The gardens must give real routes to compare, not only trivial answers.
    EXPECT_GT(routesCompared, 100);
    EXPECT_GT(outsideCompared, 20);
}

} // namespace
