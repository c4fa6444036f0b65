// A 2-D point or vector in display coordinates (x to the right, y down), with the few vector
// helpers the display list and the game use.
#pragma once

#include <cmath>

namespace platform {

struct Point {
    double x = 0.0;
    double y = 0.0;

    Point() = default;
    Point(double x_, double y_) : x(x_), y(y_) {}

    double length() const { return std::hypot(x, y); }
    Point add(const Point& o) const { return {x + o.x, y + o.y}; }
    Point subtract(const Point& o) const { return {x - o.x, y - o.y}; }
    void offset(double dx, double dy) {
        x += dx;
        y += dy;
    }
    void setTo(double x_, double y_) {
        x = x_;
        y = y_;
    }
    // Scales the vector to the given length; a zero vector stays zero.
    void normalize(double thickness) {
        double len = length();
        if (len > 0.0) {
            x *= thickness / len;
            y *= thickness / len;
        }
    }
    Point clone() const { return *this; }
    bool equals(const Point& o) const { return x == o.x && y == o.y; }
    bool operator==(const Point& o) const = default;

    static double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }
    // f = 1 gives a, f = 0 gives b (the framework's argument order).
    static Point interpolate(const Point& a, const Point& b, double f) {
        return {b.x + (a.x - b.x) * f, b.y + (a.y - b.y) * f};
    }
    static Point polar(double len, double angle) { return {len * std::cos(angle), len * std::sin(angle)}; }
};

} // namespace platform
