// What a screenshot shows of the snow: where its balls are drawn, and whether the player hugs the
// snowman of the first room from below. In the hug the player leans into the snowman's base, so its
// red hat comes up to the base ball, where a player standing on the tile below shows a strip of lawn
// between them; measured in widths of the base ball, it holds wherever the camera has panned or
// zoomed to.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/BitmapData.h"

namespace e2e {

// Below this gap the hat touches the base ball: a hug. A standing player shows about 0.36, a hug
// 0.1 to 0.16.
constexpr double HUG_GAP = 0.25;

struct Blob {
    int left, top, right, bottom;
    long pixels;
    int width() const { return right - left + 1; }
    int centreX() const { return (left + right) / 2; }
    int centreY() const { return (top + bottom) / 2; }
};

namespace detail {

inline int channel(std::uint32_t rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xFF);
}

// The snow of a ball: near white with a blue cast (the garden's background is near white with a
// yellow one).
inline bool snow(std::uint32_t p) {
    const int r = channel(p, 16), g = channel(p, 8), b = channel(p, 0);
    return r > 190 && g > 200 && b > 215 && b >= r + 4;
}

inline bool hatRed(std::uint32_t p) {
    return channel(p, 16) > 150 && channel(p, 8) < 90 && channel(p, 0) < 90;
}

} // namespace detail

// The areas of snow of more than 200 pixels (each ball of a snowman is one, its outline apart).
inline std::vector<Blob> snowBlobs(const platform::BitmapData& picture) {
    const int w = picture.width(), h = picture.height();
    std::vector<char> seen(static_cast<std::size_t>(w) * h, 0);
    std::vector<Blob> blobs;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[static_cast<std::size_t>(y) * w + x] || !detail::snow(picture.getPixel(x, y))) continue;
            Blob blob{x, y, x, y, 0};
            stack.assign(1, {x, y});
            seen[static_cast<std::size_t>(y) * w + x] = 1;
            while (!stack.empty()) {
                const auto [a, b] = stack.back();
                stack.pop_back();
                ++blob.pixels;
                blob.left = std::min(blob.left, a);
                blob.right = std::max(blob.right, a);
                blob.top = std::min(blob.top, b);
                blob.bottom = std::max(blob.bottom, b);
                for (const auto& [c, d] : {std::pair{a + 1, b}, {a - 1, b}, {a, b + 1}, {a, b - 1}}) {
                    if (c < 0 || d < 0 || c >= w || d >= h) continue;
                    auto& mark = seen[static_cast<std::size_t>(d) * w + c];
                    if (mark || !detail::snow(picture.getPixel(c, d))) continue;
                    mark = 1;
                    stack.push_back({c, d});
                }
            }
            if (blob.pixels > 200) blobs.push_back(blob);
        }
    return blobs;
}

// Whether a ball is drawn centred within a few pixels of (x, y).
inline bool ballAt(const platform::BitmapData& picture, int x, int y) {
    for (const auto& blob : snowBlobs(picture))
        if (std::abs(blob.centreX() - x) <= 6 && std::abs(blob.centreY() - y) <= 6) return true;
    return false;
}

// The gap between a snowman's base ball and the top of the red hat below it, in widths of the ball;
// nothing when no snowman (a ball with another resting on it) with a hat below it shows.
inline std::optional<double> hatGapBelowSnowman(const platform::BitmapData& picture) {
    // Every ball that carries another is measured and the nearest hat counts: the middle ball
    // carries the head too, and measured from it the whole base ball would count as a gap (as it did
    // whenever the head showed whole, with the camera a little lower).
    const auto blobs = snowBlobs(picture);
    std::optional<double> nearest;
    for (const auto& base : blobs) {
        bool carries = false;
        for (const auto& above : blobs) {
            const int centre = (above.left + above.right) / 2;
            carries = carries || (&above != &base && std::abs(above.bottom - base.top) <= 6 &&
                                  centre >= base.left && centre <= base.right);
        }
        if (!carries) continue;
        const int from = (base.top + base.bottom) / 2;
        const int to = std::min(picture.height(), base.bottom + 2 * base.width());
        bool found = false;
        for (int y = from; y < to && !found; ++y)
            for (int x = base.left; x <= base.right && !found; ++x)
                if (detail::hatRed(picture.getPixel(x, y))) {
                    const double gap = static_cast<double>(y - base.bottom) / base.width();
                    if (!nearest || gap < *nearest) nearest = gap;
                    found = true;
                }
    }
    return nearest;
}

// Whether the picture shows the player leaning into the snowman's base: a hug from below.
inline bool showsHug(const platform::BitmapData& picture) {
    const auto gap = hatGapBelowSnowman(picture);
    return gap && *gap < HUG_GAP;
}

// Whether it shows the player standing apart below the snowman.
inline bool showsStandingBelow(const platform::BitmapData& picture) {
    const auto gap = hatGapBelowSnowman(picture);
    return gap && *gap >= HUG_GAP;
}

} // namespace e2e
