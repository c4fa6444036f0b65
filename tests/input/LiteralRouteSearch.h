// The route search written the plain way: node-held state reset in full before every search, and an
// open list re-sorted (stable, descending key) after every expansion. The game's search must close
// the same nodes in the same order; the differential test and the benchmark compare the two.
// One difference is kept on purpose: the target's node takes the requested cell for its search
// only, and gets its own cell back when the next search starts, as the game never writes a request
// into a cached node.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "entities/Entity.h"
#include "level/Level.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "model/Random.h"
#include "overworld/PathFinding.h"
#include "overworld/RouteOverride.h"
#include "overworld/RouteWorld.h"

// Searches from the player's cell towards a requested one, always taking the open cell with the
// lowest sum of steps made, Manhattan distance left and turn weight. The loop in reachable is fed
// by addAdjacent, which gets each wrapped neighbour from getNode and has checkEmptiness mark it if
// blocked. findRoute runs that search, follows the from links back from the target and leaves a
// heading in the cells passed, which the next search that prefers directions reads. Nodes outlive
// a search, so a result can depend on earlier calls on the same instance.
class LiteralRouteSearch {
  public:
    struct LNode {
        int32_t x, y;
        int32_t distance = 0, distanceToTarget = 0;
        bool visited = false;
        LNode* from = nullptr;
        int32_t firstDir = -1, levelID = -1;
        bool checkedEmpty = false, bench = false, sittableFromLeft = false, sittableFromRight = false;
        int32_t weight = 0;
        LNode(int32_t x, int32_t y) : x(x), y(y) {}
        // firstDir, levelID and the bench flags survive: the first carries an earlier route's
        // heading into later searches, the others describe the cell itself.
        void reset() {
            distance = distanceToTarget = weight = 0;
            visited = checkedEmpty = false;
            from = nullptr;
        }
    };
    using Overrides = std::vector<RouteOverride>;

    // One cache per world, as the game keeps one per world.
    std::unordered_map<int32_t, std::unique_ptr<LNode>> cache;
    // The one node all permanently blocked cells share. The cache holds null for those cells, so
    // the reset before a search never reopens it.
    LNode solid{0, 0};
    const RouteWorld* w = nullptr;
    LNode* target = nullptr;
    bool found = false;
    std::vector<std::pair<int32_t, int32_t>> closed;
    // The node that stood at the last request, with its own cell.
    LNode* moved = nullptr;
    int32_t ownX = 0, ownY = 0;

    LiteralRouteSearch() { solid.visited = solid.checkedEmpty = true; }

    LNode* getNode(int32_t x, int32_t y) {
        // Adding the width before the remainder keeps a step off the left edge in range: with
        // offset 0 and width 7, x = -1 gives 6 and x = 7 gives 0.
        const int32_t xw = w->offsetX + ((x - w->offsetX + w->tilesWide) % w->tilesWide);
        const int32_t yw = w->offsetY + ((y - w->offsetY + w->tilesHigh) % w->tilesHigh);
        const int32_t key = (xw - w->offsetX) * w->tilesHigh + (yw - w->offsetY);
        if (auto it = cache.find(key); it != cache.end()) return it->second ? it->second.get() : &solid;
        // Decided once per cell, so an obstacle added or removed after the first request goes
        // unnoticed. A snowball still leaves the cell a node; other obstacles that cannot be sat
        // on, and cells of fakeLevel without floor outside a dream, become null.
        auto e = w->entities->at(xw, yw, EntityType::obstacle);
        std::unique_ptr<LNode> node;
        if (e && (e->type & EntityType::sittable)) {
            node = std::make_unique<LNode>(xw, yw);
            node->bench = true;
            node->sittableFromLeft = (e->type & EntityType::sittable_from_left) != 0;
            node->sittableFromRight = (e->type & EntityType::sittable_from_right) != 0;
        } else if (e && !(e->type & EntityType::snowball)) {
        } else if (!w->dream && w->getLevelAt(xw, yw) == w->fakeLevel &&
                   !w->entities->at(xw, yw, EntityType::floor)) {
        } else {
            node = std::make_unique<LNode>(xw, yw);
        }
        LNode* answer = node ? node.get() : &solid;
        cache.emplace(key, std::move(node));
        return answer;
    }

