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

// A space marks a cell that does not belong to the level; every other character must be in the legend.
bool isGridCharacter(char c) {
    return c == ' ' || !legend(upper(c)).empty();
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

void LevelData::validateLevel(const std::string& text, int32_t index) {
    if (text.empty()) return;
    auto fail = [&](const std::string& what) {
        throw platform::Error("Malformed level " + std::to_string(index) + ": " + what);
    };
    std::vector<std::string> lines = TextLines::split(text, "\n");
    size_t start = gridStart(lines);
    if (lines.size() <= start) fail("it has no grid rows");
    const std::string& first = lines[start];
    if (first.empty()) fail("grid row 1 is empty");
    for (size_t r = start; r < lines.size(); ++r) {
        const std::string& row = lines[r];
        const std::string rowName = "grid row " + std::to_string(r - start + 1);
        // A shorter row is a row whose trailing outside cells were trimmed away (the block's own trim
        // takes the spaces that end its last row, and editors strip them): its missing cells are
        // outside. Only a longer row has no place in the rectangle.
        if (row.size() > first.size())
            fail(rowName + " has " + std::to_string(row.size()) + " cells, more than the " +
                 std::to_string(first.size()) + " of the first row");
        for (char c : row)
            if (!isGridCharacter(c)) fail(rowName + " holds the unknown character " + describe(c));
    }
    // A third line that is really a grid row starting with a ball would be taken as the group line,
    // silently dropping that row.
    if (start == 3 && lines[2].size() == first.size() &&
        std::all_of(lines[2].begin(), lines[2].end(), isGridCharacter) &&
        !std::all_of(lines[2].begin(), lines[2].end(), [](char c) { return c >= '0' && c <= '9'; }))
        fail("line 3 is read as the group line but looks like a grid row; give the level a group line");
}

void LevelData::loadLevelsFromText(const std::string& text) {
    std::vector<std::string> found;
    std::vector<int32_t> groups;
    for (const std::string& block : TextLines::split(text, "\n\n")) {
        std::string level = TextLines::trim(block);
        validateLevel(level, static_cast<int32_t>(levels.size() + found.size()));
        std::vector<std::string> lines = TextLines::split(level, "\n");
        int32_t group = 0;
        if (lines.size() > 2 && startsWithDigit(lines[2])) group = leadingDigits(lines[2]);
        found.push_back(std::move(level));
        groups.push_back(group);
    }
    levels.insert(levels.end(), found.begin(), found.end());
    levelGroup.insert(levelGroup.end(), groups.begin(), groups.end());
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

LayoutFile LevelData::readLayout(const std::string& text) {
    LayoutFile layout = LayoutFile::read(text);
    layout.checkSpan([](size_t index) {
        if (levels.empty()) return std::pair<int32_t, int32_t>{0, 0};
        const auto which = static_cast<int32_t>(index % levels.size());
        return std::pair{getLevelWidth(which), getLevelHeight(which)};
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
