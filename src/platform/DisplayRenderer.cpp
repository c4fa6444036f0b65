// The display-list walk and the bitmap texture cache.
#include "platform/DisplayRenderer.h"

#include "platform/DisplayObject.h"
#include "platform/Stage.h"
#include "platform/gl/GL.h"

namespace platform {

DisplayRenderer::DisplayRenderer() = default;

DisplayRenderer::~DisplayRenderer() {
    if (gl::isInstalled()) release();
}

void DisplayRenderer::release() {
    for (auto& [key, entry] : textures_)
        painter_.deleteTexture(entry.texture);
    textures_.clear();
    painter_.release();
}

void DisplayRenderer::dropDeadTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            painter_.deleteTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

const gl::Texture& DisplayRenderer::texture(const std::shared_ptr<BitmapData>& bitmap) {
    auto found = textures_.find(bitmap.get());
    // An entry whose bitmap died and whose address was reused belongs to no one.
    if (found != textures_.end() && found->second.owner.expired()) {
        painter_.deleteTexture(found->second.texture);
        textures_.erase(found);
        found = textures_.end();
    }
    if (found == textures_.end()) {
        CachedTexture entry{bitmap, bitmap->version(), painter_.createTexture(*bitmap)};
        return textures_.emplace(bitmap.get(), entry).first->second.texture;
    }
    if (found->second.version != bitmap->version()) {
        painter_.updateTexture(found->second.texture, *bitmap);
        found->second.version = bitmap->version();
    }
    return found->second.texture;
}

void DisplayRenderer::render(Stage& stage, int width, int height) {
    viewport_ = Rectangle(0, 0, width, height);
    drawn_ = 0;
    dropDeadTextures();
    painter_.beginFrame(width, height, stage.color());
    if (!stage.visible()) return;
    Matrix root = stage.matrix();
    ColorTransform rootColor = stage.colorTransform();
    rootColor.alphaMultiplier *= stage.alpha();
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
    // Fully transparent subtrees draw nothing.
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
