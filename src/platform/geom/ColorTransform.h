// A colour adjustment: each channel is multiplied, then an offset (in 0-255 units) is added.
// Display objects combine theirs with their parents'; the painter applies the result per pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

struct ColorTransform {
    double redMultiplier = 1.0;
    double greenMultiplier = 1.0;
    double blueMultiplier = 1.0;
    double alphaMultiplier = 1.0;
    double redOffset = 0.0;
    double greenOffset = 0.0;
    double blueOffset = 0.0;
    double alphaOffset = 0.0;

    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0, double bo = 0,
                   double ao = 0)
        : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am), redOffset(ro),
          greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

    bool operator==(const ColorTransform& o) const = default;
    bool isIdentity() const { return *this == ColorTransform(); }
    // True when only the multipliers differ from identity (no offsets): cheap paths can use a tint.
    bool hasOffsets() const {
        return redOffset != 0.0 || greenOffset != 0.0 || blueOffset != 0.0 || alphaOffset != 0.0;
    }

    // After this call, applying the result equals applying `inner` first and then the old value.
    // A parent's transform concatenated with its child's gives the child's on-screen transform.
    ColorTransform& concat(const ColorTransform& inner) {
        redOffset += inner.redOffset * redMultiplier;
        greenOffset += inner.greenOffset * greenMultiplier;
        blueOffset += inner.blueOffset * blueMultiplier;
        alphaOffset += inner.alphaOffset * alphaMultiplier;
        redMultiplier *= inner.redMultiplier;
        greenMultiplier *= inner.greenMultiplier;
        blueMultiplier *= inner.blueMultiplier;
        alphaMultiplier *= inner.alphaMultiplier;
        return *this;
    }

    // The RGB offsets as 0xRRGGBB (each clamped to 0-255).
    std::uint32_t color() const {
        return (channel(redOffset) << 16) | (channel(greenOffset) << 8) | channel(blueOffset);
    }
    // Makes every pixel this solid colour, keeping alpha as it is.
    void setColor(std::uint32_t rgb) {
        redMultiplier = greenMultiplier = blueMultiplier = 0.0;
        redOffset = (rgb >> 16) & 0xFF;
        greenOffset = (rgb >> 8) & 0xFF;
        blueOffset = rgb & 0xFF;
    }
    // A tint towards rgb: strength 0 leaves colours alone, 1 replaces them by rgb. Alpha is kept.
    static ColorTransform tint(std::uint32_t rgb, double strength) {
        ColorTransform t;
        double keep = 1.0 - strength;
        t.redMultiplier = t.greenMultiplier = t.blueMultiplier = keep;
        t.redOffset = ((rgb >> 16) & 0xFF) * strength;
        t.greenOffset = ((rgb >> 8) & 0xFF) * strength;
        t.blueOffset = (rgb & 0xFF) * strength;
        return t;
    }

    // Applies to one straight (not premultiplied) 0-255 channel value.
    static double applyChannel(double v, double multiplier, double offset) {
        return std::clamp(v * multiplier + offset, 0.0, 255.0);
    }
    // Applies to a straight 0xAARRGGBB colour; results are rounded and clamped to 0-255.
    std::uint32_t applyARGB(std::uint32_t argb) const {
        auto ch = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
        std::uint32_t a = ch(applyChannel((argb >> 24) & 0xFF, alphaMultiplier, alphaOffset));
        std::uint32_t r = ch(applyChannel((argb >> 16) & 0xFF, redMultiplier, redOffset));
        std::uint32_t g = ch(applyChannel((argb >> 8) & 0xFF, greenMultiplier, greenOffset));
        std::uint32_t b = ch(applyChannel(argb & 0xFF, blueMultiplier, blueOffset));
        return (a << 24) | (r << 16) | (g << 8) | b;
    }
    // Applies to a premultiplied colour with channels in 0..1 (what the painter's shader does):
    // the colour is un-premultiplied, transformed, clamped and premultiplied again.
    void applyPremultiplied(float rgba[4]) const {
        double a = rgba[3];
        double r = a > 0 ? rgba[0] / a : 0.0, g = a > 0 ? rgba[1] / a : 0.0, b = a > 0 ? rgba[2] / a : 0.0;
        double na = std::clamp(a * alphaMultiplier + alphaOffset / 255.0, 0.0, 1.0);
        double nr = std::clamp(r * redMultiplier + redOffset / 255.0, 0.0, 1.0);
        double ng = std::clamp(g * greenMultiplier + greenOffset / 255.0, 0.0, 1.0);
        double nb = std::clamp(b * blueMultiplier + blueOffset / 255.0, 0.0, 1.0);
        rgba[0] = static_cast<float>(nr * na);
        rgba[1] = static_cast<float>(ng * na);
        rgba[2] = static_cast<float>(nb * na);
        rgba[3] = static_cast<float>(na);
    }

  private:
    static std::uint32_t channel(double v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
    }
};

} // namespace platform
