// A display object whose drawing is done by a callback issuing its own GL calls, at its place in
// the display order. The callback receives the viewport rectangle (the whole drawable, pixels);
// while it runs, renderMatrix/renderColorTransform/renderAlpha hold this view's combined
// transform, alpha and colour, so the callback can apply them to what it draws.
#pragma once

#include <functional>

#include "platform/DisplayObject.h"

namespace platform {

class OpenGLView : public DisplayObject {
  public:
    using RenderCallback = std::function<void(const Rectangle& viewport)>;

    void setRender(RenderCallback callback) { render_ = std::move(callback); }
    const RenderCallback& render() const { return render_; }

    // Valid during the callback (and after, until the next pass).
    const Matrix& renderMatrix() const { return renderMatrix_; }
    const ColorTransform& renderColorTransform() const { return renderColor_; }
    double renderAlpha() const { return renderColor_.alphaMultiplier; }

    void renderContent(DisplayRenderer& renderer, const Matrix& world, const ColorTransform& color) override;

  private:
    RenderCallback render_;
    Matrix renderMatrix_;
    ColorTransform renderColor_;
};

} // namespace platform
