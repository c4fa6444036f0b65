// The level texts: one block per puzzle room with its snowmen, an optional group line and a character
// grid. Kept as text at start-up, measured without building, and built into a level's grid on demand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/LayoutFile.h"
#include "storage/LevelTextSizes.h"

class Entity;
class Level;

class LevelData {
  public:
    LevelData() = delete;

    // The trimmed text of every level, in file order; the index is the level number.
    static std::vector<std::string> levels;
    // Each level's group (0 without a group line).
    static std::vector<int32_t> levelGroup;

    // The most cells a level's grid may hold: the first grid row's width times the grid rows. (Set from
    // what a cell costs; see LevelData.cpp.)
    static constexpr int64_t MOST_LEVEL_CELLS = 1 << 14;

    // Appends every level of the text of asset "levels" (`source` names it in messages). Characters
    // outside the legend leave their cells outside the level, characters past the first row's width
    // are ignored and a third line starting with a digit is the group line, even when it was meant as
    // a ball-first grid row: one log line per level tells what was left out. A level that cannot be a
    // room (no grid rows, or more cells than MOST_LEVEL_CELLS) raises platform::Error naming its
    // number, the file and its line, and then nothing is appended. An empty block (a blank line too
    // many) is kept as an empty level so the numbering stays as written.
    static void loadLevelsFromText(const std::string& text, const std::string& source = "levels");
    // Checks one trimmed level text, numbered `index` and found at `where`: raises platform::Error for
    // a text that cannot be a room, and answers the log line telling what its reading leaves out
    // (empty when nothing).
    static std::string checkLevel(const std::string& text, int32_t index, const std::string& where);

    // Width of the first grid row (as the level is built) and number of grid rows, before rotation; 0
    // for an empty level or a number that names no level.
    static int32_t getLevelWidth(int32_t index);
    static int32_t getLevelHeight(int32_t index);
    // The smallest size over the non-empty levels, 99999 when there is none.
    static int32_t getMinLevelWidth();
    static int32_t getMinLevelHeight();

    // Builds level `index` (modulo the number of levels) into `level`.
    static void loadLevel(int32_t index, int32_t rotation, Level& level);
    // Builds one level text, turned by `rotation` quarter turns clockwise, into `level`.
    static void fromPuzzleScript(const std::string& text, int32_t rotation, Level& level);
    // Adds one entity at level cell (x, y); nothing when the world grid keeps its own there.
    static std::shared_ptr<Entity> add(int32_t type, int32_t x, int32_t y, Level& level);

    // Reads a layout text and checks that the garden it lays out can be held (LayoutFile::checkSize,
    // measuring the rooms by these texts, the text of an index past the last taken modulo their number,
    // as a level is built): every reader of a layout that builds grids from it reads it here. `source`
    // names the file in the error.
    static LayoutFile readLayout(const std::string& text, const std::string& source = "layout");

    // The level texts as the progress record asks for them (Progress::useLevelTexts): the live
    // list, so texts loaded later are counted.
    static const LevelTextSizes& textSizes();

    // Forgets every level (for tests).
    static void reset();
};
