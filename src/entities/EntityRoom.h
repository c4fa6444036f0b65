// What an entity needs of the room its grid belongs to, and of the world around that room. A level
// is such a room and hands itself to its grid; an entity on a grid without a room (the world's own
// grid, the editor's, a lone grid in a test) simply rests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Dizedur;
class Entities;
class Entity;

class EntityRoom {
  public:
    // Starts the player's idle chain facing the direction word ("left" ...).
    virtual void idlePlayer(const std::string& direction) = 0;
    // The room's snowman record for the tile, assigning a free one when none is (never null).
    virtual std::shared_ptr<Dizedur> snowmanAt(int32_t x, int32_t y) = 0;
    // The player of the room's world (null before there is one, or without a world).
    virtual std::shared_ptr<Entity> worldPlayer() = 0;
    // True while the player of the room's world is in this room or blocked at it.
    virtual bool holdsWorldPlayer() = 0;
    // The room's snowman records.
    virtual std::vector<std::shared_ptr<Dizedur>>& snowmanRecords() = 0;
    // The grid of the world's own entities outside its rooms (null without a world).
    virtual Entities* worldGrid() = 0;
    // Writes the room's snowman records to the saved progress.
    virtual void saveSnowmanRecords() = 0;

  protected:
    ~EntityRoom() = default;
};
