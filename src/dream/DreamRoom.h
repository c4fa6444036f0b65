// A dream world of one room: a level text laid out under the dream's rules (its balls where the text
// puts them, the player on its spawn, its hedges kept as walls), with no dream layout pass. Used to
// check the dream's move rule against level texts (the replay tool and tests).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dream/DreamWorld.h"

class DreamRoom : public DreamWorld {
  public:
    // The room is the level text of this index in the loaded level texts, placed at (0, 0).
    explicit DreamRoom(int32_t levelIndex = 0) : levelIndex(levelIndex) {}
    static std::shared_ptr<DreamRoom> create(int32_t levelIndex = 0);

    void load() override;
    void loadLayout(const std::string& text) override;
    // The snowmen built in the room.
    int32_t countSnowmen() const;

    int32_t levelIndex = 0;
};
