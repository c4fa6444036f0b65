// The solver's solutions file: one line per level, tab-separated index, name, move count (negative
// when unsolved) and moves as letters L, U, R, D. Read by the replay tool, the benchmarks and tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Solution {
    int index = 0;
    std::string name;
    std::string moves;
};

class SolutionFile {
  public:
    SolutionFile() = delete;

    // The solved levels of the text, in file order; unsolved and blank lines are left out.
    static std::vector<Solution> read(const std::string& text);
    // The arrow key code of a move letter; throws "not a move: X" for any other letter.
    static int32_t keyCode(char move);
};
