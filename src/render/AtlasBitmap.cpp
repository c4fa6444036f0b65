// Upload and release of an atlas image through the GL function table.
#include "render/AtlasBitmap.h"

#include <algorithm>

#include "platform/BitmapData.h"
#include "platform/Error.h"

namespace gl = platform::gl;

// Holds an image as CPU pixels, then as a GL texture. makeMipmaps derives the smaller levels from
// the pixels, bindTexture uploads whatever levels exist the first time and afterwards only binds,
// and dumpBits empties the CPU side. A texture_ of zero means no texture exists, which decides
// both upload and release.
AtlasBitmap::AtlasBitmap(int width, int height, std::vector<std::uint8_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    // The signs are tested first because a negative side would wrap to a huge size_t in the
    // product. A 2x3 image needs exactly 24 bytes.
    if (width < 0 || height < 0 ||
        pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw platform::Error("Bitmap pixels do not match its size " + std::to_string(width) + "x" +
                              std::to_string(height));
    }
}

AtlasBitmap::~AtlasBitmap() {
    // Textures belong to the GL context; one that is gone (tests) took them with it.
    if (texture_ != 0 && gl::isInstalled()) dispose();
}

std::shared_ptr<AtlasBitmap> AtlasBitmap::fromBitmapData(const platform::BitmapData& bitmap) {
    std::vector<std::uint8_t> pixels(bitmap.data(), bitmap.data() + bitmap.byteSize());
    return std::make_shared<AtlasBitmap>(bitmap.width(), bitmap.height(), std::move(pixels));
}

std::shared_ptr<AtlasBitmap> AtlasBitmap::fromBitmapData(platform::BitmapData&& bitmap) {
    // Both sizes are read before takePixels, since the order in which call arguments are evaluated
    // is not fixed.
    const int width = bitmap.width();
    const int height = bitmap.height();
    return std::make_shared<AtlasBitmap>(width, height, bitmap.takePixels());
}

void AtlasBitmap::makeMipmaps() {
    mipmaps_.clear();
    if (width_ < 1 || height_ < 1) return;
    int w = width_, h = height_;
    const std::uint8_t* source = pixels_.data();
    // Sides halve rounding down and stop at 1, so 5x3 gives 2x1 and then 1x1. The last column or
    // row of an odd side longer than one pixel is not sampled.
    while (w > 1 || h > 1) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        std::vector<std::uint8_t> level(static_cast<std::size_t>(nw) * nh * 4);
        for (int y = 0; y < nh; ++y) {
            // A side of one pixel has no second row or column: it is used twice.
            const std::uint8_t* top = source + static_cast<std::size_t>(2 * y) * w * 4;
            const std::uint8_t* bottom = h > 1 ? top + static_cast<std::size_t>(w) * 4 : top;
            std::uint8_t* out = &level[static_cast<std::size_t>(y) * nw * 4];
            const int step = w > 1 ? 4 : 0;
            for (int x = 0; x < nw; ++x) {
                const std::size_t at = static_cast<std::size_t>(2 * x) * 4;
                // Adding 2 before the shift rounds to nearest: 10, 11, 11 and 11 sum to 43, and 45
                // >> 2 is 11 where plain truncation gives 10.
                for (int c = 0; c < 4; ++c)
                    out[x * 4 + c] = static_cast<std::uint8_t>(
                        (top[at + c] + top[at + step + c] + bottom[at + c] + bottom[at + step + c] + 2) >> 2);
            }
        }
        mipmaps_.push_back(std::move(level));
        source = mipmaps_.back().data();
        w = nw;
        h = nh;
    }
    // Set even for a 1x1 image, which has no smaller levels, so an empty mipmaps_ does not mean
    // they were never made.
    mipmapsMade_ = true;
}

void AtlasBitmap::bindTexture() {
    const gl::Functions& f = gl::current();
    if (texture_ == 0) {
        f.genTextures(1, &texture_);
        f.bindTexture(gl::TEXTURE_2D, texture_);
        // Rows are packed without padding. Under an alignment of 8, a row 3 pixels wide (12 bytes)
        // would be read as 16.
        f.pixelStorei(gl::UNPACK_ALIGNMENT, 1);
        f.texImage2D(gl::TEXTURE_2D, 0, static_cast<gl::GLint>(gl::RGBA), width_, height_, 0, gl::RGBA,
                     gl::UNSIGNED_BYTE, pixels_.empty() ? nullptr : pixels_.data());
        int w = width_, h = height_;
        // Repeats the halving of makeMipmaps, as the levels do not store their sizes; the two must
        // stay in step.
        for (std::size_t i = 0; i < mipmaps_.size(); ++i) {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            f.texImage2D(gl::TEXTURE_2D, static_cast<gl::GLint>(i + 1), static_cast<gl::GLint>(gl::RGBA), w,
                         h, 0, gl::RGBA, gl::UNSIGNED_BYTE, mipmaps_[i].data());
        }
        f.texParameteri(gl::TEXTURE_2D, gl::TEXTURE_WRAP_S, static_cast<gl::GLint>(gl::CLAMP_TO_EDGE));
        f.texParameteri(gl::TEXTURE_2D, gl::TEXTURE_WRAP_T, static_cast<gl::GLint>(gl::CLAMP_TO_EDGE));
        f.texParameteri(gl::TEXTURE_2D, gl::TEXTURE_MAG_FILTER, static_cast<gl::GLint>(gl::LINEAR));
        // GL's default minifying filter needs mipmaps, and a texture with only level 0 would be
        // incomplete under it.
        f.texParameteri(gl::TEXTURE_2D, gl::TEXTURE_MIN_FILTER, static_cast<gl::GLint>(gl::LINEAR));
    } else {
        f.bindTexture(gl::TEXTURE_2D, texture_);
    }
}

void AtlasBitmap::dumpBits() {
    pixels_.clear();
    // clear alone keeps the capacity, so the memory would stay reserved.
    pixels_.shrink_to_fit();
    mipmaps_.clear();
    mipmaps_.shrink_to_fit();
    mipmapsMade_ = false;
}

void AtlasBitmap::dispose() {
    if (texture_ != 0) {
        gl::current().deleteTextures(1, &texture_);
        // Zeroing the name keeps a second dispose, or the destructor, from deleting it again.
        texture_ = 0;
    }
    dumpBits();
}
