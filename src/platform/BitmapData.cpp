// BitmapData pixels, and PNG through stb_image / stb_image_write compiled into this file only
// (static functions, so nothing else in the program can clash with them).
#include "platform/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/HugePages.h"

#include <libdeflate.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_MAX_DIMENSIONS 16384 // BitmapData::maxSide: refuse larger pictures before allocating
#define STBI_FAILURE_USERMSG
// Its inflate buffers and pictures are large and filled at once.
#define STBI_MALLOC(bytes) platform::HugePages::allocate(bytes)
#define STBI_REALLOC(data, bytes) platform::HugePages::reallocate(data, bytes)
#define STBI_FREE(data) std::free(data)
// stb_image copies zero bytes from a null buffer on some damaged pictures (memcpy(p, nullptr, 0)):
// harmless, but the undefined behaviour checker stops on it. Its functions alone go unchecked for it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("nonnull-attribute"))), apply_to = function)
#endif
#include <stb_image.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace platform {

namespace {

std::uint8_t mulDiv255(unsigned v, unsigned a) {
    return static_cast<std::uint8_t>((v * a + 127) / 255);
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// What the chunk walk learns of a PNG: its header and where its compressed pixel data lies.
struct PngLayout {
    std::uint64_t width = 0, height = 0;
    unsigned depth = 0, colorType = 0, interlace = 0;
    std::uint64_t compressed = 0;
    std::vector<std::span<const std::uint8_t>> data;
};

// Walks the chunks before the decoder sees them. The decoder trusts the lengths and the size in
// the header and allocates for them first, so a few damaged bytes could claim gigabytes. Deflate
// never expands data more than 1032 to 1, so a picture whose compressed data is too short for its
// declared size cannot be whole and is refused here.
PngLayout checkPNG(std::span<const std::uint8_t> bytes) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0)
        throw Error("Cannot decode image: not a PNG file");
    PngLayout png;
    std::size_t pos = 8;
    while (bytes.size() - pos >= 8) {
        std::uint32_t length = bigEndian32(&bytes[pos]);
        const std::uint8_t* type = &bytes[pos + 4];
        if (length > bytes.size() - pos - 8)
            throw Error("Cannot decode image: chunk runs past the end of the data");
        const std::uint8_t* body = &bytes[pos + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13 && png.depth == 0) {
            png.width = bigEndian32(body);
            png.height = bigEndian32(body + 4);
            png.depth = body[8];
            png.colorType = body[9];
            png.interlace = body[12];
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            png.compressed += length;
            png.data.emplace_back(body, length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        if (bytes.size() - pos - 8 - length < 4) break; // the last chunk's check value is cut off
        pos += 12 + std::size_t(length);
    }
    if (png.depth == 0) throw Error("Cannot decode image: no PNG header");
    if (png.width > BitmapData::maxSide || png.height > BitmapData::maxSide)
        throw Error("Image too large: " + std::to_string(png.width) + "x" + std::to_string(png.height));
    std::uint64_t leastBytes = (png.width * png.height * png.depth + 7) / 8;
    if (leastBytes > png.compressed * 1032 + 1024)
        throw Error("Cannot decode image: too little pixel data for " + std::to_string(png.width) + "x" +
                    std::to_string(png.height));
    return png;
}

inline std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}

// The pictures of the pack are 8-bit RGBA without interlacing, and they are most of start-up's
// decoding: those inflate in one call straight into the bitmap's own buffer, and each row is
// unfiltered and premultiplied where it lies, so no second copy of the picture is ever made. Any
// other kind of PNG answers false and goes to the general decoder.
bool decodeRGBA8(const PngLayout& png, std::vector<std::uint8_t>& pixels) {
    if (png.depth != 8 || png.colorType != 6 || png.interlace != 0 || png.width == 0 || png.height == 0)
        return false;
    const std::size_t width = png.width, height = png.height;
    const std::size_t row = width * 4;
    std::vector<std::uint8_t> joined;
    std::span<const std::uint8_t> stream = png.data.empty() ? std::span<const std::uint8_t>() : png.data[0];
    if (png.data.size() > 1) {
        joined.reserve(png.compressed);
        for (const auto& part : png.data)
            joined.insert(joined.end(), part.begin(), part.end());
        stream = joined;
    }
    const std::size_t inflated = height * (row + 1);
    pixels.reserve(inflated);
    HugePages::advise(pixels.data(), inflated);
    pixels.resize(inflated);
    struct Inflater {
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        ~Inflater() { libdeflate_free_decompressor(d); }
    };
    thread_local Inflater inflater;
    if (!inflater.d) throw Error("Cannot decode image: out of memory");
    // Without a count of bytes written, anything but exactly the whole picture is an error.
    if (libdeflate_zlib_decompress(inflater.d, stream.data(), stream.size(), pixels.data(), pixels.size(),
                                   nullptr) != LIBDEFLATE_SUCCESS)
        throw Error("Cannot decode image: damaged pixel data");
    // Unfiltering needs the row above as it was before premultiplying, and row y's pixels move y + 1
    // bytes towards the start (over its filter byte and the ones before): keep the raw rows aside.
    std::vector<std::uint8_t> previous(row, 0), current(row);
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* in = &pixels[y * (row + 1)];
        const unsigned filter = *in++;
        std::uint8_t* cur = current.data();
        const std::uint8_t* up = previous.data();
        switch (filter) {
        case 0:
            std::memcpy(cur, in, row);
            break;
        case 1:
            for (std::size_t i = 0; i < 4; ++i)
                cur[i] = in[i];
            for (std::size_t i = 4; i < row; ++i)
                cur[i] = static_cast<std::uint8_t>(in[i] + cur[i - 4]);
            break;
        case 2:
            for (std::size_t i = 0; i < row; ++i)
                cur[i] = static_cast<std::uint8_t>(in[i] + up[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < 4; ++i)
                cur[i] = static_cast<std::uint8_t>(in[i] + (up[i] >> 1));
            for (std::size_t i = 4; i < row; ++i)
                cur[i] = static_cast<std::uint8_t>(in[i] + ((cur[i - 4] + up[i]) >> 1));
            break;
        case 4:
            for (std::size_t i = 0; i < 4; ++i)
                cur[i] = static_cast<std::uint8_t>(in[i] + up[i]);
            for (std::size_t i = 4; i < row; ++i)
                cur[i] = static_cast<std::uint8_t>(in[i] + paeth(cur[i - 4], up[i], up[i - 4]));
            break;
        default:
            throw Error("Cannot decode image: unknown row filter");
        }
        std::uint8_t* out = &pixels[y * row];
        for (std::size_t x = 0; x < row; x += 4) {
            const unsigned a = cur[x + 3];
            if (a == 255) {
                std::memcpy(out + x, cur + x, 4);
            } else {
                out[x] = mulDiv255(cur[x], a);
                out[x + 1] = mulDiv255(cur[x + 1], a);
                out[x + 2] = mulDiv255(cur[x + 2], a);
                out[x + 3] = static_cast<std::uint8_t>(a);
            }
        }
        previous.swap(current);
    }
    pixels.resize(height * row);
    return true;
}

} // namespace

