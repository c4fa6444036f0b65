// Drawing and hit tests of the leaf display objects: Sprite, Shape, Bitmap and OpenGLView.
#include "platform/Bitmap.h"
#include "platform/DisplayRenderer.h"
#include "platform/OpenGLView.h"
#include "platform/Shape.h"
#include "platform/Sprite.h"

namespace platform {

// Each renderContent hands one object's own content to the renderer's painter with the world
// matrix and colour it receives, and draws nothing when that content is empty. Children are left
// to the walk that calls it. Graphics answer hit tests by their shape or by their bounds, as
// shapeFlag asks.
bool Sprite::hitContent(double x, double y, bool shapeFlag) const {
    return shapeFlag ? graphics_.hitTest(x, y) : graphics_.bounds().contains(x, y);
}

void Sprite::renderContent(DisplayRenderer& renderer, const Matrix& world, const ColorTransform& color) {
    if (graphics_.empty()) return;
    const auto& tris = graphics_.triangles();
    if (!tris.empty()) renderer.painter().fillTriangles(tris, world, color);
}

bool Shape::hitContent(double x, double y, bool shapeFlag) const {
    return shapeFlag ? graphics_.hitTest(x, y) : graphics_.bounds().contains(x, y);
}

void Shape::renderContent(DisplayRenderer& renderer, const Matrix& world, const ColorTransform& color) {
    if (graphics_.empty()) return;
    const auto& tris = graphics_.triangles();
    if (!tris.empty()) renderer.painter().fillTriangles(tris, world, color);
}

Rectangle Bitmap::contentBounds() const {
    if (!data_) return {};
    return data_->rect();
}

void Bitmap::renderContent(DisplayRenderer& renderer, const Matrix& world, const ColorTransform& color) {
    if (!data_ || data_->empty()) return;
    const auto& tex = renderer.texture(data_);
    renderer.painter().drawTexture(tex, data_->width(), data_->height(), world, color);
}

void OpenGLView::renderContent(DisplayRenderer& renderer, const Matrix& world, const ColorTransform& color) {
    // Stored before the callback runs, since the callback itself receives only the viewport.
    renderMatrix_ = world;
    renderColor_ = color;
    renderClip_ = renderer.clip();
    // renderChanges numbers its frames from 1, so 0 marks a pass over the whole frame.
    renderFrame_ = renderer.clip() ? renderer.frameNumber() : 0;
    if (!render_) return;
    // Keep the callback alive even if it replaces itself.
    RenderCallback callback = render_;
    callback(renderer.viewport());
    // The callback may have changed GL state behind the painter's back, so what the painter
    // remembers of it no longer counts.
    renderer.painter().invalidateState();
}

} // namespace platform
