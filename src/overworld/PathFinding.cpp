// The route search and the flood fills. The search closes nodes in the order of a list re-sorted
// after every expansion (lowest key first, newest first among equal keys); a heap with lazy
// deletion gives that same order without the re-sorting, and nodes are reset when first touched
// by an operation instead of all at once.
#include "overworld/PathFinding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

#include "entities/Entity.h"
#include "level/Level.h"
#include "model/Entities.h"
#include "model/EntityType.h"

namespace {

// The index is the direction number used throughout: 0 left, 1 right, 2 up, 3 down. firstDir,
// reconstructPath and stepDirection rely on the same numbering, so the order cannot change here
// alone.
constexpr int32_t DX[4] = {-1, 1, 0, 0};
constexpr int32_t DY[4] = {0, 0, -1, 1};
// Loose or stacked balls, snowmen, obstacles and closed entrances of a level.
constexpr int32_t BLOCKING_IN_LEVEL = 0x58000000;

// Yields all 24 orders of the four directions. next_permutation reports false on returning to the
// sorted order, so starting sorted is what makes the list complete; it also puts {0, 1, 2, 3} at
// index 0, which init uses.
std::vector<std::array<int32_t, 4>> allOrders() {
    std::vector<std::array<int32_t, 4>> orders;
    std::array<int32_t, 4> order{0, 1, 2, 3};
    do {
        orders.push_back(order);
    } while (std::next_permutation(order.begin(), order.end()));
    return orders;
}

// Truncating remainder, as the wrap has always been computed, in 64 bits so no request overflows.
int64_t wrap(int64_t v, int64_t offset, int64_t size) {
    // Adding size once brings in values up to one world below the offset. With offset 0 and size
    // 10, -1 becomes 9, but -11 becomes -1 and stays outside; nodeAt handles that case apart. size
    // must not be 0.
    return offset + ((v - offset + size) % size);
}

bool startsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}
// The length test must come first: with a longer suffix the unsigned subtraction would wrap round
// and substr would throw.
bool endsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

} // namespace

const std::vector<std::array<int32_t, 4>> PathFinding::directionsList = allOrders();

// SOLID stands for every permanently blocked cell. Being both visited and checkedEmpty, it is
// turned away by checkEmptiness and addAdjacent without any special case, and its coordinates say
// nothing about the cell asked for.
void PathFinding::init() {
    inited = true;
    // One object for the whole process, so a cache never holds a blocked node that is not SOLID.
    if (!SOLID) SOLID = std::make_shared<Node>(0, 0);
    SOLID->x = SOLID->y = 0;
    SOLID->visited = true;
    SOLID->checkedEmpty = true;
    directions = directionsList[0];
}

void PathFinding::resetForTests() {
    inited = false;
    nodeCache = nullptr;
    overworld = RouteWorld();
    target.reset();
    found = false;
    // init is run only to restore SOLID's fields; inited then goes back to false, so the next
    // operation initialises again.
    if (SOLID) init();
    inited = false;
    directions = directionsList[0];
    targetX = targetY = 0;
    expansions = 0;
    onClose = nullptr;
    // The epoch keeps counting: a cache that outlives this reset must not see its old marks as current.
    lastSeq = 0;
    open.clear();
    currentOverrides = nullptr;
    targetAtRequest = false;
    farNodes.clear();
    reachedFrom = nullptr;
    dense.clear();
    denseOf = nullptr;
    denseCount = 0;
}

