// Building a level: its grid, its entities from the level text and its first undo step.
#include "level/Level.h"

#include "model/LevelData.h"

Level::Level(int32_t levelID, int32_t rotation, Entities* worldGrid, SignalThing* update, int32_t offsetX,
             int32_t offsetY, LevelArranger* arranger)
    : arranger(arranger), levelID(levelID), offsetX(offsetX), offsetY(offsetY), update(update) {
    name = "LEVEL " + std::to_string(levelID + 1);
    entities = std::make_shared<Entities>(this, worldGrid);
    if (levelID >= 0) LevelData::loadLevel(levelID, rotation, *this);
    history = std::make_unique<History>(entities.get());
}
