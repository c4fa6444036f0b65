// One frame of a sprite sheet: its elements (an empty slot for an element the loader skipped) and
// the named hotspot transforms other code attaches things to.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/geom/Matrix.h"

#include "render/SpritesheetElement.h"

class SpritesheetFrame {
  public:
    SpritesheetFrame(int index_, int elementCount)
        : elements(static_cast<std::size_t>(elementCount)), index(index_) {}
    virtual ~SpritesheetFrame() = default;

    std::vector<std::unique_ptr<SpritesheetElement>> elements;
    int index;
    std::unordered_map<std::string, platform::Matrix> hotspots;

    // Throws "Matrix does not exist: " + name.
    virtual const platform::Matrix& get(const std::string& name) const;
};
