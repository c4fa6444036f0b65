// What the renderer reads of the GL view it draws into: whether it shows, its opacity, and its
// transform and colour multipliers combined with its parents'.
#pragma once

#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"

struct RenderTarget {
    bool visible = true;
    double alpha = 1.0;
    platform::Matrix concatenatedMatrix;
    platform::ColorTransform concatenatedColorTransform;
};
