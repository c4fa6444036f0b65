// Conversions of directions to and from steps, key codes, text and animation names, and turning.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/Direction.h"

class DirectionTools {
  public:
    DirectionTools() = delete;

    static std::optional<Direction> fromXY(int32_t x, int32_t y);
    static Direction opposite(Direction d);
    static Direction clockwise(Direction d);
    static Direction counterClockwise(Direction d);
    // d and its two perpendiculars in index order (every direction but the opposite); all four for none.
    static std::vector<Direction> withPerpendiculars(std::optional<Direction> d);
    static bool isHorizontal(Direction d) { return d == Direction::Left || d == Direction::Right; }
    static bool isVertical(Direction d) { return !isHorizontal(d); }
    // Arrow key codes: Left 37, Up 38, Right 39, Down 40.
    static int32_t toKey(Direction d);
    static std::string toOrientation(Direction d) { return isHorizontal(d) ? "horizontal" : "vertical"; }
    static int32_t toX(Direction d);
    static int32_t toY(Direction d);
    // True when `keyDown` reports the arrow key or, failing that, the letter key (A, D, W, S).
    static bool isKeyDown(Direction d, const std::function<bool(int32_t)>& keyDown);
    // The direction word at the end of an animation name ("walk_left").
    static std::optional<Direction> fromAnimation(const std::string& name);
    // Arrow codes and the letter codes 65 (A), 68 (D), 87 (W), 83 (S).
    static std::optional<Direction> fromKey(int32_t code);
    static std::optional<Direction> fromString(const std::string& s);
    static std::string toString(Direction d);
    static std::string toString(std::optional<Direction> d) { return d ? toString(*d) : "null"; }
};