    // Here visited means blocked as well as expanded, so the search skips both alike. The first
    // override matching the cell decides alone, before any entity is looked at. Benches return
    // earlier still, so no override reaches them.
    void checkEmptiness(LNode& n, const Overrides* ov) {
        if (n.visited || n.checkedEmpty || n.bench) return;
        if (ov)
            for (const auto& r : *ov)
                if (r.x && r.y && *r.x == n.x && *r.y == n.y) {
                    n.checkedEmpty = true;
                    n.visited = r.blocked;
                    return;
                }
        if (n.levelID < 0) {
            Level* l = w->getLevelAt(n.x, n.y);
            n.levelID = l ? l->levelID : -1;
        }
        if (w->entities->at(n.x, n.y, EntityType::entrance_closed))
            n.visited = true;
        else if (n.levelID >= 0 && w->levelByID(n.levelID)->entities->at(n.x, n.y, 0x58000000))
            n.visited = true;
        else if (w->dream && w->fakeLevel->entities->at(n.x, n.y, 0x58000000))
            n.visited = true;
        if (w->dream && w->allCompleted && w->allCompleted()) {
            auto t = w->fakeLevel->entities->at(n.x - 1, n.y, EntityType::topiary);
            if (t && t->getAssetName() == std::optional<std::string>("TopiaryArchLeft")) n.visited = true;
        }
        n.checkedEmpty = true;
    }

    static int32_t key(const LNode* n) { return n->distance + n->distanceToTarget + n->weight; }

    bool reachable(int32_t x, int32_t y, const RouteWorld& world, const Overrides* ov,
                   bool stopAdjacent = false, bool preferDirections = false) {
        w = &world;
        if (moved) {
            moved->x = ownX;
            moved->y = ownY;
            moved = nullptr;
        }
        closed.clear();
        for (auto& [k, n] : cache)
            if (n) n->reset();
        // If this is the shared solid node, it counts as visited already: nothing is expanded, the
        // open list stays empty and the search fails.
        LNode* current = getNode(world.playerX, world.playerY);
        target = getNode(x, y);
        if (!stopAdjacent) {
            checkEmptiness(*target, ov);
            if (target->visited) return false;
        }
        // Starting as true switches off the neighbour test in addAdjacent, so only expanding the
        // target succeeds. With stopAdjacent, a blocked target is reached from the cell beside it,
        // while a free one is still entered.
        found = !stopAdjacent;
        moved = target;
        ownX = target->x;
        ownY = target->y;
        // The unwrapped request lets a step over the edge match: on a floor 7 wide with offset 0,
        // x = 7 is the node of column 0, and a step right from column 6 also gives 7.
        target->x = x;
        target->y = y;
        std::vector<LNode*> open;
        for (;;) {
            if (!current->visited) {
                current->visited = true;
                closed.emplace_back(current->x, current->y);
                if (current == target) return true;
                if (!preferDirections) {
                    for (int32_t d = 0; d < 4; ++d)
                        addAdjacent(*current, d, 0, open, ov);
                } else {
                    // Each expanded cell spends one random draw, even with a remembered heading,
                    // so the closing order depends on the generator's state. That heading gets
                    // weight 0 and the others 1, which favours going on as before between
                    // otherwise equal cells.
                    const auto& dirs = PathFinding::directionsList[static_cast<size_t>(Random::int_(24))];
                    if (current->firstDir != -1) addAdjacent(*current, current->firstDir, 0, open, ov);
                    for (int32_t d : dirs)
                        if (d != current->firstDir) addAdjacent(*current, d, 1, open, ov);
                }
                // The lowest key ends up at the back, where it is popped, and among equals the
                // latest pushed goes first. A waiting node can be pushed again and its key
                // changed, so the whole list is sorted; the leftover copy is later skipped as
                // visited.
                std::stable_sort(open.begin(), open.end(),
                                 [](LNode* a, LNode* b) { return key(b) - key(a) < 0; });
                if (stopAdjacent && found) return true;
            }
            if (open.empty()) return false;
            current = open.back();
            open.pop_back();
        }
    }

