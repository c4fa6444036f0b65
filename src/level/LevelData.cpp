// Reading, checking, measuring and building level texts.
#include "level/LevelData.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "entities/Dizedur.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "model/EntityType.h"
#include "model/TextLines.h"
#include "platform/Error.h"
#include "platform/Log.h"

std::vector<std::string> LevelData::levels;
std::vector<int32_t> LevelData::levelGroup;

namespace {

bool startsWithDigit(const std::string& line) {
    return !line.empty() && line[0] >= '0' && line[0] <= '9';
}

// The number the line's leading decimal digits spell ("0x5" is group 0, not hex), wrapped to 32 bits.
int32_t leadingDigits(const std::string& line) {
    uint32_t value = 0;
    for (size_t i = 0; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(line[i] - '0');
    return static_cast<int32_t>(value);
}

// Grid characters, upper case, and the entities each adds to its cell, in order.
const std::vector<int32_t>& legend(char c) {
    static const std::vector<int32_t> nothing;
    static const std::vector<int32_t> grass{EntityType::grass};
    static const std::vector<int32_t> snow{EntityType::snow};
    static const std::vector<int32_t> hedge{EntityType::dirt, EntityType::hedge};
    static const std::vector<int32_t> spawnOnSnow{EntityType::snow, EntityType::playerspawn};
    static const std::vector<int32_t> spawnOnGrass{EntityType::grass, EntityType::playerspawn};
    static const std::vector<int32_t> ball1{EntityType::small, EntityType::grass};
    static const std::vector<int32_t> ball2{EntityType::medium, EntityType::grass};
    static const std::vector<int32_t> ball3{EntityType::small, EntityType::medium, EntityType::grass};
    static const std::vector<int32_t> ball4{EntityType::large, EntityType::grass};
    static const std::vector<int32_t> ball5{EntityType::small, EntityType::large, EntityType::grass};
    static const std::vector<int32_t> ball6{EntityType::medium, EntityType::large, EntityType::grass};
    switch (c) {
    case '\'':
    case '-':
        return grass;
    case '.':
        return snow;
    case '#':
        return hedge;
    case 'P':
        return spawnOnSnow;
    case 'Q':
        return spawnOnGrass;
    case '1':
        return ball1;
    case '2':
        return ball2;
    case '3':
        return ball3;
    case '4':
        return ball4;
    case '5':
        return ball5;
    case '6':
        return ball6;
    default:
        return nothing;
    }
}

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// A space marks a cell that does not belong to the level; every other character of a grid row is read
// by the legend.
bool isGridCharacter(char c) {
    return c == ' ' || !legend(upper(c)).empty();
}

// The first five of `items` joined by commas, and ", ..." when there are more.
std::string firstFive(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size() && i < 5; ++i)
        text += (i ? ", " : "") + items[i];
    if (items.size() > 5) text += ", ...";
    return text;
}

std::string describe(char c) {
    if (std::isprint(static_cast<unsigned char>(c))) return std::string("'") + c + "'";
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    return code;
}

// Index of the first grid row among the lines of a level text.
size_t gridStart(const std::vector<std::string>& lines) {
    return lines.size() > 2 && startsWithDigit(lines[2]) ? 3 : 2;
}

} // namespace

void LevelData::reset() {
    levels.clear();
    levelGroup.clear();
}

