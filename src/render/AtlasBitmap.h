// The image of one atlas: premultiplied RGBA pixels decoded off the main thread, then uploaded once
// as a GL texture on the main thread, after which the CPU copy is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gl/GL.h"

namespace platform {
class BitmapData;
}

class AtlasBitmap {
  public:
    // pixels: width * height RGBA bytes, colour already multiplied by alpha.
    AtlasBitmap(int width, int height, std::vector<std::uint8_t> pixels);
    // Takes a copy of a decoded bitmap's (premultiplied) pixels.
    static std::shared_ptr<AtlasBitmap> fromBitmapData(const platform::BitmapData& bitmap);
    // The same, taking the decoded bytes instead of copying them.
    static std::shared_ptr<AtlasBitmap> fromBitmapData(platform::BitmapData&& bitmap);
    ~AtlasBitmap();
    AtlasBitmap(const AtlasBitmap&) = delete;
    AtlasBitmap& operator=(const AtlasBitmap&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    platform::gl::GLuint texture() const { return texture_; }

    // Works out the smaller versions of the picture, each half the size of the one before down to
    // one pixel, by averaging each two by two block. Runs where the picture was decoded, so the main
    // thread only uploads them: a GL driver that draws on the CPU would otherwise build them there.
    void makeMipmaps();
    // True once makeMipmaps has run (until the pixels are dropped).
    bool hasMipmaps() const { return mipmapsMade_; }
    const std::vector<std::vector<std::uint8_t>>& mipmaps() const { return mipmaps_; }

    // Creates the GL texture from the pixels on first use (clamped to the edge, linear
    // magnification), with the smaller versions when they were made, and binds it to TEXTURE_2D.
    void bindTexture();
    // Drops the CPU copy of the pixels; the GL texture stays.
    void dumpBits();
    // Frees the GL texture and the pixels.
    void dispose();

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    std::vector<std::vector<std::uint8_t>> mipmaps_; // level 1 first
    bool mipmapsMade_ = false;
    platform::gl::GLuint texture_ = 0;
};
