// A box of whole pixels of a frame (y down from the top row): left and top inside, right and bottom
// outside. What changed between two frames is a list of such boxes.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace platform {

struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    long long area() const { return empty() ? 0 : static_cast<long long>(right - left) * (bottom - top); }
    bool meets(const PixelBox& o) const {
        return !empty() && !o.empty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    // The smallest box holding both; an empty one does not count.
    PixelBox joined(const PixelBox& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
    bool operator==(const PixelBox&) const = default;

    // The pixels a drawing inside `area` (frame pixels) can touch, within a frame of width x height.
    // A pixel is drawn when its centre lies in a triangle; one pixel more on each side leaves room
    // for corners rounded to single precision. Not a number counts as the whole frame.
    static PixelBox around(const Rectangle& area, int width, int height);
    // The same for a rectangle in local units placed on the frame by `matrix`.
    static PixelBox around(const Rectangle& local, const Matrix& matrix, int width, int height);
    // Fewer boxes covering at least the same pixels: boxes that overlap, or whose joint box costs
    // little more than the two apart, become one; past maxBoxes, one box holds them all.
    static std::vector<PixelBox> merge(std::vector<PixelBox> boxes, std::size_t maxBoxes = 16);
    static long long area(const std::vector<PixelBox>& boxes);
};

} // namespace platform
