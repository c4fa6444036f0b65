// The fast form of both searches: the same positions, visited in the same order, packed into small
// keys over the level's walkable cells, with neighbour tables and a flat hash set.
#pragma once

#include "Search.h"

namespace solver {

// Fills the result and returns true, or returns false (leaving the result alone) when the level's
// positions do not fit the packed keys; the plain search then does the work.
bool solvePacked(const Level& level, const Options& options, Result& result);

} // namespace solver
