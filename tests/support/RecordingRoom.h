// A stand-in for the room an entity's grid belongs to, and for the garden of such rooms: it answers
// with what the test puts in it and notes what the entities ask of it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entities/Dizedur.h"
#include "entities/EntityRoom.h"
#include "entities/SnowmanGarden.h"
#include "model/Entities.h"

namespace testsupport {

class RecordingRoom : public EntityRoom {
  public:
    std::shared_ptr<Entity> player;
    bool holdsPlayer = false;
    std::vector<std::shared_ptr<Dizedur>> snowmen;
    Entities* grid = nullptr;
    // What the room was asked to do.
    std::vector<std::string> idles;
    int saves = 0;
    // Answers snowmanAt; the tile asked for is noted in the record.
    std::shared_ptr<Dizedur> record;

    virtual ~RecordingRoom() = default;

    void idlePlayer(const std::string& direction) override { idles.push_back(direction); }
    std::shared_ptr<Dizedur> snowmanAt(int32_t x, int32_t y) override {
        if (record) {
            record->assigned = true;
            record->x = x;
            record->y = y;
        }
        return record;
    }
    std::shared_ptr<Entity> worldPlayer() override { return player; }
    bool holdsWorldPlayer() override { return holdsPlayer; }
    std::vector<std::shared_ptr<Dizedur>>& snowmanRecords() override { return snowmen; }
    Entities* worldGrid() override { return grid; }
    void saveSnowmanRecords() override { ++saves; }
};

// Rooms in layout order; a null entry stands for an absent room.
class RecordingGarden : public SnowmanGarden {
  public:
    std::vector<EntityRoom*> rooms;

    virtual ~RecordingGarden() = default;

    std::vector<EntityRoom*> gardenRooms() override {
        std::vector<EntityRoom*> out;
        for (EntityRoom* room : rooms)
            if (room) out.push_back(room);
        return out;
    }
};

} // namespace testsupport