// Has to run before any node lookup of a search or fill. It binds the world, drops what the
// previous operation kept, brings the dense table in line with the cache, and starts a new epoch
// so that old marks no longer count.
void PathFinding::openingSteps(const RouteWorld& world) {
    if (!inited) init();
    overworld = world;
    nodeCache = world.nodeCache;
    targetAtRequest = false;
    farNodes.clear();
    reachedFrom = nullptr;
    const size_t cells = world.tilesWide > 0 && world.tilesHigh > 0
                             ? static_cast<size_t>(world.tilesWide) * static_cast<size_t>(world.tilesHigh)
                             : 0;
    if (!nodeCache) {
        dense.clear();
        denseOf = nullptr;
        denseCount = 0;
    } else if (denseOf != nodeCache || dense.size() != cells || denseCount != nodeCache->size()) {
        // dense is a flat index of raw pointers into nodeCache, which keeps the ownership. It is
        // rebuilt when the cache, the world's size or the number of cached nodes differs from what
        // was last seen, the last showing that nodes came or went elsewhere.
        dense.assign(cells, nullptr);
        for (const auto& [key, node] : *nodeCache)
            if (key >= 0 && static_cast<size_t>(key) < cells) dense[static_cast<size_t>(key)] = node.get();
        denseOf = nodeCache;
        denseCount = nodeCache->size();
    }
    // A new epoch resets every cached node on first touch; when the counter wraps round, reset
    // them all now so no node can carry an old epoch that looks current.
    if (++epoch == 0) {
        // Zero is skipped because it is the stamp of a node that no epoch has touched.
        epoch = 1;
        if (nodeCache)
            for (auto& [key, node] : *nodeCache)
                if (node != SOLID) {
                    node->reset();
                    node->stamp = 0;
                }
    }
}

// The target is reported in the coordinates that were asked for, not the wrapped ones. In a world
// 20 wide with offset 0, a request for x = 20 finds the node of column 0, yet its cell is given as
// 20. This applies only once reachable has set targetAtRequest.
PathFinding::Cell PathFinding::cellOf(const Node& node) {
    if (targetAtRequest && &node == target.get()) return {targetX, targetY};
    return {node.x, node.y};
}

// Clears a node the first time an operation meets it and leaves it alone afterwards, so marks made
// during the operation survive repeated lookups. SOLID is left out because a reset could reopen
// it.
void PathFinding::touch(Node& node) {
    if (node.stamp == epoch || &node == SOLID.get()) return;
    node.reset();
    node.stamp = epoch;
}

// Decides what a cell is for as long as its node stays cached, so only lasting facts belong here.
// Things that can change between searches, such as balls and closed entrances, are left to
// checkEmptiness.
std::shared_ptr<Node> PathFinding::classify(int32_t x, int32_t y) {
    const RouteWorld& w = overworld;
    auto e = w.entities ? w.entities->at(x, y, EntityType::obstacle) : nullptr;
    // Tested before the general obstacle rule, which would otherwise turn each bench into SOLID.
    if (e && (e->type & EntityType::sittable)) {
        auto node = std::make_shared<Node>(x, y);
        node->bench = true;
        node->sittableFromLeft = (e->type & EntityType::sittable_from_left) != 0;
        node->sittableFromRight = (e->type & EntityType::sittable_from_right) != 0;
        return node;
    }
    // A snowball found as an obstacle does not make the cell permanent, since it can be moved
    // away.
    if (e && !(e->type & EntityType::snowball)) return SOLID;
    if (!w.dream && w.getLevelAt(x, y) == w.fakeLevel &&
        !(w.entities && w.entities->at(x, y, EntityType::floor)))
        return SOLID;
    return std::make_shared<Node>(x, y);
}

