// A leaf display object showing vector drawing (fills, gradients, lines). Not a mouse target
// itself: clicks on it go to its container.
#pragma once

#include "platform/DisplayObject.h"
#include "platform/Graphics.h"

namespace platform {

class Shape : public DisplayObject {
  public:
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    Rectangle contentBounds() const override { return graphics_.bounds(); }
    std::uint64_t contentVersion() const override { return graphics_.version(); }
    bool hitContent(double x, double y, bool shapeFlag) const override;
    void renderContent(DisplayRenderer& renderer, const Matrix& world, const ColorTransform& color) override;

  private:
    Graphics graphics_;
};

} // namespace platform
