// A caller's word on one cell for one route search: blocked or free, whatever stands there.
#pragma once

#include <optional>

class RouteOverride {
  public:
    // Only whole numbers match a cell; a missing coordinate matches nothing.
    std::optional<double> x;
    std::optional<double> y;
    bool blocked = false;
};
