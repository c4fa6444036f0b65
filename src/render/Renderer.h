// Draws a world's layers of sprite views into a GL view in one batched pass: every element of every
// view's frame becomes a textured quad in the shared batch, drawn with one call per run of quads on
// the same atlas. The shader program and the batch are shared by all renderers. A renderer also
// tells the display list where its drawing changed since its last pass (a record of what each view
// looked like), so a frame can be drawn again only where something moved.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/DrawnRecord.h"
#include "platform/GLViewChanges.h"
#include "platform/geom/Rectangle.h"
#include "platform/gl/GL.h"
#include "render/RenderTarget.h"
#include "render/ViewLayer.h"

class RenderBuffer;

namespace platform {
class OpenGLView;
}

class Renderer : public platform::GLViewChanges {
  public:
    static const std::string vertexShaderSource;
    static const std::string fragmentShaderSource;
    static inline bool initialized = false;
    static inline platform::gl::GLuint shaderProgram = 0;
    static inline platform::gl::GLint xyAttribute = -1;
    static inline platform::gl::GLint uvAttribute = -1;
    static inline platform::gl::GLint rgbaAttribute = -1;
    static inline platform::gl::GLint projectionModelViewUniform = -1;
    static inline platform::gl::GLint rgbaUniform = -1;
    static inline platform::gl::GLint textureUniform = -1;
    static std::unique_ptr<RenderBuffer> buffer;

    // Main thread, GL context current, once: compiles and links the shader and makes the batch.
    // Throws "Error compiling vertex shader", "Error compiling fragment shader" or "Unable to
    // initialize the shader program". A second call does nothing, even after a failure.
    static void init();
    // Forgets the shared GL state (tests that switch GL tables).
    static void reset();

    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    std::vector<std::shared_ptr<ViewList>> layers;

    void clear() { layers = {}; }
    // Held by reference: later changes to the list show in the next frame.
    void queue(std::shared_ptr<ViewList> layer) { layers.push_back(std::move(layer)); }
    // Draws every layer into the GL view whose viewport (window pixels) is rect.
    void render(const RenderTarget& view, const platform::Rectangle& rect);
    // The same from inside a GL view's render callback; the renderer then tells the view's changes:
    //   glView->setRender([renderer, glView](const platform::Rectangle& r) { renderer->render(*glView, r);
    //   });
    void render(platform::OpenGLView& view, const platform::Rectangle& rect);
    void renderLayer(const ViewList& layer);
    void renderView(const SpritesheetView& view);

    // Where drawing the layers now, placed by `world`, differs from this renderer's last answer.
    Answer changes(const platform::Matrix& world, const platform::ColorTransform& color, int width,
                   int height, std::uint64_t frame) override;
    // The extent of a view's current frame at its place, in the units of its layers; empty without
    // a frame or elements.
    static platform::Rectangle pictureOf(const SpritesheetView& view);

  private:
    // The GL state for drawing the batch into the viewport rect with the target's transform and
    // colour multipliers, and back to the state a render leaves (blending stays on).
    static void beginDrawing(const RenderTarget& view, const platform::Rectangle& rect);
    static void endDrawing();
    // The shader's transform: the view's 2D matrix to pixels of a viewport width x height, to clip space.
    static void setTransform(const platform::Matrix& m, double width, double height);

    // A view's look as changes records it, and the pixels it can touch: 0 and an empty box for a
    // view not drawn.
    static std::uint64_t lookOf(const SpritesheetView& view);
    static platform::PixelBox boxOf(const SpritesheetView& view, const platform::Matrix& world, int width,
                                    int height);
    // Restyles the record's pieces of the views stamped since the last answer, into `changed`;
    // false (nothing restyled) when the layers no longer list the record's views in its order.
    bool restyleChanged(const platform::Matrix& world, int width, int height,
                        std::vector<platform::PixelBox>& changed);

    // Every view of the layers (keys), in order, with their boxes (empty for views not drawn), as
    // the last answer found them for `told_`.
    platform::DrawnRecord drawn_;
    // The look clock (SpritesheetView::lookClock) at the last answer.
    std::uint64_t seen_ = 0;
    std::uint64_t told_ = 0;
    std::uint64_t setting_ = 0;
    // The GL view this renderer tells the changes of.
    std::weak_ptr<platform::OpenGLView> telling_;
};