// The one place where cells become nodes: wraps the coordinates, finds or creates the node, and
// touches it for the current epoch. The pointer is borrowed from the cache, farNodes or SOLID.
Node* PathFinding::nodeAt(int32_t x, int32_t y) {
    const RouteWorld& w = overworld;
    if (!SOLID) init();
    // Also protects wrap from dividing by a zero size.
    if (w.tilesWide <= 0 || w.tilesHigh <= 0) return SOLID.get();
    const int64_t xw = wrap(x, w.offsetX, w.tilesWide);
    const int64_t yw = wrap(y, w.offsetY, w.tilesHigh);
    const int64_t cx = xw - w.offsetX;
    const int64_t cy = yw - w.offsetY;
    Node* node = nullptr;
    if (cx >= 0 && cx < w.tilesWide && cy >= 0 && cy < w.tilesHigh && nodeCache) {
        // Keys run column by column: with tilesHigh 10, the cell at cx 3, cy 4 has key 34.
        // openingSteps sizes dense to match, so the key is a valid index.
        const auto key = static_cast<int32_t>(cx * w.tilesHigh + cy);
        node = dense[static_cast<size_t>(key)];
        if (!node) {
            auto made = classify(static_cast<int32_t>(xw), static_cast<int32_t>(yw));
            node = made.get();
            // Counting the insertion here keeps denseCount equal to the cache's size, so the next
            // operation need not rebuild the table.
            if (nodeCache->emplace(key, std::move(made)).second) ++denseCount;
            dense[static_cast<size_t>(key)] = node;
        }
    } else {
        // More than a world's width or height away the wrap leaves the rectangle; such a cell must
        // not share a key (and so a node) with a cell of the rectangle.
        auto& slot = farNodes[{xw, yw}];
        if (!slot) slot = classify(static_cast<int32_t>(xw), static_cast<int32_t>(yw));
        node = slot.get();
    }
    touch(*node);
    return node;
}

std::shared_ptr<Node> PathFinding::getNode(int32_t x, int32_t y) {
    Node* node = nodeAt(x, y);
    // shared_from_this joins the existing ownership, which works because nodes are created through
    // make_shared.
    return node == SOLID.get() ? SOLID : node->shared_from_this();
}

// Lets the caller decide a cell without looking at the world. The first record with matching
// coordinates wins, and one marked not blocked opens the cell even if something stands there.
// Records lacking a coordinate are passed over.
bool PathFinding::setToOverride(Node& node, const Overrides* overrides) {
    if (!overrides) return false;
    const Cell c = cellOf(node);
    for (const auto& record : *overrides) {
        if (!record.x || !record.y) continue;
        if (*record.x == static_cast<double>(c.x) && *record.y == static_cast<double>(c.y)) {
            node.checkedEmpty = true;
            node.visited = record.blocked;
            return true;
        }
    }
    return false;
}

// visited serves two purposes: closed by the search, and blocked. Marking a blocked cell visited
// here is enough to keep it off the open list. checkedEmpty spares later neighbours the same
// lookups, and benches are exempt because addAdjacent has its own rules for them.
void PathFinding::checkEmptiness(Node& node, const Overrides* overrides) {
    if (node.visited || node.checkedEmpty || node.bench) return;
    if (setToOverride(node, overrides)) return;
    const RouteWorld& w = overworld;
    const Cell c = cellOf(node);
    int32_t levelID = node.levelID;
    if (c.x == node.x && c.y == node.y) {
        // levelID is -1 both before the lookup and for a cell without a level; levelKnown tells
        // the two apart, so such a cell is not looked up again.
        if (node.levelID < 0 && !node.levelKnown) {
            Level* level = w.getLevelAt(node.x, node.y);
            node.levelID = level ? level->levelID : -1;
            node.levelKnown = true;
        }
        levelID = node.levelID;
    } else if (levelID < 0) {
        // A target asked for outside the rectangle: its own cell is looked up, and the wrapped
        // cell's node keeps what it knows of its cell.
        Level* level = w.getLevelAt(c.x, c.y);
        levelID = level ? level->levelID : -1;
    }
    // Closed entrances live in the garden-wide grid, balls and the like in the grid of the level
    // that owns the cell, and in the dream also in the ground's grid, so each has to be asked.
    if (w.entities && w.entities->at(c.x, c.y, EntityType::entrance_closed)) {
        node.visited = true;
    } else if (Level* owner = levelID >= 0 ? w.levelByID(levelID) : nullptr;
               owner && owner->entities && owner->entities->at(c.x, c.y, BLOCKING_IN_LEVEL)) {
        node.visited = true;
    } else if (w.dream && w.fakeLevel && w.fakeLevel->entities &&
               w.fakeLevel->entities->at(c.x, c.y, BLOCKING_IN_LEVEL)) {
        node.visited = true;
    }
    // Once everything is completed in the dream, the cell right of the left arch half counts as
    // blocked: no route runs through it, but a search with stopAdjacent can still end beside it.
    if (w.dream && w.allCompleted && w.fakeLevel && w.fakeLevel->entities && w.allCompleted()) {
        auto t = w.fakeLevel->entities->at(c.x - 1, c.y, EntityType::topiary);
        if (t && t->getAssetName() == std::optional<std::string>("TopiaryArchLeft")) node.visited = true;
    }
    node.checkedEmpty = true;
}

