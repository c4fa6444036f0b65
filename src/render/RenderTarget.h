// What the renderer reads of the GL view it draws into: whether it shows, its opacity, its
// transform and colour multipliers combined with its parents', and the part of the frame the pass
// draws.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/PixelBox.h"

#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"

struct RenderTarget {
    bool visible = true;
    double alpha = 1.0;
    platform::Matrix concatenatedMatrix;
    platform::ColorTransform concatenatedColorTransform;
    // The box of the viewport this pass draws (pixels, y down; nullopt: all of it): views wholly
    // outside it are left out.
    std::optional<platform::PixelBox> clip;
    // The frame drawn in part this pass belongs to (OpenGLView::renderFrame); 0: none.
    std::uint64_t frame = 0;
};
