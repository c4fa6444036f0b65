// Direction conversions.
#include "model/DirectionTools.h"

// Every function here is static and works from its arguments alone. Reading a step, key code, word
// or animation name can fail, and then the answer is nullopt; a conversion that starts from a
// Direction has a result for all four values, the last one being the return after the switch.
// fromXY accepts only the four unit steps that toX and toY produce, so (0, 0), a diagonal or a
// longer step such as (2, 0) gives nullopt.
std::optional<Direction> DirectionTools::fromXY(int32_t x, int32_t y) {
    if (x == -1 && y == 0) return Direction::Left;
    if (x == 1 && y == 0) return Direction::Right;
    if (x == 0 && y == -1) return Direction::Up;
    if (x == 0 && y == 1) return Direction::Down;
    return std::nullopt;
}

// Down leaves the switch and takes the final return. withPerpendiculars relies on this to find the
// one direction it drops.
Direction DirectionTools::opposite(Direction d) {
    switch (d) {
    case Direction::Left:
        return Direction::Right;
    case Direction::Right:
        return Direction::Left;
    case Direction::Up:
        return Direction::Down;
    case Direction::Down:
        break;
    }
    return Direction::Up;
}

// The cycle is Left, Up, Right, Down and back to Left, which is clockwise on screen because y
// grows downwards.
Direction DirectionTools::clockwise(Direction d) {
    switch (d) {
    case Direction::Left:
        return Direction::Up;
    case Direction::Up:
        return Direction::Right;
    case Direction::Right:
        return Direction::Down;
    case Direction::Down:
        break;
    }
    return Direction::Left;
}

// Runs the cycle of clockwise backwards, so one undoes the other; a change to either must be
// mirrored.
Direction DirectionTools::counterClockwise(Direction d) {
    switch (d) {
    case Direction::Left:
        return Direction::Down;
    case Direction::Down:
        return Direction::Right;
    case Direction::Right:
        return Direction::Up;
    case Direction::Up:
        break;
    }
    return Direction::Left;
}

std::vector<Direction> DirectionTools::withPerpendiculars(std::optional<Direction> d) {
    std::vector<Direction> result;
    for (Direction each : {Direction::Left, Direction::Right, Direction::Up, Direction::Down})
        if (!d || each != opposite(*d)) result.push_back(each);
    return result;
}

int32_t DirectionTools::toKey(Direction d) {
    switch (d) {
    case Direction::Left:
        return 37;
    case Direction::Right:
        return 39;
    case Direction::Up:
        return 38;
    case Direction::Down:
        break;
    }
    return 40;
}

// For any direction exactly one of toX and toY is non-zero, so together they make a step of one
// tile.
int32_t DirectionTools::toX(Direction d) {
    if (d == Direction::Left) return -1;
    return d == Direction::Right ? 1 : 0;
}

int32_t DirectionTools::toY(Direction d) {
    if (d == Direction::Up) return -1;
    return d == Direction::Down ? 1 : 0;
}

bool DirectionTools::isKeyDown(Direction d, const std::function<bool(int32_t)>& keyDown) {
    int32_t letter = 0;
    switch (d) {
    case Direction::Left:
        letter = 65;
        break;
    case Direction::Right:
        letter = 68;
        break;
    case Direction::Up:
        letter = 87;
        break;
    case Direction::Down:
        letter = 83;
        break;
    }
    // The arrow key is asked first, and the letter is only asked when that answer is false, so the
    // callback runs once or twice.
    return keyDown(toKey(d)) || keyDown(letter);
}

std::optional<Direction> DirectionTools::fromAnimation(const std::string& name) {
    auto endsWith = [&](const std::string& ending) {
        // The length check must come first: for "up" against "right" the unsigned 2 - 5 would wrap
        // round, and compare would throw for a position past the end.
        return name.size() >= ending.size() &&
               name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
    };
    // None of the four words ends with another, so the order of these tests does not matter. Case
    // counts, and no separator is needed before the word.
    if (endsWith("left")) return Direction::Left;
    if (endsWith("right")) return Direction::Right;
    if (endsWith("up")) return Direction::Up;
    if (endsWith("down")) return Direction::Down;
    return std::nullopt;
}

// Two codes share each direction, so a letter does not survive the round trip: 65 gives Left, and
// toKey turns that into 37.
std::optional<Direction> DirectionTools::fromKey(int32_t code) {
    switch (code) {
    case 37:
    case 65:
        return Direction::Left;
    case 39:
    case 68:
        return Direction::Right;
    case 38:
    case 87:
        return Direction::Up;
    case 40:
    case 83:
        return Direction::Down;
    default:
        return std::nullopt;
    }
}

// Only the exact lower-case words match. The "null" that toString writes for an unset direction
// therefore reads back as nullopt.
std::optional<Direction> DirectionTools::fromString(const std::string& s) {
    if (s == "left") return Direction::Left;
    if (s == "right") return Direction::Right;
    if (s == "up") return Direction::Up;
    if (s == "down") return Direction::Down;
    return std::nullopt;
}

std::string DirectionTools::toString(Direction d) {
    switch (d) {
    case Direction::Left:
        return "left";
    case Direction::Right:
        return "right";
    case Direction::Up:
        return "up";
    case Direction::Down:
        break;
    }
    return "down";
}