// Positive when a has the lower key: keys 5 for a and 7 for b give 2.
int32_t PathFinding::byDistanceToTarget(const Node& a, const Node& b) {
    return (b.distance + b.distanceToTarget + b.weight) - (a.distance + a.distanceToTarget + a.weight);
}

// An A* search from the player's cell. Without stopAdjacent it succeeds only by closing the target
// itself. With it, arriving next to a blocked target is enough, while a free target is still
// walked onto. It fails when the open list runs dry, and the marks it leaves are what unreachable
// reads afterwards.
bool PathFinding::reachable(int32_t x, int32_t y, const RouteWorld& world, const Overrides* overrides,
                            bool stopAdjacent, bool preferDirections) {
    openingSteps(world);
    currentOverrides = overrides;
    expansions = 0;
    auto start = getNode(world.playerX, world.playerY);
    target = getNode(x, y);
    targetX = x;
    targetY = y;
    if (!stopAdjacent) {
        // A blocked target is refused before anything is expanded. The test uses the wrapped cell,
        // as targetAtRequest is not set yet.
        checkEmptiness(*target, overrides);
        if (target->visited) return false;
    }
    // Starting with found already true switches off the arrival test in addAdjacent, which is
    // meaningful only for stopAdjacent.
    found = !stopAdjacent;
    targetAtRequest = true;
    open.clear();
    lastSeq = 0;

    // The start is expanded without an emptiness check, so something sharing the player's cell
    // does not stop the search. If the start is SOLID it already counts as visited, nothing is
    // queued, and the answer is false.
    Node* current = start.get();
    for (;;) {
        if (!current->visited) {
            current->visited = true;
            ++expansions;
            if (onClose) onClose(*current);
            if (current == target.get()) return true;
            expand(*current, preferDirections);
            if (stopAdjacent && found) return true;
        }
        // Entries left behind by a newer entry of the same node, or by its closing, are passed over.
        current = nullptr;
        while (!open.empty()) {
            std::pop_heap(open.begin(), open.end(), Later());
            Entry e = open.back();
            open.pop_back();
            // Only the entry carrying the node's latest seq is current. A node queued with seq 4
            // and again with seq 9 is taken at 9, and the entry with 4 is dropped when it
            // surfaces.
            if (e.seq == e.node->seq && !e.node->visited) {
                current = e.node;
                break;
            }
        }
        if (!current) return false;
    }
}

// Without preferences the directions go in fixed order at equal weight. With them, the direction
// kept in firstDir gets weight 0 and the others 1, so among equally long ways the search leans
// towards it; the shuffled order settles the remaining ties.
void PathFinding::expand(Node& node, bool preferDirections) {
    if (!preferDirections) {
        for (int32_t d = 0; d < 4; ++d)
            addAdjacent(node, d, 0);
        return;
    }
    directions =
        directionsList[static_cast<size_t>(Random::int_(static_cast<int32_t>(directionsList.size())))];
    const int32_t first = node.firstDir;
    if (first != -1) addAdjacent(node, first, 0);
    for (int32_t d : directions)
        if (d != first) addAdjacent(node, d, 1);
}