// A level's cells cost 4.4 KB each in a room of grass and up to 9.0 KB in a room of ball pairs (one
// to three entities with their sprite views and animations, and the room's own grid cell; measured
// in the game on a room of 200 by 200, see LayoutFile.cpp). MOST_LEVEL_CELLS (16 384, a room of 128
// by 128) so holds one room in at most about 150 MB; the shipped rooms have at most 81 cells. The
// layout bounds the cells of all placed rooms together (LayoutFile::MOST_ROOM_CELLS).
std::string LevelData::checkLevel(const std::string& text, int32_t index, const std::string& where) {
    if (text.empty()) return "";
    const std::string level = "level " + std::to_string(index) + " (" + where + ")";
    std::vector<std::string> lines = TextLines::split(text, "\n");
    const size_t start = gridStart(lines);
    // A level text always has its name, its snowmen and at least one grid row; the game writes no
    // level texts, and the pack holds no other level but the empty one of a blank line too many (kept
    // above). A text that stops before its grid is not a room: a cut or damaged file.
    if (lines.size() <= start) throw platform::Error("Malformed " + level + ": it has no grid rows");
    // Every cell of the first row's width times the rows is made, in the level's grid and as one to
    // three entities (see MOST_LEVEL_CELLS); a room far larger than any puzzle is a mistyped or
    // damaged file, refused before anything is made rather than ending in an allocation failure.
    const int64_t width = static_cast<int64_t>(lines[start].size());
    const int64_t height = static_cast<int64_t>(lines.size() - start);
    if (width * height > MOST_LEVEL_CELLS)
        throw platform::Error("Malformed " + level + ": its grid is " + std::to_string(width) + " by " +
                              std::to_string(height) + " cells, more than the " +
                              std::to_string(MOST_LEVEL_CELLS) + " a level can hold");

    // The rest is read as written; what the reading leaves out is told, once for the level.
    std::vector<std::string> notes;
    // A ball-first grid row in the third line is taken for the group line, and the grid starts below.
    if (start == 3) {
        const std::string& third = lines[2];
        const bool digitsOnly =
            std::all_of(third.begin(), third.end(), [](char c) { return c >= '0' && c <= '9'; });
        const bool gridLike = std::all_of(third.begin(), third.end(), isGridCharacter);
        if (gridLike && !digitsOnly)
            notes.push_back("line 3 \"" + third + "\" is read as the group line (group " +
                            std::to_string(leadingDigits(third)) + "), not as a grid row");
    }
    size_t outside = 0, beyond = 0;
    std::string seen;
    std::vector<std::string> longRows;
    for (size_t r = start; r < lines.size(); ++r) {
        const std::string& row = lines[r];
        for (size_t c = 0; c < row.size(); ++c) {
            const char ch = row[c];
            if (static_cast<int64_t>(c) >= width) {
                if (TextLines::isBlank(ch)) continue;
                ++beyond;
                const std::string rowNumber = std::to_string(r - start + 1);
                if (longRows.empty() || longRows.back() != rowNumber) longRows.push_back(rowNumber);
            } else if (!isGridCharacter(ch)) {
                ++outside;
                if (seen.find(ch) == std::string::npos) seen += ch;
            }
        }
    }
    if (outside) {
        std::vector<std::string> described;
        for (char ch : seen)
            described.push_back(describe(ch));
        const std::string which = firstFive(described);
        notes.push_back(std::to_string(outside) +
                        (outside > 1 ? " characters outside the legend (" + which + ") leave their cells"
                                     : " character outside the legend (" + which + ") leaves its cell") +
                        " outside the level");
    }
    if (beyond) {
        notes.push_back(std::to_string(beyond) + (beyond > 1 ? " characters" : " character") +
                        " past the first row's " + std::to_string(width) + " cells (grid row" +
                        (longRows.size() > 1 ? "s " : " ") + firstFive(longRows) +
                        (beyond > 1 ? ") are" : ") is") + " ignored");
    }
    if (notes.empty()) return "";
    std::string line = "Level " + std::to_string(index) + " (" + where + "): ";
    for (size_t i = 0; i < notes.size(); ++i)
        line += (i ? "; " : "") + notes[i];
    return line;
}

