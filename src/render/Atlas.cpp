// Atlas life: read, baked, disposed.
#include "render/Atlas.h"

#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/gl/GL.h"
#include "render/AssetBytes.h"
#include "render/AtlasBitmap.h"
#include "render/Atlases.h"

namespace gl = platform::gl;

// Takes an atlas image from decoding through upload to release. Construction decodes it and builds
// the mipmaps, bake uploads it once and lets the CPU copy go, and dispose frees the texture. The
// baked and valid flags hold that order: a repeated bake only logs.
Atlas::Atlas(std::string name_, const std::string& bitmapFile, int width_, int height_)
    : name(std::move(name_)), width(width_), height(height_) {
    Atlas::load(bitmapFile);
}

void Atlas::load(const std::string& bitmapFile) {
    bitmap = AssetBytes::readBitmap("atlases/" + bitmapFile);
    // On the loading thread, with the decoding: baking then only uploads.
    if (bitmap) bitmap->makeMipmaps();
}

void Atlas::bake() {
    // Deleting an atlas does not take it out of the unbaked queue, so a disposed one can still
    // arrive here.
    if (!valid) return;
    if (baked) {
        platform::log("Warning: tried to bake atlas " + name + " more than once");
        return;
    }
    const gl::Functions& f = gl::current();
    const bool madeMipmaps = bitmap->hasMipmaps();
    bitmap->bindTexture();
    if (!madeMipmaps) f.generateMipmap(gl::TEXTURE_2D);
    // Must follow bindTexture, which sets a plain linear filter on a new texture.
    f.texParameteri(gl::TEXTURE_2D, gl::TEXTURE_MIN_FILTER, static_cast<gl::GLint>(gl::LINEAR_MIPMAP_LINEAR));
    f.bindTexture(gl::TEXTURE_2D, 0);
    bitmap->dumpBits();
    baked = true;
    ++Atlases::generation;
}

void Atlas::dispose() {
    if (!valid) throw platform::Error("Atlas.dispose called more than once for " + name);
    valid = false;
    if (bitmap) bitmap->dispose();
    ++Atlases::generation;
}
