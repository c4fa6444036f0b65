// A display object whose drawing is done by a callback issuing its own GL calls, at its place in
// the display order. The callback receives the viewport rectangle (the whole drawable, pixels);
// while it runs, renderMatrix/renderColorTransform/renderAlpha hold this view's combined
// transform, alpha and colour, so the callback can apply them to what it draws, and renderClip
// the part of the frame being drawn (what lies outside is cut off anyway).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/DisplayObject.h"
#include "platform/PixelBox.h"

namespace platform {

class GLViewChanges;

class OpenGLView : public DisplayObject {
  public:
    using RenderCallback = std::function<void(const Rectangle& viewport)>;

    // A new callback forgets the drawer that told the changes of the old one.
    void setRender(RenderCallback callback) {
        render_ = std::move(callback);
        changes_ = nullptr;
    }
    const RenderCallback& render() const { return render_; }

    // Valid during the callback (and after, until the next pass).
    const Matrix& renderMatrix() const { return renderMatrix_; }
    const ColorTransform& renderColorTransform() const { return renderColor_; }
    double renderAlpha() const { return renderColor_.alphaMultiplier; }
    // The box of the frame this pass draws (pixels, y down); nullopt: all of it.
    const std::optional<PixelBox>& renderClip() const { return renderClip_; }
    // The number of the frame drawn in part that this pass belongs to (GLViewChanges); 0 otherwise.
    std::uint64_t renderFrame() const { return renderFrame_; }

    // The drawer that tells where this view's drawing changes (GLViewChanges), or none. It must
    // stay alive while set: it takes itself off when it goes (setChanges(nullptr)).
    void setChanges(GLViewChanges* changes) { changes_ = changes; }
    GLViewChanges* changes() const { return changes_; }

    void renderContent(DisplayRenderer& renderer, const Matrix& world, const ColorTransform& color) override;

  private:
    RenderCallback render_;
    Matrix renderMatrix_;
    ColorTransform renderColor_;
    std::optional<PixelBox> renderClip_;
    std::uint64_t renderFrame_ = 0;
    GLViewChanges* changes_ = nullptr;
};

} // namespace platform