// Handles one neighbour in a fixed sequence: is it blocked, does it complete the search, may it be
// entered from here, and only then its distance and place in the open list. The arrival test has
// to come before the visited test, because a blocked target counts as visited.
void PathFinding::addAdjacent(Node& n, int32_t direction, int32_t weight) {
    const int32_t dx = DX[direction];
    const int32_t dy = DY[direction];
    const int32_t ax = n.x + dx;
    const int32_t ay = n.y + dy;
    Node& a = *nodeAt(ax, ay);
    checkEmptiness(a, currentOverrides);

    // ax and ay are not wrapped, so a target just outside the rectangle matches too: a request for
    // x = 20 is met from column 19.
    if (!found && ax == targetX && ay == targetY) {
        bool reached;
        // Standing beside a bench is good enough only when neither side can be sat on from;
        // otherwise the search goes on to reach the bench itself. Another bench is not accepted as
        // the place to stand.
        if (target->bench) {
            Node* left = nodeAt(targetX - 1, targetY);
            Node* right = nodeAt(targetX + 1, targetY);
            checkEmptiness(*left, currentOverrides);
            checkEmptiness(*right, currentOverrides);
            const bool leftShut = !target->sittableFromLeft || left->visited;
            const bool rightShut = !target->sittableFromRight || right->visited;
            reached = leftShut && rightShut && !n.bench;
        } else {
            reached = a.visited;
        }
        if (reached) {
            found = true;
            // Many cells share SOLID, so the way back cannot be stored on it; reachedFrom keeps it
            // for findRoute.
            if (&a == SOLID.get())
                reachedFrom = &n;
            else
                a.from = &n;
            return;
        }
    }
    if (a.visited) return;

    if (a.bench) {
        // Coming from the left means moving right, hence dx 1 with sittableFromLeft. Vertical
        // steps onto a bench are refused.
        if (!((dx == 1 && a.sittableFromLeft) || (dx == -1 && a.sittableFromRight))) return;
    } else if (n.bench) {
        if (dy != 0) return;
        // A bench can be left only if the player is on it now, so it can start or end a route but
        // not lie in the middle of one.
        if (n.x != overworld.playerX || n.y != overworld.playerY) return;
        const std::string_view anim = overworld.playerAnimation;
        // A seated or snoozing player whose animation name ends in "left" gets no step to the
        // left, and likewise for "right".
        if (startsWith(anim, "sit") || startsWith(anim, "snooz")) {
            if (dx == -1 && endsWith(anim, "left")) return;
            if (dx == 1 && endsWith(anim, "right")) return;
        }
    }

    // Distance 0 means not reached yet. The start has 0 as well, but it is already visited and
    // does not come this far.
    if (a.distance == 0 || a.distance > n.distance + 1) {
        a.distance = n.distance + 1;
        a.from = &n;
    }
    // Weight and seq are renewed even when the distance did not improve. The node is queued again,
    // which makes its earlier entry stale.
    a.weight = weight;
    const Cell c = cellOf(a);
    a.distanceToTarget = std::abs(targetX - c.x) + std::abs(targetY - c.y);
    a.seq = ++lastSeq;
    // The key is steps so far plus remaining distance plus weight: 3 steps, a target 2 columns and
    // 1 row away and weight 1 give 3 + 3 + 1 = 7.
    open.push_back({a.distance + a.distanceToTarget + a.weight, a.seq, &a});
    std::push_heap(open.begin(), open.end(), Later());
}