    void addAdjacent(LNode& n, int32_t d, int32_t weight, std::vector<LNode*>& open, const Overrides* ov) {
        static constexpr int32_t DX[4] = {-1, 1, 0, 0}, DY[4] = {0, 0, -1, 1};
        LNode* a = getNode(n.x + DX[d], n.y + DY[d]);
        checkEmptiness(*a, ov);
        if (!found && n.x + DX[d] == target->x && n.y + DY[d] == target->y) {
            bool reached;
            // A bench can be reached from beside it only when every side it can be sat on from is
            // visited. With sittableFromLeft alone and a wall on the left, the cell above is near
            // enough.
            if (target->bench) {
                LNode* l = getNode(target->x - 1, target->y);
                LNode* r = getNode(target->x + 1, target->y);
                checkEmptiness(*l, ov);
                checkEmptiness(*r, ov);
                reached = (!target->sittableFromLeft || l->visited) &&
                          (!target->sittableFromRight || r->visited) && !n.bench;
            } else {
                reached = a->visited;
            }
            if (reached) {
                found = true;
                a->from = &n;
                return;
            }
        }
        if (a->visited) return;
        if (a->bench) {
            if (!((DX[d] == 1 && a->sittableFromLeft) || (DX[d] == -1 && a->sittableFromRight))) return;
        } else if (n.bench) {
            // Only the player's own bench can be left, and only sideways, never towards the side
            // named at the end of a sitting or snoozing animation. A move from bench to bench
            // meets the entry test above instead.
            if (DY[d] != 0 || n.x != w->playerX || n.y != w->playerY) return;
            const std::string& an = w->playerAnimation;
            if (an.rfind("sit", 0) == 0 || an.rfind("snooz", 0) == 0) {
                auto ends = [&](const std::string& s) {
                    return an.size() >= s.size() && an.compare(an.size() - s.size(), s.size(), s) == 0;
                };
                if (DX[d] == -1 && ends("left")) return;
                if (DX[d] == 1 && ends("right")) return;
            }
        }
        // Zero means not reached yet; the start also has 0 but is already visited, so it never
        // gets here.
        if (a->distance == 0 || a->distance > n.distance + 1) {
            a->distance = n.distance + 1;
            a->from = &n;
        }
        // The latest push sets the weight even when the older, shorter distance and its parent are
        // kept.
        a->weight = weight;
        open.push_back(a);
        a->distanceToTarget = std::abs(target->x - a->x) + std::abs(target->y - a->y);
    }

    // The route runs from the player's cell to the target, both included, with the target as
    // requested. A request for the player's own cell gives a single entry.
    std::optional<std::vector<std::pair<int32_t, int32_t>>>
    findRoute(int32_t x, int32_t y, const RouteWorld& world, const Overrides* ov) {
        if (!reachable(x, y, world, ov, true, true)) return std::nullopt;
        std::vector<std::pair<int32_t, int32_t>> route;
        for (LNode* n = target; n; n = n->from) {
            route.emplace(route.begin(), n->x, n->y);
            if (LNode* p = n->from) {
                // The numbers match the order of DX and DY. A step across the wrap edge, such as
                // column 6 to 0, fits no case and leaves the older firstDir in place.
                if (p->x == n->x + 1)
                    p->firstDir = 0;
                else if (n->x - p->x == 1)
                    p->firstDir = 1;
                else if (p->y == n->y + 1)
                    p->firstDir = 2;
                else if (n->y - p->y == 1)
                    p->firstDir = 3;
            }
        }
        return route;
    }
};