void BitmapData::premultiply(std::uint32_t argb, std::uint8_t out[4]) {
    unsigned a = argb >> 24;
    out[0] = mulDiv255((argb >> 16) & 0xFF, a);
    out[1] = mulDiv255((argb >> 8) & 0xFF, a);
    out[2] = mulDiv255(argb & 0xFF, a);
    out[3] = static_cast<std::uint8_t>(a);
}

std::uint32_t BitmapData::unpremultiply(const std::uint8_t rgba[4]) {
    unsigned a = rgba[3];
    if (a == 0) return 0;
    auto un = [a](unsigned c) { return std::min(255u, (c * 255 + a / 2) / a); };
    return (a << 24) | (un(rgba[0]) << 16) | (un(rgba[1]) << 8) | un(rgba[2]);
}

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : width_(width), height_(height), transparent_(transparent) {
    if (width < 0 || height < 0 || width > maxSide || height > maxSide)
        throw Error("Invalid bitmap size " + std::to_string(width) + "x" + std::to_string(height));
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    fillRect(rect(), fillColor);
    version_ = 0;
}

BitmapData BitmapData::decodePNG(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) throw Error("Image data too large");
    const PngLayout png = checkPNG(bytes);
    BitmapData bmp;
    if (decodeRGBA8(png, bmp.pixels_)) {
        bmp.width_ = static_cast<int>(png.width);
        bmp.height_ = static_cast<int>(png.height);
        return bmp;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* raw = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (raw == nullptr) throw Error(std::string("Cannot decode image: ") + stbi_failure_reason());
    if (w > maxSide || h > maxSide) {
        stbi_image_free(raw);
        throw Error("Image too large: " + std::to_string(w) + "x" + std::to_string(h));
    }
    bmp.width_ = w;
    bmp.height_ = h;
    std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    bmp.pixels_.reserve(n * 4);
    HugePages::advise(bmp.pixels_.data(), n * 4);
    bmp.pixels_.assign(raw, raw + n * 4);
    stbi_image_free(raw);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t* p = &bmp.pixels_[i * 4];
        unsigned a = p[3];
        if (a == 255) continue;
        p[0] = mulDiv255(p[0], a);
        p[1] = mulDiv255(p[1], a);
        p[2] = mulDiv255(p[2], a);
    }
    return bmp;
}

std::vector<std::uint8_t> BitmapData::takePixels() {
    std::vector<std::uint8_t> taken = std::move(pixels_);
    pixels_.clear();
    width_ = 0;
    height_ = 0;
    touch();
    return taken;
}

BitmapData BitmapData::loadPNG(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = FileSystem::readBytes(path);
    } catch (const Error&) {
        throw Error("Cannot open image: " + path);
    }
    try {
        return decodePNG(bytes);
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + " (" + path + ")");
    }
}

