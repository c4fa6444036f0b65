// An axis-aligned rectangle of doubles (x, y = top-left corner). Edge setters keep the opposite
// edge where it is; a rectangle with width or height <= 0 is empty.
#pragma once

#include <algorithm>

#include "platform/geom/Point.h"

namespace platform {

struct Rectangle {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    Rectangle() = default;
    Rectangle(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    // Moving the left or top edge keeps the right or bottom edge in place.
    void setLeft(double v) {
        width -= v - x;
        x = v;
    }
    void setTop(double v) {
        height -= v - y;
        y = v;
    }
    void setRight(double v) { width = v - x; }
    void setBottom(double v) { height = v - y; }
    Point topLeft() const { return {x, y}; }
    Point bottomRight() const { return {right(), bottom()}; }
    Point size() const { return {width, height}; }

    bool isEmpty() const { return !(width > 0.0) || !(height > 0.0); }
    void setEmpty() { x = y = width = height = 0.0; }
    void setTo(double x_, double y_, double w, double h) {
        x = x_;
        y = y_;
        width = w;
        height = h;
    }
    Rectangle clone() const { return *this; }
    bool equals(const Rectangle& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator==(const Rectangle& o) const = default;

    // Left and top edges are inside, right and bottom edges are not.
    bool contains(double px, double py) const { return px >= x && py >= y && px < right() && py < bottom(); }
    bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
    // True when r lies wholly inside; an empty r is never contained.
    bool containsRect(const Rectangle& r) const {
        if (r.isEmpty()) return false;
        return r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom();
    }

    // The overlap, or an all-zero rectangle when the two share no area (touching edges share none).
    Rectangle intersection(const Rectangle& o) const {
        if (isEmpty() || o.isEmpty()) return {};
        double l = std::max(x, o.x), r = std::min(right(), o.right());
        double t = std::max(y, o.y), b = std::min(bottom(), o.bottom());
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    bool intersects(const Rectangle& o) const { return !intersection(o).isEmpty(); }

    // The smallest rectangle holding both; an empty operand does not count.
    Rectangle unionWith(const Rectangle& o) const {
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }

    void offset(double dx, double dy) {
        x += dx;
        y += dy;
    }
    // Grows by dx on the left and on the right, dy on the top and on the bottom.
    void inflate(double dx, double dy) {
        x -= dx;
        width += 2 * dx;
        y -= dy;
        height += 2 * dy;
    }
};

} // namespace platform
