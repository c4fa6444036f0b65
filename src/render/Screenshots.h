// Pictures of what renderers draw, at a fixed size: an off-screen GL framebuffer that renderers
// draw into, read back and written as a PNG file in the user's desktop folder. Main thread only;
// a caller takes a picture by clear(), draw() once per renderer, then export_().
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/geom/Rectangle.h"
#include "platform/gl/GL.h"

namespace platform {
class OpenGLView;
}
class Renderer;

class Screenshots {
  public:
    // Where pictures go; empty means HOME + "/Desktop".
    static inline std::string desktopDirectory;
    // Optional (a test seam): the stage's background colour (0xRRGGBB) that clear() fills with;
    // unset, the running application's stage colour, or the game's background without one.
    static inline std::function<std::uint32_t()> stageColor;

    // Creates the framebuffer and its RGBA texture of width x height pixels (GL context current).
    Screenshots(int width, int height);
    Screenshots(const Screenshots&) = delete;
    Screenshots& operator=(const Screenshots&) = delete;

    platform::gl::GLuint framebuffer = 0;
    platform::gl::GLuint texture = 0;
    platform::BitmapData bitmap;
    std::vector<std::uint8_t> pixels;
    platform::Rectangle region;
    int width;
    int height;

    // Fills the picture with the stage colour, opaque.
    void clear();
    // Draws the renderer's layers as they would show in the GL view, over what is there.
    void draw(Renderer& renderer, const platform::OpenGLView& view);
    // Reads the picture back and writes it; returns the file's path. Throws platform::Error when
    // the file cannot be written.
    std::string export_();
    void bind();
    void unbind();

    // "Screenshot 2016-02-03 at 09.05.07 (756x504).png" for that local time and size.
    static std::string fileName(const std::tm& localTime, int width, int height);
};
