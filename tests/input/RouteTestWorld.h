// A lone garden drawn as text for the route search and fill tests: one level, the ground around it,
// and the search's view of it. Each character is one tile:
//   ' ' nothing        '.' ground floor    '#' hedge on ground   'd' closed entrance on ground
//   ',' level floor    'o' ball in level   'S' snowman in level  'D' closed entrance in level
//   'x' level floor with ground floor under it too
//   '<' '>' 'B' bench on ground, sittable from the left, right, both
//   'P' the player on ground             '@' the player on level floor
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../support/StubSheets.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/PathFinding.h"
#include "overworld/RouteWorld.h"

class RouteTestWorld {
  public:
    static constexpr int32_t benchFromLeft = 0x42000001;
    static constexpr int32_t benchFromRight = 0x41000001;
    static constexpr int32_t benchBoth = 0x43000001;

    Entities grid;
    std::shared_ptr<Level> ground;
    std::shared_ptr<Level> level;
    RouteWorld::NodeCache cache;
    RouteWorld view;

    explicit RouteTestWorld(const std::vector<std::string>& rows, int32_t offsetX = 0, int32_t offsetY = 0,
                            bool dream = false) {
        stubsheets::install();
        ground = std::make_shared<Level>(-1, 0, &grid, nullptr, offsetX, offsetY);
        level = std::make_shared<Level>(-1, 0, &grid, nullptr, offsetX, offsetY);
        level->levelID = 0;
        view.entities = &grid;
        view.fakeLevel = ground.get();
        view.levels = {level.get()};
        view.offsetX = offsetX;
        view.offsetY = offsetY;
        view.tilesHigh = static_cast<int32_t>(rows.size());
        view.dream = dream;
        view.nodeCache = &cache;
        for (size_t r = 0; r < rows.size(); ++r) {
            view.tilesWide = std::max<int32_t>(view.tilesWide, static_cast<int32_t>(rows[r].size()));
            for (size_t c = 0; c < rows[r].size(); ++c)
                place(rows[r][c], offsetX + static_cast<int32_t>(c), offsetY + static_cast<int32_t>(r));
        }
    }

    std::shared_ptr<Entity> add(Level& owner, int32_t type, int32_t x, int32_t y) {
        auto e = std::make_shared<Entity>(type, nullptr, x, y);
        owner.entities->add(e);
        return e;
    }

    void place(char c, int32_t x, int32_t y) {
        switch (c) {
        case '.':
        case 'P':
        case '#':
        case 'd':
        case '<':
        case '>':
        case 'B':
            add(*ground, EntityType::grass, x, y);
            break;
        case ',':
        case 'o':
        case 'S':
        case 'D':
        case '@':
            add(*level, EntityType::snow, x, y);
            break;
        case 'x':
            add(*level, EntityType::snow, x, y);
            add(*ground, EntityType::grass, x, y);
            break;
        default:
            break;
        }
        switch (c) {
        case '#':
            add(*ground, EntityType::hedge, x, y);
            break;
        case 'd':
            add(*ground, EntityType::entrance_horizontal_closed, x, y);
            break;
        case 'D':
            add(*level, EntityType::entrance_horizontal_closed, x, y);
            break;
        case 'o':
            add(*level, EntityType::small, x, y);
            break;
        case 'S':
            add(*level, EntityType::dizedur, x, y);
            break;
        case '<':
            add(*ground, benchFromLeft, x, y);
            break;
        case '>':
            add(*ground, benchFromRight, x, y);
            break;
        case 'B':
            add(*ground, benchBoth, x, y);
            break;
        case 'P':
        case '@':
            view.playerX = x;
            view.playerY = y;
            break;
        default:
            break;
        }
    }

    // The coordinates of a route, for comparing.
    static std::vector<std::pair<int32_t, int32_t>> cells(const PathFinding::Route& route) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const auto& n : route)
            out.emplace_back(n->x, n->y);
        return out;
    }
};
