// One puzzle room: a rectangle of world tiles with its own grid (listed in its world's grid too), its
// snowman records and its undo history.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entities/Dizedur.h"
#include "model/Entities.h"
#include "model/History.h"

class LevelArranger;
class Overworld;
class SignalThing;

class Level {
  public:
    std::unique_ptr<History> history;
    Overworld* overworld = nullptr;
    // The layout editor, when the level is open in it; its levels are never refused by the world grid.
    LevelArranger* arranger = nullptr;
    // Index of the level text; -1 for a world's own ground.
    int32_t levelID = -1;
    std::shared_ptr<Entities> entities;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t tilesWide = 0;
    int32_t tilesHigh = 0;
    int32_t spawnX = 0;
    int32_t spawnY = 0;
    std::string name;
    std::vector<std::shared_ptr<Dizedur>> snowmen;
    std::optional<int32_t> resetX;
    std::optional<int32_t> resetY;
    // The owning world's (or editor's) per-frame signal, handed to every entity the level makes.
    SignalThing* update = nullptr;

    // Builds the level's grid under `worldGrid` (none for a level without a world), fills it from the
    // level text when levelID >= 0, then starts the history with that layout.
    Level(int32_t levelID, int32_t rotation, Entities* worldGrid, SignalThing* update, int32_t offsetX,
          int32_t offsetY, LevelArranger* arranger = nullptr);
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
};
