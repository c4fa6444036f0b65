// Draws a stage's display list on the current GL context in display order: each visible object's
// own content (its graphics, bitmap, text or GL view callback), then its children, with matrices
// and colour transforms (alpha included) combined down the tree. Keeps the textures of bitmaps it
// has drawn until the bitmap is gone, and the cached bitmaps of objects with cacheAsBitmap until the
// object is gone. Main thread only.
#pragma once

#include <map>
#include <memory>

#include "platform/BitmapData.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "platform/gl/GLPainter.h"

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

    gl::GLPainter& painter() { return painter_; }
    // The texture of a bitmap, made or refreshed when its pixels changed.
    const gl::Texture& texture(const std::shared_ptr<BitmapData>& bitmap);

    // The viewport of the pass in progress (what a GL view's callback receives).
    const Rectangle& viewport() const { return viewport_; }
    // Objects drawn in the last pass (for tests and benchmarks).
    int drawnObjects() const { return drawn_; }
    // Textures currently kept.
    std::size_t textureCount() const { return textures_.size(); }
    // Cached bitmaps drawn (again) since the renderer was made, and those currently kept.
    int cacheRedraws() const { return cacheRedraws_; }
    std::size_t cacheCount() const { return caches_.size(); }
    // Deletes every GL object (needs the context current).
    void release();

  private:
    void renderObject(DisplayObject& object, const Matrix& parentMatrix, const ColorTransform& parentColor);
    void dropDeadTextures();
    // Draws the object through its cached bitmap (drawn again first when out of date); false when
    // the object cannot be cached and must be drawn directly.
    bool renderCached(DisplayObject& object, const Matrix& world, const ColorTransform& color);

    struct CachedTexture {
        std::weak_ptr<BitmapData> owner;
        std::uint64_t version = 0;
        gl::Texture texture;
    };

    struct CachedBitmap {
        std::weak_ptr<DisplayObject> owner;
        std::uint64_t signature = 0;
        gl::Texture texture;
    };

    gl::GLPainter painter_;
    std::map<const BitmapData*, CachedTexture> textures_;
    std::map<const DisplayObject*, CachedBitmap> caches_;
    int cacheRedraws_ = 0;
    bool inCache_ = false; // drawing into a cached bitmap: objects below draw directly
    Rectangle viewport_;
    int drawn_ = 0;
};

} // namespace platform
