// An ordered list of camera pans with their total duration, for a tour made of several moves.
#pragma once

#include <vector>

#include "render/camera/Pan.h"

namespace camera {

class Queue : public std::vector<Pan> {
  public:
    using std::vector<Pan>::vector;

    // The pan at index, or null when index lies outside the queue.
    const Pan* get(long index) const {
        return index < 0 || index >= static_cast<long>(size()) ? nullptr
                                                               : &(*this)[static_cast<size_t>(index)];
    }
    // The sum of the pans' times, first to last.
    double get_time() const {
        double total = 0;
        for (const Pan& pan : *this)
            total += pan.time;
        return total;
    }
};

} // namespace camera
