// Route search over a world's grid of cached nodes (best-first, benches entered only from a sittable
// side, a search that may stop next to a blocked target, routes that follow earlier ones), and the
// two flood fills over the world's own floor: closed entrances nearby, and the patch of floor around.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/Random.h"
#include "overworld/Node.h"
#include "overworld/RouteOverride.h"
#include "overworld/RouteWorld.h"
#include "platform/geom/Rectangle.h"

class Entity;
class Overworld;

// Working state is process-wide; operations run one at a time on the main thread, never nested.
class PathFinding {
  public:
    using Route = std::vector<std::shared_ptr<Node>>;
    using Overrides = std::vector<RouteOverride>;

    PathFinding() = delete;

    static inline bool inited = false;
    static inline RouteWorld::NodeCache* nodeCache = nullptr;
    // The world of the last operation.
    static inline RouteWorld overworld;
    static inline std::shared_ptr<Node> target;
    static inline bool found = false;
    // Stands for every permanently blocked cell; always closed, never reset, never moved.
    static inline std::shared_ptr<Node> SOLID;
    static inline std::array<int32_t, 4> directions{0, 1, 2, 3};
    // The 24 orders of the four directions, in lexicographic order.
    static const std::vector<std::array<int32_t, 4>> directionsList;

    // The cell the last search asked for, as asked (not wrapped). Once the search is under way its
    // target stands there: a request one step outside the rectangle is looked at, and estimated,
    // where it was asked for, although its node is the wrapped cell's (which keeps its own cell).
    static inline int32_t targetX = 0;
    static inline int32_t targetY = 0;
    // Nodes the last search closed (tests and benchmarks read it).
    static inline uint64_t expansions = 0;
    // Optional (a test seam): called with each node the search closes, in order; unset in the game.
    static inline std::function<void(const Node&)> onClose;

    static void init();
    // The node of a cell of the current world, wrapped into its rectangle, classified and cached on
    // first use; SOLID for a permanently blocked cell.
    static std::shared_ptr<Node> getNode(int32_t x, int32_t y);
    // Decides once per search whether a walkable node is blocked right now.
    static void checkEmptiness(Node& node, const Overrides* overrides);
    static bool setToOverride(Node& node, const Overrides* overrides);

    // Can the player (or the world's start cell) walk to (x, y)? With stopAdjacent, reaching a
    // blocked target's neighbour counts; preferDirections follows earlier routes.
    static bool reachable(int32_t x, int32_t y, const RouteWorld& world, const Overrides* overrides,
                          bool stopAdjacent = false, bool preferDirections = false);
    static bool reachable(int32_t x, int32_t y, Overworld& world, const Overrides* overrides,
                          bool stopAdjacent = false, bool preferDirections = false);
    // The route from the start cell to (x, y), or nothing. Its last node carries (x, y) as asked.
    static std::optional<Route> findRoute(int32_t x, int32_t y, const RouteWorld& world,
                                          const Overrides* overrides);
    static std::optional<Route> findRoute(int32_t x, int32_t y, Overworld& world, const Overrides* overrides);
    static Route reconstructPath(const std::shared_ptr<Node>& node);
    static int32_t byDistanceToTarget(const Node& a, const Node& b);
    // What the last search left: true for SOLID or a node it did not close.
    static bool unreachable(int32_t x, int32_t y);
    template <class T> static void shuffle(std::vector<T>& array);

    // The direction index of one route step, also across the wrap edge of the last operation's
    // world; -1 when the two nodes are not neighbours.
    static int32_t stepDirection(const Node& from, const Node& to);

    // Closed entrances on the patch of the world's own floor around the entity, or next to it, each
    // listed once, in the order found.
    static std::vector<std::shared_ptr<Entity>> findNearbyClosedDoors(const Entity& entity,
                                                                      const RouteWorld& world);
    static std::vector<std::shared_ptr<Entity>> findNearbyClosedDoors(const Entity& entity, Overworld& world);
    // The bounding rectangle, in tiles, of that patch; (0, 0, 0, 0) when the entity has no floor.
    static platform::Rectangle findNearbyPark(const Entity& entity, const RouteWorld& world);
    static platform::Rectangle findNearbyPark(const Entity& entity, Overworld& world);

    // Forgets the working state (tests).
    static void resetForTests();

  private:
    struct Entry {
        int32_t key;
        uint32_t seq;
        Node* node;
    };
    // Top of the heap: the lowest key, and among equal keys the newest entry.
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.key != b.key ? a.key > b.key : a.seq < b.seq;
        }
    };

    static inline uint32_t epoch = 0;
    static inline uint32_t lastSeq = 0;
    static inline std::vector<Entry> open;
    static inline const Overrides* currentOverrides = nullptr;
    // The target stands at (targetX, targetY) for the rest of the search (set after the target's
    // own emptiness test of a search that does not stop next to it).
    static inline bool targetAtRequest = false;
    // Cells asked for far outside the rectangle: each gets a node of its own for one operation.
    static inline std::map<std::pair<int64_t, int64_t>, std::shared_ptr<Node>> farNodes;
    // The neighbour of a permanently blocked target from which the search reached it.
    static inline Node* reachedFrom = nullptr;
    // The current cache as an array by key, so the search looks a cell up without hashing. Rebuilt
    // when the cache is another world's or holds entries the array does not know.
    static inline std::vector<Node*> dense;
    static inline const RouteWorld::NodeCache* denseOf = nullptr;
    static inline size_t denseCount = 0;

    static void openingSteps(const RouteWorld& world);
    // The cell a node stands for in the current search: its own, or for the target the request.
    struct Cell {
        int32_t x;
        int32_t y;
    };
    static Cell cellOf(const Node& node);
    static void touch(Node& node);
    static Node* nodeAt(int32_t x, int32_t y);
    static std::shared_ptr<Node> classify(int32_t x, int32_t y);
    static void expand(Node& node, bool preferDirections);
    static void addAdjacent(Node& node, int32_t direction, int32_t weight);
    template <bool Doors>
    static void fill(const Entity& entity, const RouteWorld& world,
                     std::vector<std::shared_ptr<Entity>>* doors, platform::Rectangle* park);
};

template <class T> void PathFinding::shuffle(std::vector<T>& array) {
    for (size_t i = array.size(); i-- > 1;) {
        auto j = static_cast<size_t>(Random::int_(static_cast<int32_t>(i + 1)));
        std::swap(array[i], array[j]);
    }
}
