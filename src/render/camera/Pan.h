// One straight camera move between two tile points, at one tile per second: its duration in
// seconds is its length in tiles. The garden plays it by tweening the camera's x and y.
#pragma once

#include <optional>

#include "platform/Ease.h"
#include "platform/geom/Point.h"

namespace camera {

class Pan {
  public:
    // Without an easing the move is linear.
    Pan(const platform::Point& from, const platform::Point& to,
        std::optional<platform::Ease> ease = std::nullopt)
        : ease(ease.value_or(platform::ease::linear)), from(from), to(to),
          time(platform::Point::distance(from, to)) {}

    platform::Ease ease;
    platform::Point from;
    platform::Point to;
    double time;
};

} // namespace camera