// Follows the from links back from the end and then reverses, so the route begins with the start
// cell. On the way each predecessor gets the direction it was left by in firstDir.
PathFinding::Route PathFinding::reconstructPath(const std::shared_ptr<Node>& node) {
    Route route;
    Node* current = node.get();
    std::shared_ptr<Node> held = node;
    while (current) {
        route.push_back(held);
        Node* p = current->from;
        if (p) {
            // A predecessor at x = 5 leading to x = 4 was left towards the left, so it gets 0. A
            // step across the world's seam, such as 19 to 0, matches none of the four tests and
            // leaves firstDir as it was.
            if (p->x == current->x + 1)
                p->firstDir = 0;
            else if (current->x - p->x == 1)
                p->firstDir = 1;
            else if (p->y == current->y + 1)
                p->firstDir = 2;
            else if (current->y - p->y == 1)
                p->firstDir = 3;
            // Held separately from the raw pointer so that the route shares ownership of each node
            // it lists.
            held = p->shared_from_this();
        }
        current = p;
    }
    std::reverse(route.begin(), route.end());
    return route;
}

// Searches with stopAdjacent and preferred directions, so a route also exists to a blocked cell
// that can be walked up to; that cell is then the last entry. nullopt means not even a neighbour
// could be reached.
std::optional<PathFinding::Route> PathFinding::findRoute(int32_t x, int32_t y, const RouteWorld& world,
                                                         const Overrides* overrides) {
    if (!reachable(x, y, world, overrides, true, true)) return std::nullopt;
    if (target->x == x && target->y == y && target != SOLID) return reconstructPath(target);
    // The cell as asked (a permanently blocked cell, or one just outside the rectangle) ends the
    // route as a node of its own, so no cached node takes coordinates that are not its own.
    auto end = std::make_shared<Node>(*target);
    end->x = x;
    end->y = y;
    end->stamp = 0;
    if (target == SOLID) {
        end->visited = true;
        // SOLID carries no way back of its own, so the copy is linked to the cell from which the
        // search arrived.
        end->from = reachedFrom;
    }
    return reconstructPath(end);
}

// Answers from the marks of the last operation and does not search. Cells which that operation
// found blocked are marked visited too, so they count as reached here; SOLID does not.
bool PathFinding::unreachable(int32_t x, int32_t y) {
    if (!nodeCache && overworld.tilesWide <= 0) return true;
    // Looking a node up must not reset what the last search left on it.
    auto node = getNode(x, y);
    return node == SOLID || !node->visited;
}

// Gives the direction number from one cell to a neighbour, including across the seam: with offsetX
// 0 and tilesWide 20, going from x = 0 to 19 is a step left. Cells that are not neighbours,
// diagonal ones among them, give -1.
int32_t PathFinding::stepDirection(const Node& from, const Node& to) {
    const RouteWorld& w = overworld;
    const int32_t lastX = w.offsetX + w.tilesWide - 1;
    const int32_t lastY = w.offsetY + w.tilesHigh - 1;
    if (from.y == to.y) {
        if (to.x == from.x - 1) return 0;
        if (to.x == from.x + 1) return 1;
        // In a world one column wide the first and last column coincide, and without the size test
        // a cell would count as its own neighbour.
        if (w.tilesWide > 1 && from.x == w.offsetX && to.x == lastX) return 0;
        if (w.tilesWide > 1 && from.x == lastX && to.x == w.offsetX) return 1;
    }
    if (from.x == to.x) {
        if (to.y == from.y - 1) return 2;
        if (to.y == from.y + 1) return 3;
        if (w.tilesHigh > 1 && from.y == w.offsetY && to.y == lastY) return 2;
        if (w.tilesHigh > 1 && from.y == lastY && to.y == w.offsetY) return 3;
    }
    return -1;
}

