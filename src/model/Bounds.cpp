// Integer rectangle operations: containment, growth, intersection and union on half-open spans.
#include "model/Bounds.h"

#include <algorithm>

// Answers questions about tile rectangles and combines them, with the right and bottom edges
// always derived as x + width and y + height. Those edges are exclusive, so rectangles that merely
// touch share no tile. Intersection and union return new rectangles, while grow() and the edge
// setters change the object in place. Sizes are not clamped: an edge moved past its opposite
// leaves a negative size, which counts as empty.
bool Bounds::contains(int32_t tx, int32_t ty) const {
    return x <= tx && tx < x + width && y <= ty && ty < y + height;
}

// For a non-empty rectangle shared edges are allowed. Inside (0, 0, 4, 4), an empty one at (1, 1)
// counts but one at (0, 0) does not.
bool Bounds::containsBounds(const Bounds& other) const {
    if (other.isEmpty()) {
        // An empty rectangle only counts when it lies strictly inside, never on an edge.
        return x < other.x && y < other.y && other.get_right() < get_right() &&
               other.get_bottom() < get_bottom();
    }
    return other.x >= x && other.y >= y && other.get_right() <= get_right() &&
           other.get_bottom() <= get_bottom();
}

// Never shrinks the rectangle. The size is updated before the position because it needs the old
// one: with x 2 and width 3, growing to left 0 gives width 5 and keeps the right edge at 5. An
// empty rectangle's position counts too, so (0, 0, 0, 0) grown by 5 to 7 covers 0 to 7.
void Bounds::grow(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left < x) {
        width = x + width - left;
        x = left;
    }
    if (x + width < right) width = right - x;
    if (top < y) {
        height = y + height - top;
        y = top;
    }
    if (y + height < bottom) height = bottom - y;
}

bool Bounds::intersects(const Bounds& other) const {
    return intersects1D(x, get_right(), other.x, other.get_right()) &&
           intersects1D(y, get_bottom(), other.y, other.get_bottom());
}

// The strict comparison means touching spans do not overlap: for 0 to 4 and 4 to 8 it tests 4 < 4.
// An empty span overlaps nothing.
bool Bounds::intersects1D(int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
    return std::max(a1, b1) < std::min(a2, b2);
}

// Without a shared tile the result is (0, 0, 0, 0), so it says nothing about where the rectangles
// lay.
Bounds Bounds::intersection(const Bounds& other) const {
    int32_t left = std::max(x, other.x);
    int32_t right = std::min(get_right(), other.get_right());
    if (left >= right) return Bounds();
    int32_t top = std::max(y, other.y);
    int32_t bottom = std::min(get_bottom(), other.get_bottom());
    if (top >= bottom) return Bounds();
    return Bounds(left, top, right - left, bottom - top);
}

Bounds Bounds::unionWith(const Bounds& other) const {
    // Built with the edge setters from (0, 0, 0, 0): an empty operand's position still counts.
    Bounds result;
    // Left and top must be set before right and bottom, whose setters measure from x and y. For
    // columns 2 to 5 and 6 to 8, left makes the width -2 for a moment, then right sets it to 8 - 2
    // = 6.
    result.set_left(std::min(x, other.x));
    result.set_top(std::min(y, other.y));
    result.set_right(std::max(get_right(), other.get_right()));
    result.set_bottom(std::max(get_bottom(), other.get_bottom()));
    return result;
}

// The width takes up the shift so the right edge stays: x 2 and width 3 with a new left of 4 gives
// width 1.
int32_t Bounds::set_left(int32_t v) {
    width = width + (x - v);
    x = v;
    return v;
}

int32_t Bounds::set_top(int32_t v) {
    height = height + (y - v);
    y = v;
    return v;
}

int32_t Bounds::set_right(int32_t v) {
    width = v - x;
    return v;
}

int32_t Bounds::set_bottom(int32_t v) {
    height = v - y;
    return v;
}

// The right and bottom printed are the exclusive edges, one past the last tile.
std::string Bounds::toString() const {
    return "( left=" + std::to_string(x) + " top=" + std::to_string(y) +
           " right=" + std::to_string(x + width) + " bottom=" + std::to_string(y + height) +
           " width=" + std::to_string(width) + " height=" + std::to_string(height) + " )";
}
