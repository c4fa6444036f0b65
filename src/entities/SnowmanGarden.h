// What snowman records need of the garden as a whole: the records that share a dream tile may stand
// in different rooms. The garden hands itself over with Dizedur::setGarden.
#pragma once

#include <vector>

class EntityRoom;

class SnowmanGarden {
  public:
    // The garden's rooms in layout order, absent ones left out.
    virtual std::vector<EntityRoom*> gardenRooms() = 0;

  protected:
    ~SnowmanGarden() = default;
};
