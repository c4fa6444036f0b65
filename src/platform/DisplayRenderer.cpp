// The display-list walk.
#include "platform/DisplayRenderer.h"

#include "platform/DisplayObject.h"
#include "platform/Stage.h"
#include "platform/gl/GL.h"

namespace platform {

DisplayRenderer::DisplayRenderer() = default;
DisplayRenderer::~DisplayRenderer() = default;

void DisplayRenderer::render(Stage& stage, int width, int height) {
    viewport_ = Rectangle(0, 0, width, height);
    drawn_ = 0;
    const auto& g = gl::current();
    g.viewport(0, 0, width, height);
    const std::uint32_t c = stage.color();
    g.clearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f);
    g.clear(gl::COLOR_BUFFER_BIT);
    Matrix root = stage.matrix();
    ColorTransform rootColor = stage.colorTransform();
    rootColor.alphaMultiplier *= stage.alpha();
    if (!stage.visible()) return;
    if (auto* kids = stage.childList()) {
        // A copy: a GL view's callback may change the display list.
        auto children = *kids;
        for (auto& child : children)
            renderObject(*child, root, rootColor);
    }
}

void DisplayRenderer::renderObject(DisplayObject& object, const Matrix& parentMatrix,
                                   const ColorTransform& parentColor) {
    if (!object.visible()) return;
    ColorTransform color = parentColor;
    ColorTransform own = object.colorTransform();
    own.alphaMultiplier *= object.alpha();
    color.concat(own);
    if (color.alphaMultiplier <= 0 && color.alphaOffset <= 0) return;
    Matrix world = object.matrix();
    world.concat(parentMatrix);
    object.renderContent(*this, world, color);
    ++drawn_;
    if (auto* kids = object.childList()) {
        auto children = *kids;
        for (auto& child : children)
            renderObject(*child, world, color);
    }
}

} // namespace platform