// A flood fill over the ground's floor with an explicit stack. Doors selects at compile time
// whether closed entrances are collected or the bounds of the floor are measured; only the
// matching output pointer is used, so the other may be null.
template <bool Doors>
void PathFinding::fill(const Entity& entity, const RouteWorld& world,
                       std::vector<std::shared_ptr<Entity>>* doors, platform::Rectangle* park) {
    openingSteps(world);
    const RouteWorld& w = overworld;
    std::unordered_set<const Entity*> listed;
    std::vector<Node*> stack;
    std::shared_ptr<Node> own;
    Node* start = nodeAt(entity.x, entity.y);
    if (start == SOLID.get()) {
        // The fill still starts from the entity's own cell, not from wherever SOLID stands.
        if (w.tilesWide <= 0 || w.tilesHigh <= 0) return;
        // A temporary node outside the cache carries the wrapped coordinates. own keeps it alive
        // while the stack holds its raw pointer.
        own = std::make_shared<Node>(static_cast<int32_t>(wrap(entity.x, w.offsetX, w.tilesWide)),
                                     static_cast<int32_t>(wrap(entity.y, w.offsetY, w.tilesHigh)));
        own->stamp = epoch;
        start = own.get();
    }
    stack.push_back(start);
    Entities* ground = w.fakeLevel ? w.fakeLevel->entities.get() : nullptr;
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if constexpr (Doors) {
            // A cell can come off the stack more than once; its door is listed the first time only.
            auto door = w.entities ? w.entities->at(n->x, n->y, EntityType::entrance_closed) : nullptr;
            if (door && listed.insert(door.get()).second) doors->push_back(door);
        }
        // Cells without ground floor form the border: they have been looked at for a door but are
        // not spread from. They are not marked visited either, which is why the same door can come
        // up again from another side.
        if (!ground || !ground->at(n->x, n->y, EntityType::floor)) continue;
        if constexpr (!Doors) {
            const double x = n->x;
            const double y = n->y;
            // Width 0 means that no cell has been taken in yet. Starting with (3, 4) gives a 1 by
            // 1 rectangle; adding (5, 4) moves the right edge to 6, as each cell covers one whole
            // unit.
            if (park->width == 0) {
                park->setTo(x, y, 1, 1);
            } else {
                if (park->left() > x)
                    park->setLeft(x);
                else if (x + 1 > park->right())
                    park->setRight(x + 1);
                if (park->top() > y)
                    park->setTop(y);
                else if (y + 1 > park->bottom())
                    park->setBottom(y + 1);
            }
        }
        // Marked when popped, not when pushed, so a cell may wait on the stack twice. The second
        // pass finds its neighbours dealt with and changes nothing in the result, and SOLID, being
        // visited, is not pushed.
        n->visited = true;
        for (int32_t d = 0; d < 4; ++d) {
            Node* next = nodeAt(n->x + DX[d], n->y + DY[d]);
            if (!next->visited) stack.push_back(next);
        }
    }
}

std::vector<std::shared_ptr<Entity>> PathFinding::findNearbyClosedDoors(const Entity& entity,
                                                                        const RouteWorld& world) {
    std::vector<std::shared_ptr<Entity>> doors;
    fill<true>(entity, world, &doors, nullptr);
    return doors;
}

// If the entity does not stand on ground floor, the result keeps its width of 0.
platform::Rectangle PathFinding::findNearbyPark(const Entity& entity, const RouteWorld& world) {
    platform::Rectangle park(0, 0, 0, 0);
    fill<false>(entity, world, nullptr, &park);
    return park;
}

// The overloads taking an Overworld build a RouteWorld for the call. The temporary need not
// outlive it, because openingSteps copies it into the overworld member.
bool PathFinding::reachable(int32_t x, int32_t y, Overworld& world, const Overrides* overrides,
                            bool stopAdjacent, bool preferDirections) {
    return reachable(x, y, RouteWorld::of(world), overrides, stopAdjacent, preferDirections);
}

std::optional<PathFinding::Route> PathFinding::findRoute(int32_t x, int32_t y, Overworld& world,
                                                         const Overrides* overrides) {
    return findRoute(x, y, RouteWorld::of(world), overrides);
}

std::vector<std::shared_ptr<Entity>> PathFinding::findNearbyClosedDoors(const Entity& entity,
                                                                        Overworld& world) {
    return findNearbyClosedDoors(entity, RouteWorld::of(world));
}

platform::Rectangle PathFinding::findNearbyPark(const Entity& entity, Overworld& world) {
    return findNearbyPark(entity, RouteWorld::of(world));
}
