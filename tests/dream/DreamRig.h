// A dream room for tests: a level text laid out under the dream's rules on the built pack, with the
// readings of the room as maps (what stands on each tile, and which tiles are snow), of animation
// queues and of the sounds that played.
#pragma once

#include <memory>
#include <string>

#include "dream/DreamRoom.h"
#include "level/LevelRig.h"
#include "support/GardenRig.h"

namespace dreamrig {

using levelrig::chain;
using levelrig::joined;

struct Room {
    explicit Room(const std::string& grid, const std::string& snowmen = "bald buttons")
        : garden(levelrig::room(grid, snowmen)) {
        Progress::init();
        dream = DreamRoom::create();
        garden.world = dream;
    }

    DreamRoom& world() { return *dream; }
    Entity& player() { return *dream->player; }
    Entities& grid() { return *dream->entities; }

    // One step as the world's input handling takes it (the state it returns is the world's state).
    PlayerState walk(Direction d) {
        garden.sounds.clear();
        dream->state = dream->walk(d);
        return dream->state;
    }

    ::testing::AssertionResult settle() { return garden.settle(); }

    // One character a tile, rows top first: balls by the level-text digits (1 small, 2 medium,
    // 3 small on medium, 4 large, 5 small on large, 6 medium on large), 'D' a snowman, '#' a hedge,
    // the player 'P' on snow and 'Q' elsewhere, '.' snow, '\'' any other floor, ' ' nothing.
    std::string map() { return draw(false); }
    // Only the floors: '.' snow, '\'' any other floor, '#' a hedge.
    std::string floors() { return draw(true); }

    std::shared_ptr<Entity> snowAt(int32_t x, int32_t y) { return grid().at(x, y, EntityType::snow); }

    gardenrig::Garden garden;
    std::shared_ptr<DreamRoom> dream;

  private:
    std::string draw(bool floorsOnly) {
        std::string text;
        for (int32_t y = dream->minWorldY; y <= dream->maxWorldY; ++y) {
            if (!text.empty()) text += "\n";
            for (int32_t x = dream->minWorldX; x <= dream->maxWorldX; ++x)
                text += tile(x, y, floorsOnly);
        }
        return text;
    }

    char tile(int32_t x, int32_t y, bool floorsOnly) {
        bool s = false, m = false, lg = false, snowman = false, hedge = false, floor = false;
        const Cell* cell = grid().cell(x, y);
        if (cell) {
            for (const auto& e : cell->physical) {
                s |= e->type == EntityType::small;
                m |= e->type == EntityType::medium;
                lg |= e->type == EntityType::large;
                snowman |= e->type == EntityType::dizedur;
                hedge |= e->type == EntityType::hedge;
                floor |= EntityType::is(e->type, EntityType::floor);
            }
        }
        const bool snow = snowAt(x, y) != nullptr;
        if (hedge) return '#';
        if (!floorsOnly) {
            if (snowman) return 'D';
            if (s && m) return '3';
            if (s && lg) return '5';
            if (m && lg) return '6';
            if (s) return '1';
            if (m) return '2';
            if (lg) return '4';
            if (player().x == x && player().y == y) return snow ? 'P' : 'Q';
        }
        if (snow) return '.';
        return floor ? '\'' : ' ';
    }
};

} // namespace dreamrig
