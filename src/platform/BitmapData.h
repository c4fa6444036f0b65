// A bitmap in memory: RGBA8 with premultiplied alpha, rows top to bottom, as textures want it.
// Colours go in and out as 0xAARRGGBB with straight (not premultiplied) alpha, the way the game
// writes them. Decoding and encoding PNG work on any thread; a BitmapData itself is not shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class BitmapData {
  public:
    // Largest width or height accepted; beyond it no texture could hold the bitmap anyway.
    static constexpr int maxSide = 16384;

    BitmapData() = default;
    // A width x height bitmap filled with fillColor (0xAARRGGBB). An opaque bitmap (transparent
    // false) keeps every pixel's alpha at 0xFF. Throws platform::Error for sizes out of range.
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);

    // PNG from a file or from bytes, premultiplied on decode. Throws platform::Error naming the
    // file and the reason; damaged data is refused before anything is allocated for it.
    static BitmapData loadPNG(const std::string& path);
    static BitmapData decodePNG(std::span<const std::uint8_t> bytes);
    // Writes straight-alpha RGBA PNG. Throws platform::Error when the file cannot be written.
    void savePNG(const std::string& path) const;
    std::vector<std::uint8_t> encodePNG() const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    Rectangle rect() const { return {0, 0, static_cast<double>(width_), static_cast<double>(height_)}; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // 0xAARRGGBB, straight alpha; 0 outside the bitmap. Colour of fully transparent pixels is lost.
    std::uint32_t getPixel32(int x, int y) const;
    // 0xRRGGBB of the straight colour.
    std::uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    // Ignored outside the bitmap.
    void setPixel32(int x, int y, std::uint32_t argb);
    // Fills the part of r inside the bitmap (replacing, not blending).
    void fillRect(const Rectangle& r, std::uint32_t argb);
    // Copies srcRect of source to destPoint, clipped to both bitmaps. With mergeAlpha the source
    // is blended over what is there; without, it replaces it. Source may be this bitmap.
    void copyPixels(const BitmapData& source, const Rectangle& srcRect, const Point& destPoint,
                    bool mergeAlpha = false);
    // Turns the rows upside down (GL reads pixels bottom row first).
    void flipVertical();

    // Raw premultiplied RGBA bytes, width * 4 per row, no padding.
    const std::uint8_t* data() const { return pixels_.data(); }
    std::uint8_t* data() { return pixels_.data(); }
    std::size_t byteSize() const { return pixels_.size(); }
    // Hands the bytes over without a copy (large atlases are decoded once and uploaded once);
    // the bitmap is left empty, 0 by 0.
    std::vector<std::uint8_t> takePixels();
    // Grows on every change made through this class; call touch() after writing through data()
    // so users (texture caches) see the change.
    std::uint64_t version() const { return version_; }
    void touch() { ++version_; }

    // Premultiplied RGBA bytes of a straight 0xAARRGGBB colour, and back.
    static void premultiply(std::uint32_t argb, std::uint8_t out[4]);
    static std::uint32_t unpremultiply(const std::uint8_t rgba[4]);

  private:
    int width_ = 0;
    int height_ = 0;
    bool transparent_ = true;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 0;
};

} // namespace platform
