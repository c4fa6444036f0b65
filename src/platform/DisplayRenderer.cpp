// The display-list walk, the bitmap texture cache and the cached bitmaps of cacheAsBitmap objects.
#include "platform/DisplayRenderer.h"

#include <cmath>
#include <cstring>

#include "platform/DisplayObject.h"
#include "platform/OpenGLView.h"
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
    for (auto& [key, entry] : caches_)
        painter_.deleteTexture(entry.texture);
    caches_.clear();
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
    for (auto it = caches_.begin(); it != caches_.end();) {
        if (it->second.owner.expired()) {
            painter_.deleteTexture(it->second.texture);
            it = caches_.erase(it);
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
    if (object.cacheAsBitmap() && !inCache_ && renderCached(object, world, color)) {
        ++drawn_;
        return;
    }
    object.renderContent(*this, world, color);
    ++drawn_;
    if (auto* kids = object.childList()) {
        auto children = *kids;
        for (auto& child : children)
            renderObject(*child, world, color);
    }
}

} // namespace platform

namespace platform {

namespace {

// FNV-1a over the bytes of each value: a fingerprint of everything a cached bitmap shows.
struct Fingerprint {
    std::uint64_t value = 1469598103934665603ull;
    template <class T> void add(const T& v) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes) {
            value ^= b;
            value *= 1099511628211ull;
        }
    }
    void add(const Matrix& m) {
        for (double d : {m.a, m.b, m.c, m.d, m.tx, m.ty})
            add(d);
    }
    void add(const ColorTransform& c) {
        for (double d : {c.redMultiplier, c.greenMultiplier, c.blueMultiplier, c.alphaMultiplier, c.redOffset,
                         c.greenOffset, c.blueOffset, c.alphaOffset})
            add(d);
    }
};

// Adds what the object's children show below it; false when a GL view is among them.
bool fingerprintChildren(const DisplayObject& object, Fingerprint& f) {
    const auto* kids = object.childList();
    if (!kids) return true;
    f.add(kids->size());
    for (const auto& child : *kids) {
        if (dynamic_cast<const OpenGLView*>(child.get())) return false;
        f.add(static_cast<const void*>(child.get()));
        f.add(child->visible());
        f.add(child->cacheVersion());
        if (!child->visible()) continue;
        f.add(child->alpha());
        f.add(child->matrix());
        f.add(child->colorTransform());
        f.add(child->contentVersion());
        if (!fingerprintChildren(*child, f)) return false;
    }
    return true;
}

} // namespace

bool DisplayRenderer::renderCached(DisplayObject& object, const Matrix& world, const ColorTransform& color) {
    if (dynamic_cast<const OpenGLView*>(&object)) return false;
    Fingerprint f;
    f.add(world);
    f.add(object.cacheVersion());
    f.add(object.contentVersion());
    if (!fingerprintChildren(object, f)) return false;
    auto self = object.self();
    if (!self) return false;

    // The bitmap covers the object's bounds on screen, in whole pixels.
    const Rectangle bounds = world.transformBounds(object.localBounds());
    const double left = std::floor(bounds.left()), top = std::floor(bounds.top());
    const int width = static_cast<int>(std::ceil(bounds.right()) - left);
    const int height = static_cast<int>(std::ceil(bounds.bottom()) - top);
    if (width <= 0 || height <= 0) return true; // draws nothing
    if (width > 8192 || height > 8192) return false;

    auto& entry = caches_[&object];
    // An entry left by an object that died at this address belongs to no one.
    if (entry.owner.lock() != self) {
        painter_.deleteTexture(entry.texture);
        entry = CachedBitmap{self, 0, {}};
    }
    if (!entry.texture.valid() || entry.signature != f.value) {
        Matrix inside = world;
        inside.concat(Matrix(1, 0, 0, 1, -left, -top));
        painter_.beginTarget(entry.texture, width, height);
        inCache_ = true;
        object.renderContent(*this, inside, ColorTransform());
        if (auto* kids = object.childList()) {
            auto children = *kids;
            for (auto& child : children)
                renderObject(*child, inside, ColorTransform());
        }
        inCache_ = false;
        painter_.endTarget();
        entry.signature = f.value;
        ++cacheRedraws_;
    }
    // GL keeps the bitmap's top row last: read it bottom up.
    painter_.drawTextureRect(entry.texture, Rectangle(0, height, width, -height),
                             Rectangle(0, 0, width, height), Matrix(1, 0, 0, 1, left, top), color);
    return true;
}

} // namespace platform