void LevelData::loadLevelsFromText(const std::string& text, const std::string& source) {
    std::vector<std::string> found;
    std::vector<int32_t> groups;
    std::vector<std::string> notes;
    int lineNumber = 1;
    for (const std::string& block : TextLines::split(text, "\n\n")) {
        // The level's first line, past the blank lines its trim takes.
        size_t lead = 0;
        while (lead < block.size() && TextLines::isBlank(block[lead]))
            ++lead;
        const int firstLine =
            lineNumber + static_cast<int>(std::count(block.begin(), block.begin() + lead, '\n'));
        lineNumber += static_cast<int>(std::count(block.begin(), block.end(), '\n')) + 2;
        std::string level = TextLines::trim(block);
        const std::string note = checkLevel(level, static_cast<int32_t>(levels.size() + found.size()),
                                            source + " line " + std::to_string(firstLine));
        if (!note.empty()) notes.push_back(note);
        std::vector<std::string> lines = TextLines::split(level, "\n");
        int32_t group = 0;
        if (lines.size() > 2 && startsWithDigit(lines[2])) group = leadingDigits(lines[2]);
        found.push_back(std::move(level));
        groups.push_back(group);
    }
    levels.insert(levels.end(), found.begin(), found.end());
    levelGroup.insert(levelGroup.end(), groups.begin(), groups.end());
    for (const std::string& note : notes)
        platform::log(note);
}

int32_t LevelData::getLevelWidth(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= levels.size() ||
        levels[static_cast<size_t>(index)].empty())
        return 0;
    // The first grid row sets the width: later rows may have lost their trailing outside cells.
    std::vector<std::string> lines = TextLines::split(levels[static_cast<size_t>(index)], "\n");
    const size_t start = gridStart(lines);
    return start < lines.size() ? static_cast<int32_t>(lines[start].size()) : 0;
}

int32_t LevelData::getLevelHeight(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= levels.size() ||
        levels[static_cast<size_t>(index)].empty())
        return 0;
    std::vector<std::string> lines = TextLines::split(levels[static_cast<size_t>(index)], "\n");
    return std::max<int32_t>(0, static_cast<int32_t>(lines.size()) - static_cast<int32_t>(gridStart(lines)));
}

int32_t LevelData::getMinLevelWidth() {
    int32_t least = 99999;
    for (size_t i = 0; i < levels.size(); ++i)
        if (!levels[i].empty()) least = std::min(least, getLevelWidth(static_cast<int32_t>(i)));
    return least;
}

int32_t LevelData::getMinLevelHeight() {
    int32_t least = 99999;
    for (size_t i = 0; i < levels.size(); ++i)
        if (!levels[i].empty()) least = std::min(least, getLevelHeight(static_cast<int32_t>(i)));
    return least;
}

LayoutFile LevelData::readLayout(const std::string& text, const std::string& source) {
    LayoutFile layout = LayoutFile::read(text);
    layout.checkSize(
        source,
        [](size_t index) {
            if (levels.empty()) return std::pair<int32_t, int32_t>{0, 0};
            const auto which = static_cast<int32_t>(index % levels.size());
            return std::pair{getLevelWidth(which), getLevelHeight(which)};
        },
        [](const LayoutFile::Entity& e) {
            // The cells the entity is listed in, as the grid lists it: its footprint and its picture.
            const Entity::Cells cells = Entity::cellsOf(Entity::assetNameOf(e.type, e.x, e.y));
            return Bounds(0, 0, cells.width, cells.height).unionWith(*cells.bounds);
        });
    return layout;
}

void LevelData::loadLevel(int32_t index, int32_t rotation, Level& level) {
    if (levels.empty()) throw platform::Error("No level texts are loaded");
    const auto count = static_cast<int64_t>(levels.size());
    const auto which = static_cast<size_t>(((index % count) + count) % count);
    fromPuzzleScript(levels[which], rotation, level);
}

