// The dream's layout pass: the dream makes no rooms. It lays its own floors where the levels' hedges
// and the garden's obstacles stand, keeps the benches, topiaries and signs for later, and measures
// the world from the levels it includes.
#include <algorithm>
#include <cctype>

#include "dream/DreamWorld.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "level/LevelData.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "model/LayoutFile.h"
#include "model/TextLines.h"
#include "platform/Error.h"
#include "render/SpritesheetView.h"
#include "storage/Progress.h"

namespace {

// The grid rows of a level text: after the name and looks lines, and after the group line when the
// third line starts with a digit.
std::vector<std::string> gridRows(const std::string& text) {
    std::vector<std::string> lines = TextLines::split(text, "\n");
    size_t header = 2;
    if (lines.size() > 2 && !lines[2].empty() && std::isdigit(static_cast<unsigned char>(lines[2][0])))
        header = 3;
    if (lines.size() <= header) return {};
    return {lines.begin() + static_cast<std::ptrdiff_t>(header), lines.end()};
}

} // namespace

void DreamWorld::loadLayout(const std::string& text) {
    // Throws the format failures before anything is made.
    const LayoutFile layout = LevelData::readLayout(text, layoutName);
    Entities& grid = *fakeLevel->entities;
    const bool firstDream = Progress::canDream() && !Progress::wholeDreamOpen();

    auto lay = [&](int32_t type, int32_t x, int32_t y) {
        auto floor = std::make_shared<Entity>(type, update.get(), x, y);
        grid.add(floor);
        floor->doIdle();
        return floor;
    };

    // The levels: their hedges become blobs, their cells the world's extent.
    for (size_t i = 0; i < layout.levels.size(); ++i) {
        const auto& placement = layout.levels[i];
        if (!placement) {
            levels.push_back(nullptr);
            continue;
        }
        if (firstDream && !(i < LevelData::levelGroup.size() && LevelData::levelGroup[i] == 1)) continue;
        if (LevelData::levels.empty()) break;
        const std::vector<std::string> rows = gridRows(LevelData::levels[i % LevelData::levels.size()]);
        const auto width = static_cast<int32_t>(rows.empty() ? 0 : rows[0].size());
        const auto height = static_cast<int32_t>(rows.size());
        if (levelPositions.size() <= i) levelPositions.resize(i + 1);
        levelPositions[i] = platform::Point(placement->x, placement->y);
        for (int32_t col = 0; col < width; ++col) {
            for (int32_t row = 0; row < height; ++row) {
                const int32_t x = placement->x + col;
                const int32_t y = placement->y + row;
                const std::string& line = rows[static_cast<size_t>(row)];
                if (static_cast<size_t>(col) < line.size() && line[static_cast<size_t>(col)] == '#')
                    lay(EntityType::blobs, x, y);
                minWorldX = std::min(minWorldX, x);
                minWorldY = std::min(minWorldY, y);
                maxWorldX = std::max(maxWorldX, x);
                maxWorldY = std::max(maxWorldY, y);
            }
        }
    }
    // With no level the world has no extent to number its tiles from, to wrap at or to filter by.
    if (minWorldX > maxWorldX || minWorldY > maxWorldY) throw platform::Error("Layout places no level");

    offsetX = minWorldX - 30;
    offsetY = minWorldY - 20;
    tilesWide = maxWorldX - minWorldX + 60;
    tilesHigh = maxWorldY - minWorldY + 40;

    const auto named = [](const char* name) -> std::optional<int32_t> {
        auto found = EntityType::types.find(name);
        if (found == EntityType::types.end()) return std::nullopt;
        return found->second;
    };
    const std::optional<int32_t> statueSource = named("obstacle-34");
    const std::optional<int32_t> statueType = named("obstacle-33");

    for (const auto& line : layout.entities) {
        const int32_t type = line.type;
        const int32_t x = line.x;
        const int32_t y = line.y;
        if (firstDream && (x < minWorldX || x > maxWorldX || y < minWorldY || y > maxWorldY)) continue;
        std::string sheet;
        int32_t w = 1, h = 1;
        if (auto asset = EntityType::assetNames.find(type); asset != EntityType::assetNames.end()) {
            sheet = asset->second;
            auto wide = EntityType::widths.find(sheet);
            auto high = EntityType::heights.find(sheet);
            w = wide == EntityType::widths.end() ? 0 : wide->second;
            h = high == EntityType::heights.end() ? 0 : high->second;
        }
        // A garden obstacle is a floor in the dream: blobs for a hedge, sludge for anything else.
        if (type >= 0) {
            const bool hedge =
                type == EntityType::hedge || sheet == "HedgeA" || sheet == "HedgeB" || sheet == "HedgeC";
            for (int32_t i = 0; i < w; ++i) {
                for (int32_t j = 0; j < h; ++j) {
                    const Cell& cell = grid.allAt(x + i, y + j);
                    const std::vector<std::shared_ptr<Entity>> there = cell.physical;
                    for (const auto& e : there)
                        grid.remove(e);
                    lay(hedge ? EntityType::blobs : EntityType::sludge, x + i, y + j);
                }
            }
        }
        if (EntityType::is(type, EntityType::sittable)) {
            auto bench = std::make_shared<Entity>(type, update.get(), x, y);
            bench->doIdle();
            benches.push_back(bench);
        } else if (EntityType::is(type, EntityType::topiary)) {
            auto topiary = std::make_shared<Entity>(type, update.get(), x, y);
            topiary->play("dream");
            topiaries.push_back(topiary);
        } else if (statueSource && statueType && type == *statueSource) {
            auto statue = std::make_shared<Entity>(*statueType, update.get(), x, y);
            statue->still("dream_still");
            grid.add(statue);
        } else if (EntityType::is(type, EntityType::sign)) {
            auto sign = std::make_shared<Entity>(type, update.get(), x, y);
            sign->doIdle();
            // Without its obstacle flag a sign no longer blocks; a mask keeps a sign kind that never
            // had the flag intact.
            sign->set_type(type & ~EntityType::obstacle);
            sign->changed = false;
            grid.add(sign);
            signs.push_back(sign);
        }
    }

    if (Progress::canDream()) return;

    // The day layout's dream holds two decorations on sludge, when the pack names them.
    const std::pair<int32_t, int32_t> cells[] = {{-15, 27}, {-14, 27}, {-13, 27}};
    for (const auto& [cx, cy] : cells) {
        const std::vector<std::shared_ptr<Entity>> there = grid.allAt(cx, cy).physical;
        for (const auto& e : there)
            grid.remove(e);
    }
    std::vector<std::shared_ptr<Entity>> decorations;
    std::vector<std::shared_ptr<Entity>> floors;
    const std::pair<const char*, int32_t> pieces[] = {{"obstacle-24", -15}, {"obstacle-25", -13}};
    for (const auto& [name, px] : pieces) {
        if (auto kind = named(name)) {
            auto decoration = std::make_shared<Entity>(*kind, update.get(), px, 27);
            decoration->still("daydream");
            decorations.push_back(decoration);
        }
        floors.push_back(std::make_shared<Entity>(EntityType::sludge, update.get(), px, 27));
    }
    for (const auto& e : decorations)
        grid.add(e);
    for (const auto& e : floors)
        grid.add(e);
    for (const auto& e : floors)
        e->doIdle();
}
