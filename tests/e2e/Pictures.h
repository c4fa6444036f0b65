// What the end-to-end tests read from a screenshot: how much of it, or of a part of it, shows a
// colour.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "platform/BitmapData.h"

namespace e2e {

// The share of the pixels (every fourth in each direction) within a few levels of the colour in
// every channel, over the whole picture or the part [left, right) by [top, bottom).
inline double shareOf(const platform::BitmapData& picture, uint32_t rgb, int left = 0, int top = 0,
                      int right = INT_MAX, int bottom = INT_MAX) {
    long near = 0, all = 0;
    for (int y = top; y < std::min(bottom, picture.height()); y += 4)
        for (int x = left; x < std::min(right, picture.width()); x += 4) {
            const uint32_t p = picture.getPixel(x, y);
            bool close = true;
            for (int shift : {0, 8, 16})
                close = close && std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                          static_cast<int>((rgb >> shift) & 0xFF)) <= 12;
            near += close;
            ++all;
        }
    return all ? static_cast<double>(near) / all : 0;
}

} // namespace e2e
