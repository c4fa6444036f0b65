// A one-colour gradient, clear at one end, drawn into a unit square that its owner stretches over
// the screen: radial (clear in the middle, full colour towards the edges) or linear (full colour at
// the top, clear at the bottom).
#pragma once

#include <cstdint>

#include "platform/Graphics.h"
#include "platform/Shape.h"
#include "platform/geom/Matrix.h"

class Overlay : public platform::Shape {
  public:
    Overlay();

    // The unit square's gradient box, turned a quarter so linear gradients run top to bottom.
    platform::Matrix gradientMatrix;

    // Replaces what was drawn by the gradient of that colour and type.
    virtual void draw(std::uint32_t color, platform::GradientType type);
};
