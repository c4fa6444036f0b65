// Integer rectangle of tiles, half-open: (x, y, width, height) covers columns x .. x + width - 1 and
// rows y .. y + height - 1. Used for grid extents, view rectangles and the camera's tile area.
#pragma once

#include <cstdint>
#include <string>

class Bounds {
  public:
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    Bounds() = default;
    Bounds(int32_t x, int32_t y, int32_t width = 0, int32_t height = 0)
        : x(x), y(y), width(width), height(height) {}

    Bounds clone() const { return *this; }
    bool contains(int32_t tx, int32_t ty) const;
    bool containsBounds(const Bounds& other) const;
    // Enlarges this rectangle in place so it also covers the half-open span (left, top)-(right, bottom).
    void grow(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool intersects(const Bounds& other) const;
    static bool intersects1D(int32_t a1, int32_t a2, int32_t b1, int32_t b2);
    Bounds intersection(const Bounds& other) const;
    bool isEmpty() const { return width < 1 || height < 1; }
    Bounds unionWith(const Bounds& other) const;
    // The name the rest of the game knows it by; `union` itself is a keyword.
    Bounds union_(const Bounds& other) const { return unionWith(other); }

    int32_t get_left() const { return x; }
    int32_t get_top() const { return y; }
    int32_t get_right() const { return x + width; }
    int32_t get_bottom() const { return y + height; }
    // Each edge setter moves only its own edge; the opposite edge stays.
    int32_t set_left(int32_t v);
    int32_t set_top(int32_t v);
    int32_t set_right(int32_t v);
    int32_t set_bottom(int32_t v);

    std::string toString() const;

    bool operator==(const Bounds&) const = default;
};
