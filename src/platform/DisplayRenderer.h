// Draws a stage's display list on the current GL context in display order: each visible object's
// own content (its graphics, bitmap, text or GL view callback), then its children, with matrices
// and colour transforms (alpha included) combined down the tree.
#pragma once

#include <memory>

#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class DisplayObject;
class Stage;

class DisplayRenderer {
  public:
    DisplayRenderer();
    ~DisplayRenderer();
    DisplayRenderer(const DisplayRenderer&) = delete;
    DisplayRenderer& operator=(const DisplayRenderer&) = delete;

    // Clears to the stage colour and draws everything, into a width x height pixel viewport.
    void render(Stage& stage, int width, int height);

    // The viewport of the pass in progress (what a GL view's callback receives).
    const Rectangle& viewport() const { return viewport_; }
    // Objects drawn in the last pass (for tests and benchmarks).
    int drawnObjects() const { return drawn_; }

  private:
    void renderObject(DisplayObject& object, const Matrix& parentMatrix, const ColorTransform& parentColor);

    Rectangle viewport_;
    int drawn_ = 0;
};

} // namespace platform
