// A container with its own vector drawing, drawn beneath its children.
#pragma once

#include "platform/DisplayObjectContainer.h"
#include "platform/Graphics.h"

namespace platform {

class Sprite : public DisplayObjectContainer {
  public:
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    // Accepted for the game's buttons; the pointer shape is not changed.
    bool buttonMode = false;
    bool useHandCursor = true;

    Rectangle contentBounds() const override { return graphics_.bounds(); }
    std::uint64_t contentVersion() const override { return graphics_.version(); }
    bool hitContent(double x, double y, bool shapeFlag) const override;
    void renderContent(DisplayRenderer& renderer, const Matrix& world, const ColorTransform& color) override;

  private:
    Graphics graphics_;
};

} // namespace platform
