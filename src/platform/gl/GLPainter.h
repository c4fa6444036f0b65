// Draws the display list on the current GL context, through the GL function table only:
// coloured triangles (shapes) and textured quads (bitmaps, text), each under a 2-D matrix and a
// colour transform, blended as premultiplied alpha. Coordinates are drawable pixels, y down.
//
// Other code may issue GL calls between draws (the game's renderer inside an OpenGLView); call
// invalidateState() afterwards and the next draw sets the painter's state up again. Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/ColorVertex.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "platform/gl/GL.h"

namespace platform::gl {

// A texture the painter made. A plain handle: its owner calls GLPainter::deleteTexture.
struct Texture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
    bool valid() const { return id != 0; }
};

class GLPainter {
  public:
    GLPainter() = default; // no GL call until the first frame
    // Deletes the painter's own GL objects if a GL table is still installed.
    ~GLPainter();
    GLPainter(const GLPainter&) = delete;
    GLPainter& operator=(const GLPainter&) = delete;

    // Starts a frame on a drawable of width x height pixels: viewport, projection, the clip given
    // (none: the whole frame), cleared to background (0xRRGGBB) inside it. Compiles the shader on
    // first use (throws platform::Error if that fails).
    void beginFrame(int width, int height, std::uint32_t background,
                    const std::optional<Rectangle>& clip = std::nullopt);
    int frameWidth() const { return width_; }
    int frameHeight() const { return height_; }

    // Triangles (three vertices each) in local coordinates, placed by matrix.
    void fillTriangles(std::span<const ColorVertex> vertices, const Matrix& matrix,
                       const ColorTransform& colour);

    // Uploads a premultiplied bitmap (linear filtering, clamped to the edge). An empty bitmap
    // gives an invalid handle, which draws nothing.
    Texture createTexture(const BitmapData& bitmap);
    // Replaces the texture's pixels (and size) with the bitmap's.
    void updateTexture(Texture& texture, const BitmapData& bitmap);
    void deleteTexture(Texture& texture);
    // Draws the whole texture over the local box (0, 0, width, height).
    void drawTexture(const Texture& texture, double width, double height, const Matrix& matrix,
                     const ColorTransform& colour);
    // Draws the texels of `source` (texture pixels) over the local box `dest`.
    void drawTextureRect(const Texture& texture, const Rectangle& source, const Rectangle& dest,
                         const Matrix& matrix, const ColorTransform& colour);

    // Draws into `texture` instead of the frame until endTarget: the texture is made (or resized) to
    // width x height pixels and cleared to transparent, and draws use its pixels as the frame's
    // (y down from its top row, which GL keeps as the texture's last row). Targets do not nest.
    void beginTarget(Texture& texture, int width, int height);
    // Back to the framebuffer, size and clip that were in use before beginTarget.
    void endTarget();

    // Restricts drawing to a rectangle of the frame (pixels, y down); nullopt draws everywhere.
    void setClip(const std::optional<Rectangle>& clip);

    // The frame's pixels in the rectangle (x, y from the top left), top row first. Straight
    // alpha is not recovered: the result holds what the frame holds, premultiplied.
    BitmapData readPixels(int x, int y, int width, int height);

    // Someone else has used GL since the last draw: set everything up again before the next one.
    void invalidateState() { stateValid_ = false; }
    // Releases the shader, buffer and white texture (needs the context that made them current).
    void release();

  private:
    void init();
    void applyState();
    void draw(const std::vector<float>& vertices, GLuint texture, const Matrix& matrix,
              const ColorTransform& colour);

    bool initialized_ = false;
    bool stateValid_ = false;
    GLuint program_ = 0;
    GLuint buffer_ = 0;
    GLuint white_ = 0;
    GLuint framebuffer_ = 0; // made on the first beginTarget
    struct Saved {
        GLint framebuffer = 0;
        int width = 0, height = 0;
        std::optional<Rectangle> clip;
    };
    std::optional<Saved> saved_;
    GLint uMatrix_ = -1, uMultiplier_ = -1, uOffset_ = -1, uTexture_ = -1;
    int width_ = 0, height_ = 0;
    std::optional<Rectangle> clip_;
    std::vector<float> scratch_;
};

} // namespace platform::gl
