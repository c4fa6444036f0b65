// Small cairo helpers shared by the drawing modules: colours, soft-shaded shapes, a seeded random.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>

namespace packgen {

// Helpers for building a cairo path and painting it. ellipse and roundRect only add to the current
// path; fillShaded and stroke then paint that path and clear it, so a shape comes first and one
// paint call follows. Colours pass through as plain Rgb values, and the random numbers depend on
// nothing but their seed.
constexpr double PI = 3.14159265358979323846;

// Channels run from 0 to 1, as cairo expects.
struct Rgb {
    double r, g, b;
};

// Reads 0xRRGGBB and ignores the top byte: 0xFF8000 gives 1, 0.502, 0.
inline Rgb hex(uint32_t c) {
    return {((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0};
}
// t is not clamped: 0 gives a, 1 gives b, and values outside that range overshoot.
inline Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb lighter(Rgb c, double t) {
    return mix(c, {1, 1, 1}, t);
}
inline Rgb darker(Rgb c, double t) {
    return mix(c, {0, 0, 0}, t);
}

inline void source(cairo_t* cr, Rgb c, double a = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// Neither radius may be zero, since cairo rejects a scale of zero. The path outlives the restore,
// so a later stroke has an even width.
inline void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
}

// Cairo joins the four arcs with straight edges. r should be at most half the shorter side.
inline void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
    cairo_arc(cr, x + r, y + r, r, PI, 1.5 * PI);
    cairo_close_path(cr);
}

// Fills the current path with a light-from-the-top-left radial shading.
inline void fillShaded(cairo_t* cr, Rgb base, double cx, double cy, double r, double alpha = 1) {
    // The outer circle reaches past r, so the rim of a circle stays just short of the darkest
    // tone.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r * 1.15);
    Rgb hi = lighter(base, 0.35), lo = darker(base, 0.22);
    cairo_pattern_add_color_stop_rgba(p, 0, hi.r, hi.g, hi.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.55, base.r, base.g, base.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, lo.r, lo.g, lo.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so ours can go.
    cairo_pattern_destroy(p);
}

inline void shadedCircle(cairo_t* cr, Rgb base, double cx, double cy, double r, double alpha = 1) {
    ellipse(cr, cx, cy, r, r);
    fillShaded(cr, base, cx, cy, r, alpha);
}

// A soft contact shadow on the ground.
inline void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.25) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Scaling a unit circle makes the round gradient fade evenly along both radii.
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.1, 0.12, 0.2, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 0.1, 0.12, 0.2, alpha * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.1, 0.12, 0.2, 0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// Width, cap and join stay set on the context afterwards.
inline void stroke(cairo_t* cr, Rgb c, double width, double a = 1) {
    source(cr, c, a);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Park-Miller style generator: the same seed always draws the same speckles.
class Random {
  public:
    // Keeps the state between 1 and 2147483646; at 0 the generator would stay at 0 forever.
    explicit Random(uint32_t seed) : s_(seed % 2147483646u + 1) {}
    double next() {
        // The product needs 64 bits before the remainder is taken.
        s_ = static_cast<uint32_t>((static_cast<uint64_t>(s_) * 48271u) % 2147483647u);
        // The result can be 0 but stays below 1.
        return (s_ - 1) / 2147483646.0;
    }
    double range(double a, double b) { return a + (b - a) * next(); }

  private:
    uint32_t s_;
};

// FNV-1a over the bytes; the cast keeps bytes above 127 from being sign-extended.
inline uint32_t hashText(const char* s) {
    uint32_t h = 2166136261u;
    while (*s)
        h = (h ^ static_cast<unsigned char>(*s++)) * 16777619u;
    return h;
}

// Clamped ease in and out with flat ends: 0.25 gives 0.156, 0.5 gives 0.5.
inline double smooth(double t) {
    return t <= 0 ? 0 : t >= 1 ? 1 : t * t * (3 - 2 * t);
}

} // namespace packgen
