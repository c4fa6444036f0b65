// Pixel boxes: rounding areas out to whole pixels, and merging lists of boxes.
#include "platform/PixelBox.h"

#include <cmath>

namespace platform {

// Turns drawn areas into pixel boxes clamped to the frame, and reduces a list of boxes to fewer
// that still cover the same pixels.
PixelBox PixelBox::around(const Rectangle& area, int width, int height) {
    const double l = area.left(), t = area.top(), r = area.right(), b = area.bottom();
    if (std::isnan(l) || std::isnan(t) || std::isnan(r) || std::isnan(b)) return {0, 0, width, height};
    if (!(r > l) || !(b > t)) return {};
    // Clamped as a double before the cast, since converting an infinite or huge value to int is
    // undefined.
    auto clamp = [](double v, int limit) { return static_cast<int>(std::clamp(v, 0.0, double(limit))); };
    // An area from 2.3 to 5.2 spans 1 to 7: floor 2 less one, ceil 6 plus one.
    return {clamp(std::floor(l) - 1, width), clamp(std::floor(t) - 1, height), clamp(std::ceil(r) + 1, width),
            clamp(std::ceil(b) + 1, height)};
}

PixelBox PixelBox::around(const Rectangle& local, const Matrix& matrix, int width, int height) {
    if (local.isEmpty()) return {};
    return around(matrix.transformBounds(local), width, height);
}

std::vector<PixelBox> PixelBox::merge(std::vector<PixelBox> boxes, std::size_t maxBoxes) {
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const PixelBox& b) { return b.empty(); }),
                boxes.end());
    bool merged = true;
    // A grown box may now meet one already passed, so each merge restarts the scan; it ends
    // because every merge removes a box.
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const PixelBox joint = boxes[i].joined(boxes[j]);
                // Joined when the joint area is at most 5/4 of the sum: two 10x10 boxes 5 apart
                // join (250 against 200), 6 apart do not.
                if (boxes[i].meets(boxes[j]) || joint.area() * 4 <= (boxes[i].area() + boxes[j].area()) * 5) {
                    boxes[i] = joint;
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    if (boxes.size() > maxBoxes) {
        PixelBox all;
        for (const PixelBox& b : boxes)
            all = all.joined(b);
        boxes = {all};
    }
    return boxes;
}

// Exact only for boxes that do not overlap, as merge returns them; a shared pixel counts once per
// box.
long long PixelBox::area(const std::vector<PixelBox>& boxes) {
    long long sum = 0;
    for (const PixelBox& b : boxes)
        sum += b.area();
    return sum;
}

} // namespace platform
