// Exact search for a shortest move string that completes a level, counting every step.
#pragma once

#include "Puzzle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace solver {

struct Result {
    bool solvable = false;
    bool gaveUp = false; // the state limit was reached before the search ran out
    std::string moves;   // one shortest solution, "L", "R", "U", "D" per step
    std::uint64_t states = 0;
    double seconds = 0;
};

struct Options {
    Rules rules = Rules::Garden;
    int dreamGoal = -1; // snowmen to build in the dream; -1 = a third of the balls
    std::uint64_t maxStates = 40'000'000;
    bool everyStep = false; // search one step at a time instead of push by push (slower; a cross-check)
    bool plain = false;     // over whole positions and Level::step: slow, the reference for the fast form
    // Garden only: solved once every ball is in a snowman standing on a tile that touches a side of its
    // room's rectangle; the dream's copies of such snowmen can stand close to another room's copies.
    bool snowmenByWalls = false;
    // Garden only: solved once every ball is in a snowman and the snowmen stand on exactly these cells
    // (row-major indices); empty = anywhere.
    std::vector<int> snowmenAt = {};
};

Result solve(const Level& level, const Options& options);

// Every set of cells (row-major indices, ascending) on which the level's snowmen can stand once it is
// solved under the garden's rules: where a player may choose to build them. The search runs to its
// end (or to the options' state limit: `gaveUp` in the result then says the list may be short).
struct SnowmanCells {
    std::vector<std::vector<int>> sets;
    Result search; // states visited; gaveUp when the limit stopped it
};
SnowmanCells snowmanCells(const Level& level, const Options& options);

// Plays moves from the level's start; false at the first step that changes nothing.
bool replay(const Level& level, const std::string& moves, Rules rules, Position& out);

} // namespace solver
