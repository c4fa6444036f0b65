// The dream as the player meets it after the garden, written as one level text for the dream rules:
// the rooms a night layout includes, the copies of their garden snowmen as large balls.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace solver {

struct SnowmanCell {
    int level = 0;
    int x = 0; // tiles within the level
    int y = 0;
};

// Where each level's garden solution ("index<TAB>name<TAB>length<TAB>moves" lines) leaves its
// snowmen; throws std::runtime_error when a solution does not play.
std::vector<SnowmanCell> snowmenAfter(const std::vector<std::string>& levelTexts,
                                      const std::string& solutions);

struct DreamPlan {
    bool firstDream = true;                 // only rooms of group 1
    std::pair<int, int> player{0, 0};       // the bench the player fell asleep on, in world tiles
    std::vector<std::pair<int, int>> walls; // world tiles that stop the player and balls (benches, statue)
    int margin = 2;                         // free rows and columns kept around the rooms
    // When set, only these world tiles (left, top, right, bottom, inclusive) are searched: the dream
    // is larger than the solver's positions can hold. A player outside walks in freely to the
    // nearest tile of the window, since nothing in the dream stops a walk but what `walls` names.
    bool windowed = false;
    int window[4] = {0, 0, 0, 0};
};

struct ComposedDream {
    std::string text; // a level text: "Dream" header, then the grid closed by a hedge border
    int originX = 0;  // the world tile of the grid's top-left cell
    int originY = 0;
    int copies = 0;                  // copies inside the grid
    std::pair<int, int> entry{0, 0}; // the world tile the player starts the search from
};

// Throws std::runtime_error on a layout it cannot read.
ComposedDream composeDream(const std::vector<std::string>& levelTexts, const std::string& layout,
                           const std::vector<SnowmanCell>& snowmen, const DreamPlan& plan);

} // namespace solver
