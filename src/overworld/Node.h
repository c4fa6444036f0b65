// One cell of the route search: where it is and what it is for good (bench sides, owning level,
// the direction of the last route through it), plus what the current search knows of it.
#pragma once

#include <cstdint>
#include <memory>

class Node : public std::enable_shared_from_this<Node> {
  public:
    int32_t x = 0;
    int32_t y = 0;
    // Steps from the start of the current search; 0 until the search reaches the node.
    int32_t distance = 0;
    int32_t distanceToTarget = 0;
    // Closed by the search, or found blocked.
    bool visited = false;
    Node* from = nullptr;
    // Direction index (0 left, 1 right, 2 up, 3 down) towards the next node of the last route built
    // through this node; -1 for none. Kept across searches so a new route can follow an old one.
    int32_t firstDir = -1;
    // Level owning the cell; -1 when not looked up yet or when no level owns it.
    int32_t levelID = -1;
    // The owning level has been looked up. Levels keep their floor for the world's lifetime, so a
    // cell outside every level is not looked up again on every search.
    bool levelKnown = false;
    bool checkedEmpty = false;
    bool bench = false;
    bool sittableFromLeft = false;
    bool sittableFromRight = false;
    // 1 when the step that last queued the node left the direction of an earlier route.
    int32_t weight = 0;

    // Which operation last reset the per-search fields (they are reset on first touch, not all at
    // once), and the number of the node's newest entry in the search's queue.
    uint32_t stamp = 0;
    uint32_t seq = 0;

    Node(int32_t x, int32_t y) : x(x), y(y) {}

    // Back to what a new search expects; the cell, its classification, levelID and firstDir stay.
    void reset() {
        distance = 0;
        distanceToTarget = 0;
        weight = 0;
        visited = false;
        checkedEmpty = false;
        from = nullptr;
    }
};
