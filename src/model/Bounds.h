// A half-open integer rectangle: it covers x up to but not including x + width, likewise in y.
#pragma once

class Bounds {
  public:
    Bounds(int x_ = 0, int y_ = 0, int width_ = 0, int height_ = 0)
        : x(x_), y(y_), width(width_), height(height_) {}

    int x;
    int y;
    int width;
    int height;

    int left() const { return x; }
    int top() const { return y; }
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    Bounds clone() const { return *this; }
    bool operator==(const Bounds&) const = default;
};
