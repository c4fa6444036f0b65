// Level texts read into boards, and the two move rules (garden and dream) the solver searches.
// Written apart from the game's own level reader and move rule, so each checks the other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace solver {

// What a cell holds besides its floor. Stacks name the top ball first.
enum Content : std::uint8_t {
    Empty = 0,
    Small = 1,
    Medium = 2,
    Large = 3,
    SmallOnMedium = 4,
    SmallOnLarge = 5,
    MediumOnLarge = 6,
    Snowman = 7,
};

enum class Rules { Garden, Dream };

enum Floor : std::uint8_t { Void = 0, Wall = 1, Grass = 2, Snow = 3 };

struct Position {
    int player = -1;
    std::vector<std::uint8_t> contents; // one Content per cell
    std::vector<std::uint8_t> snow;     // one flag per cell: the floor is snow now
};

struct Level {
    std::string name;                                       // the whole first line
    std::vector<std::string> snowmanNames;                  // split at "," and "&", trimmed
    std::vector<std::pair<std::string, std::string>> looks; // head and body per descriptor
    int group = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> floors; // Floor per cell (the starting floor)
    Position start;

    int ballCount() const;
    bool isSolved(const Position& p, Rules rules, int dreamGoal) const;
    // Applies one step (0 left, 1 right, 2 up, 3 down); false when nothing changes.
    bool step(Position& p, int direction, Rules rules) const;
    // The grid as text, in the level texts' characters ("*" marks a snowman, "+" a ball the text
    // cannot write); the player shows as "P" on snow and "Q" elsewhere.
    std::string render(const Position& p) const;
};

// Splits a whole levels file into level texts the way the game does (blocks at one blank line).
std::vector<std::string> splitLevels(const std::string& file);
// Reads one level text; throws std::runtime_error on a text the solver cannot use.
Level parseLevel(const std::string& text);

char moveLetter(int direction);
int moveFromLetter(char c);

} // namespace solver
