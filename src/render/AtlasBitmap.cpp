// Upload and release of an atlas image through the GL function table.
#include "render/AtlasBitmap.h"

#include "platform/BitmapData.h"
#include "platform/Error.h"

namespace gl = platform::gl;

AtlasBitmap::AtlasBitmap(int width, int height, std::vector<std::uint8_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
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
    const int width = bitmap.width();
    const int height = bitmap.height();
    return std::make_shared<AtlasBitmap>(width, height, bitmap.takePixels());
}

void AtlasBitmap::bindTexture() {
    const gl::Functions& f = gl::current();
    if (texture_ == 0) {
        f.genTextures(1, &texture_);
        f.bindTexture(gl::TEXTURE_2D, texture_);
        f.pixelStorei(gl::UNPACK_ALIGNMENT, 1);
        f.texImage2D(gl::TEXTURE_2D, 0, static_cast<gl::GLint>(gl::RGBA), width_, height_, 0, gl::RGBA,
                     gl::UNSIGNED_BYTE, pixels_.empty() ? nullptr : pixels_.data());
        f.texParameteri(gl::TEXTURE_2D, gl::TEXTURE_WRAP_S, static_cast<gl::GLint>(gl::CLAMP_TO_EDGE));
        f.texParameteri(gl::TEXTURE_2D, gl::TEXTURE_WRAP_T, static_cast<gl::GLint>(gl::CLAMP_TO_EDGE));
        f.texParameteri(gl::TEXTURE_2D, gl::TEXTURE_MAG_FILTER, static_cast<gl::GLint>(gl::LINEAR));
        f.texParameteri(gl::TEXTURE_2D, gl::TEXTURE_MIN_FILTER, static_cast<gl::GLint>(gl::LINEAR));
    } else {
        f.bindTexture(gl::TEXTURE_2D, texture_);
    }
}

void AtlasBitmap::dumpBits() {
    pixels_.clear();
    pixels_.shrink_to_fit();
}

void AtlasBitmap::dispose() {
    if (texture_ != 0) {
        gl::current().deleteTextures(1, &texture_);
        texture_ = 0;
    }
    dumpBits();
}