std::vector<std::uint8_t> BitmapData::encodePNG() const {
    if (empty()) throw Error("Cannot encode an empty bitmap");
    std::vector<std::uint8_t> straight(pixels_.size());
    std::size_t n = pixels_.size() / 4;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t argb = unpremultiply(&pixels_[i * 4]);
        straight[i * 4 + 0] = static_cast<std::uint8_t>(argb >> 16);
        straight[i * 4 + 1] = static_cast<std::uint8_t>(argb >> 8);
        straight[i * 4 + 2] = static_cast<std::uint8_t>(argb);
        straight[i * 4 + 3] = static_cast<std::uint8_t>(argb >> 24);
    }
    std::vector<std::uint8_t> out;
    auto sink = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        auto* b = static_cast<const std::uint8_t*>(data);
        v->insert(v->end(), b, b + size);
    };
    if (!stbi_write_png_to_func(sink, &out, width_, height_, 4, straight.data(), width_ * 4))
        throw Error("Cannot encode PNG");
    return out;
}

void BitmapData::savePNG(const std::string& path) const {
    std::vector<std::uint8_t> bytes = encodePNG();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw Error("Cannot write image: " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw Error("Cannot write image: " + path);
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return unpremultiply(&pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4]);
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (!transparent_) argb |= 0xFF000000;
    premultiply(argb, &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4]);
    ++version_;
}

namespace {
// The integer pixel span [lo, hi) of an edge pair, clipped to [0, limit).
void clipSpan(double from, double to, int limit, int& lo, int& hi) {
    double a = std::max(0.0, std::floor(from)), b = std::min(static_cast<double>(limit), std::floor(to));
    lo = static_cast<int>(a);
    hi = std::max(lo, static_cast<int>(std::max(a, b)));
}
} // namespace

void BitmapData::fillRect(const Rectangle& r, std::uint32_t argb) {
    if (!transparent_) argb |= 0xFF000000;
    std::uint8_t px[4];
    premultiply(argb, px);
    int x0, x1, y0, y1;
    clipSpan(r.x, r.right(), width_, x0, x1);
    clipSpan(r.y, r.bottom(), height_, y0, y1);
    if (x0 < x1 && y0 < y1) {
        // The first row pixel by pixel, the others copied from it whole.
        std::uint8_t* first = &pixels_[(static_cast<std::size_t>(y0) * width_ + x0) * 4];
        for (int x = x0; x < x1; ++x)
            std::memcpy(first + static_cast<std::size_t>(x - x0) * 4, px, 4);
        const std::size_t span = static_cast<std::size_t>(x1 - x0) * 4;
        for (int y = y0 + 1; y < y1; ++y)
            std::memcpy(&pixels_[(static_cast<std::size_t>(y) * width_ + x0) * 4], first, span);
    }
    ++version_;
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& srcRect, const Point& destPoint,
                            bool mergeAlpha) {
    // Work in whole pixels: the source span, shifted to the destination, clipped on both sides.
    int sx = static_cast<int>(std::floor(srcRect.x)), sy = static_cast<int>(std::floor(srcRect.y));
    int w = static_cast<int>(std::floor(srcRect.width)), h = static_cast<int>(std::floor(srcRect.height));
    int dx = static_cast<int>(std::floor(destPoint.x)), dy = static_cast<int>(std::floor(destPoint.y));
    if (sx < 0) w += sx, dx -= sx, sx = 0;
    if (sy < 0) h += sy, dy -= sy, sy = 0;
    if (dx < 0) w += dx, sx -= dx, dx = 0;
    if (dy < 0) h += dy, sy -= dy, dy = 0;
    w = std::min({w, source.width_ - sx, width_ - dx});
    h = std::min({h, source.height_ - sy, height_ - dy});
    if (w <= 0 || h <= 0) return;

    // Copy through a temporary so a bitmap can copy onto itself with overlap.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(&rows[static_cast<std::size_t>(y) * w * 4],
                    &source.pixels_[(static_cast<std::size_t>(sy + y) * source.width_ + sx) * 4],
                    static_cast<std::size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* dst = &pixels_[(static_cast<std::size_t>(dy + y) * width_ + dx) * 4];
        const std::uint8_t* src = &rows[static_cast<std::size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x, dst += 4, src += 4) {
            if (mergeAlpha) {
                unsigned inv = 255 - src[3];
                for (int k = 0; k < 4; ++k)
                    dst[k] = static_cast<std::uint8_t>(src[k] + mulDiv255(dst[k], inv));
            } else {
                std::memcpy(dst, src, 4);
            }
            if (!transparent_) dst[3] = 255;
        }
    }
    ++version_;
}

void BitmapData::flipVertical() {
    std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = &pixels_[static_cast<std::size_t>(y) * row];
        std::uint8_t* b = &pixels_[static_cast<std::size_t>(height_ - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    ++version_;
}

} // namespace platform
