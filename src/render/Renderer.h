// Draws a world's layers of sprite views into a GL view in one batched pass: every element of every
// view's frame becomes a textured quad in the shared batch, drawn with one call per run of quads on
// the same atlas. The shader program and the batch are shared by all renderers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/geom/Rectangle.h"
#include "platform/gl/GL.h"
#include "render/RenderTarget.h"
#include "render/ViewLayer.h"

class RenderBuffer;

namespace platform {
class OpenGLView;
}

class Renderer {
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

    Renderer() { clear(); }

    std::vector<std::shared_ptr<ViewList>> layers;

    void clear() { layers = {}; }
    // Held by reference: later changes to the list show in the next frame.
    void queue(std::shared_ptr<ViewList> layer) { layers.push_back(std::move(layer)); }
    // Draws every layer into the GL view whose viewport (window pixels) is rect.
    void render(const RenderTarget& view, const platform::Rectangle& rect);
    // The same from inside a GL view's render callback:
    //   glView->setRender([renderer, glView](const platform::Rectangle& r) { renderer->render(*glView, r);
    //   });
    void render(const platform::OpenGLView& view, const platform::Rectangle& rect);
    void renderLayer(const ViewList& layer);
    void renderView(const SpritesheetView& view);
};