void LevelData::fromPuzzleScript(const std::string& text, int32_t rotation, Level& level) {
    const int32_t turn = ((rotation % 4) + 4) % 4;
    std::vector<std::string> lines = TextLines::split(text, "\n");
    level.name = lines[0];
    if (!text.empty()) {
        std::vector<std::string> names;
        for (const std::string& piece : TextLines::split(level.name, ","))
            for (const std::string& name : TextLines::split(piece, "&"))
                names.push_back(TextLines::trim(name));
        size_t nextName = 0;
        const std::string descriptors = lines.size() > 1 ? lines[1] : "";
        for (const std::string& descriptor : TextLines::split(descriptors, ",")) {
            std::vector<std::string> parts = TextLines::split(TextLines::trim(descriptor), " ");
            std::string name = nextName < names.size() ? names[nextName++] : "";
            level.snowmen.push_back(
                std::make_shared<Dizedur>(parts[0], parts.size() > 1 ? parts[1] : "", std::move(name)));
        }
    }

    const size_t start = gridStart(lines);
    const int32_t h = lines.size() > start && !text.empty() ? static_cast<int32_t>(lines.size() - start) : 0;
    const int32_t w = h > 0 ? static_cast<int32_t>(lines[start].size()) : 0;
    const bool odd = turn % 2 == 1;
    level.tilesWide = odd ? h : w;
    level.tilesHigh = odd ? w : h;
    level.entities->resize(level.offsetX, level.offsetY, level.offsetX + level.tilesWide,
                           level.offsetY + level.tilesHigh);

    for (int32_t x = 0; x < w; ++x) {
        for (int32_t y = 0; y < h; ++y) {
            const std::string& row = lines[start + static_cast<size_t>(y)];
            if (static_cast<size_t>(x) >= row.size()) continue;
            int32_t cx = x, cy = y;
            switch (turn) {
            case 1:
                cx = h - 1 - y;
                cy = x;
                break;
            case 2:
                cx = w - 1 - x;
                cy = h - 1 - y;
                break;
            case 3:
                cx = y;
                cy = w - 1 - x;
                break;
            default:
                break;
            }
            for (int32_t type : legend(upper(row[static_cast<size_t>(x)])))
                add(type, cx, cy, level);
        }
    }

    const int32_t W = level.tilesWide;
    const int32_t H = level.tilesHigh;
    for (const auto& entity : level.entities->array) {
        entity->doIdle();
        const int32_t base = (entity->x - level.offsetX) + (entity->y - level.offsetY) * W + 2;
        if (entity->type < 0)
            entity->id = base;
        else if (entity->type == EntityType::small)
            entity->id = base + W * H;
        else if (entity->type == EntityType::medium)
            entity->id = base + 2 * W * H;
        else if (entity->type == EntityType::large)
            entity->id = base + 3 * W * H;
    }
}

std::shared_ptr<Entity> LevelData::add(int32_t type, int32_t x, int32_t y, Level& level) {
    x += level.offsetX;
    y += level.offsetY;
    if (Cell* cell = level.entities->cell(x, y)) cell->inside = true;
    Entities* world = level.entities->parent;
    if (world && !level.arranger) {
        if (const Cell* worldCell = world->cell(x, y); worldCell && worldCell->overwrite) return nullptr;
        if (type == EntityType::hedge && world->at(x, y, 0x7FFF0000)) return nullptr;
        if (type < 0 && world->at(x, y, EntityType::floor)) return nullptr;
    }
    auto entity = std::make_shared<Entity>(type, level.update, x, y);
    level.entities->add(entity);
    if (type == EntityType::playerspawn) {
        level.spawnX = x;
        level.spawnY = y;
    }
    return entity;
}

namespace {

class LoadedTextSizes final : public LevelTextSizes {
  public:
    int count() const override { return static_cast<int>(LevelData::levels.size()); }
    int width(int index) const override { return LevelData::getLevelWidth(index); }
    int height(int index) const override { return LevelData::getLevelHeight(index); }
};

} // namespace

const LevelTextSizes& LevelData::textSizes() {
    static const LoadedTextSizes sizes;
    return sizes;
}
