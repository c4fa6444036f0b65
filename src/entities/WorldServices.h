// What entities and snowman records need from the levels and worlds above them. Level play and the
// garden fill these in at start-up; a hook left empty does nothing (a lone entity in a test rests
// without them).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Dizedur;
class Entities;
class Entity;
class Level;

class WorldServices {
  public:
    WorldServices() = delete;

    // The level starts the player's idle chain facing the direction word ("left" ...).
    static inline std::function<void(Level& level, const std::string& direction)> playerIdle;
    // The level's snowman record for the tile, assigning a free one when none is (never null).
    static inline std::function<std::shared_ptr<Dizedur>(Level& level, int32_t x, int32_t y)> getDizedurAt;
    // The butterfly's own resting behaviour.
    static inline std::function<void(Entity& butterfly)> butterflyIdle;
    // The garden's levels in layout order (absent entries left out).
    static inline std::function<std::vector<Level*>()> gardenLevels;
    // The grid of the garden's own entities outside its levels, for a level of that garden.
    static inline std::function<Entities*(Level& level)> gardenGrid;
    // Writes the level's snowman records to the saved progress.
    static inline std::function<void(Level& level)> saveSnowmen;

    // Forgets every hook (tests).
    static void reset() {
        playerIdle = nullptr;
        getDizedurAt = nullptr;
        butterflyIdle = nullptr;
        gardenLevels = nullptr;
        gardenGrid = nullptr;
        saveSnowmen = nullptr;
    }
};
