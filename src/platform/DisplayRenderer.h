// Draws a stage's display list on the current GL context in display order: each visible object's
// own content (its graphics, bitmap, text or GL view callback), then its children, with matrices
// and colour transforms (alpha included) combined down the tree. Keeps the textures of bitmaps it
// has drawn until the bitmap is gone, and the cached bitmaps of objects with cacheAsBitmap until the
// object is gone. renderChanges draws only the boxes of the frame where something changed since the
// frame before (DrawnRecord), on a surface that still holds that frame. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "platform/BitmapData.h"
#include "platform/DrawnRecord.h"
#include "platform/PixelBox.h"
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
    // Draws the frame where it differs from the last frame drawn by renderChanges, which the surface
    // must still hold: each box cleared to the stage colour and everything in it drawn again, so its
    // pixels are those of a whole frame. Returns the boxes drawn, none when nothing changed. Draws
    // the whole frame (one box) when `whole`, when the changes cannot be told, when they cover half
    // of it or more, or, without `partial`, when anything changed.
    std::vector<PixelBox> renderChanges(Stage& stage, int width, int height, bool whole = false,
                                        bool partial = true);
    // The box the pass in progress draws; nullopt: the whole frame.
    const std::optional<PixelBox>& clip() const { return clip_; }
    // The number of the last frame renderChanges worked out (GLViewChanges' frame).
    std::uint64_t frameNumber() const { return frameNumber_; }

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
    // How renderChanges drew the frames so far: whole, in part, or not at all; and the pixels drawn.
    struct Counts {
        long whole = 0;
        long partial = 0;
        long unchanged = 0;
        long long pixels = 0;
    };
    const Counts& counts() const { return counts_; }
    // Deletes every GL object (needs the context current).
    void release();

  private:
    // One pass over the display list, drawing only inside clip when given.
    void pass(Stage& stage, int width, int height, const std::optional<PixelBox>& clip);
    void renderObject(DisplayObject& object, const Matrix& parentMatrix, const ColorTransform& parentColor);
    // The object's transform and colour combined with its parent's; false when it draws nothing at
    // all (hidden, or wholly transparent with everything below it).
    static bool placeOf(const DisplayObject& object, const Matrix& parentMatrix,
                        const ColorTransform& parentColor, Matrix& world, ColorTransform& color);
    // Lists what the object and its children draw in record_, as renderObject would draw them; GL
    // views add the boxes their drawers tell to `told`.
    void recordObject(DisplayObject& object, const Matrix& parentMatrix, const ColorTransform& parentColor,
                      std::vector<PixelBox>& told);
    // How a cacheAsBitmap object is drawn through its bitmap: the fingerprint of what the bitmap
    // shows and the pixels it covers; nullopt when it must be drawn directly instead.
    struct CachePlan {
        std::uint64_t signature = 0;
        double left = 0, top = 0;
        int width = 0, height = 0;
    };
    std::optional<CachePlan> planCache(DisplayObject& object, const Matrix& world) const;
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
    std::optional<PixelBox> clip_;
    DrawnRecord record_;
    std::uint64_t frameLook_ = 0;
    std::uint64_t untold_ = 0; // looks of GL views whose changes nobody tells: new every frame
    std::uint64_t frameNumber_ = 0;
    int width_ = 0, height_ = 0;
    Counts counts_;
};

} // namespace platform
