// Draws a garden layout as a text map, so a person sees at a glance where the rooms, paths, fences,
// entrances, gates and features lie.
//
//   layoutmap LAYOUT LEVELS [ASSETLIST [ASSETSIZES]]
//
// Rooms show their level text (hedge '#', snow '.', grass '\'', balls 1-6, spawn P/Q); the garden's
// own cells show: ':' ground, 'H' hedge, '=' '|' closed entrances (in a top/bottom or a left/right
// border), 'G' gate, 'B' bench, 'S' statue, 'T' topiary, '!' sign, 'f' fir, 't' tree, 'p' plant,
// 'b' bird bath, 'd' bird table, 'w' watering can, 'g' garden table, 'O' telescope, 's' sandpit,
// 'h' hedge kind, 'o' any other obstacle.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "level/LevelData.h"
#include "model/EntityType.h"
#include "model/LayoutFile.h"
#include "platform/Error.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw platform::Error("Cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

char obstacleMark(int32_t type) {
    if (type & EntityType::sittable) return 'B';
    if (type & EntityType::statue) return 'S';
    if (type & EntityType::topiary) return 'T';
    if (type & EntityType::sign) return '!';
    auto name = EntityType::assetNames.find(type);
    if (name == EntityType::assetNames.end()) return 'o';
    const std::string& asset = name->second;
    const std::pair<const char*, char> marks[] = {
        {"Fir", 'f'},       {"Tree", 't'},        {"PottedPlant", 'p'}, {"BirdBath", 'b'},
        {"BirdTable", 'd'}, {"WateringCan", 'w'}, {"GardenTable", 'g'}, {"Telescope", 'O'},
        {"Sandpit", 's'},   {"Hedge", 'h'},       {"Topiary", 'T'},     {"Statue", 'S'},
    };
    for (const auto& [prefix, mark] : marks)
        if (asset.rfind(prefix, 0) == 0) return mark;
    return 'o';
}

char mark(int32_t type) {
    if (type == EntityType::hedge) return 'H';
    if (type == EntityType::exit) return 'G';
    if (type == EntityType::entrance_horizontal_closed || type == EntityType::entrance_horizontal_open)
        return '=';
    if (type == EntityType::entrance_vertical_closed || type == EntityType::entrance_vertical_open)
        return '|';
    if (type & EntityType::obstacle) return obstacleMark(type);
    if (type < 0) return ':';
    return '?';
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: layoutmap LAYOUT LEVELS [ASSETLIST [ASSETSIZES]]\n";
        return 2;
    }
    try {
        EntityType::initFromText(argc > 4 ? readFile(argv[4]) : "", argc > 3 ? readFile(argv[3]) : "");
        LevelData::loadLevelsFromText(readFile(argv[2]));
        LayoutFile layout = LayoutFile::read(readFile(argv[1]));

        std::map<std::pair<int32_t, int32_t>, char> cells;
        for (size_t i = 0; i < layout.levels.size(); ++i) {
            if (!layout.levels[i] || i >= LevelData::levels.size()) continue;
            std::istringstream text(LevelData::levels[i]);
            std::string line;
            std::vector<std::string> lines;
            while (std::getline(text, line))
                lines.push_back(line);
            size_t start =
                lines.size() > 2 && !lines[2].empty() && lines[2][0] >= '0' && lines[2][0] <= '9' ? 3 : 2;
            for (size_t r = start; r < lines.size(); ++r)
                for (size_t c = 0; c < lines[r].size(); ++c)
                    if (lines[r][c] != ' ')
                        cells[{layout.levels[i]->x + static_cast<int32_t>(c),
                               layout.levels[i]->y + static_cast<int32_t>(r - start)}] = lines[r][c];
        }
        // Floors first, so what stands on them shows.
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& e : layout.entities) {
                if ((e.type < 0) != (pass == 0)) continue;
                const bool sized = EntityType::assetNames.contains(e.type);
                const std::string asset = sized ? EntityType::assetNames.at(e.type) : "";
                const int32_t w =
                    sized && EntityType::widths.contains(asset) ? EntityType::widths.at(asset) : 1;
                const int32_t h =
                    sized && EntityType::heights.contains(asset) ? EntityType::heights.at(asset) : 1;
                for (int32_t i = 0; i < w; ++i)
                    for (int32_t j = 0; j < h; ++j)
                        cells[{e.x + i, e.y + j}] = mark(e.type);
            }
        }
        if (cells.empty()) return 0;
        int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
        for (const auto& [cell, c] : cells) {
            minX = std::min(minX, cell.first);
            maxX = std::max(maxX, cell.first);
            minY = std::min(minY, cell.second);
            maxY = std::max(maxY, cell.second);
        }
        std::cout << "x " << minX << " to " << maxX << ", y " << minY << " to " << maxY << "\n";
        for (int32_t y = minY; y <= maxY; ++y) {
            std::string row;
            for (int32_t x = minX; x <= maxX; ++x) {
                auto found = cells.find({x, y});
                row += found == cells.end() ? ' ' : found->second;
            }
            row.erase(row.find_last_not_of(' ') + 1);
            std::printf("%5d %s\n", y, row.c_str());
        }
    } catch (const platform::Error& e) {
        std::cerr << "Error : " << e.what() << "\n";
        return 1;
    }
    return 0;
}
