// One snowman of a level: the name and look the level text gives it, and where it was built.
#pragma once

#include <cstdint>
#include <string>

class Dizedur {
  public:
    std::string name;
    std::string head;
    std::string body;
    // Given to a snowman the player built, at (x, y).
    bool assigned = false;
    int32_t x = -1;
    int32_t y = -1;
    bool hugged = false;
    bool inDream = false;
    int32_t dreamX = 0;
    int32_t dreamY = 0;

    Dizedur(std::string head = "", std::string body = "", std::string name = "", int32_t x = -1,
            int32_t y = -1)
        : name(std::move(name)), head(std::move(head)), body(std::move(body)), x(x), y(y) {}
};
