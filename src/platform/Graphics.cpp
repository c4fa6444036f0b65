// Recording the drawing commands and cutting them into coloured triangles.
#include "platform/Graphics.h"

#include <algorithm>
#include <numbers>
#include <optional>

namespace platform {

namespace {

// Records fills and strokes as items and turns them into coloured triangles only when somebody
// asks. Drawing calls move the pen and feed addPoint, which extends the open fill contour and the
// open stroke alike; curves and arcs are flattened to points on the way. Each change marks the
// cache dirty, and triangles, bounds and hitTest rebuild it through tessellate. Fills are cut into
// horizontal slabs under the even-odd rule, and strokes become a quad for each segment plus joints
// and caps.
constexpr double pi = std::numbers::pi;
// Gradient space is a square centred on the origin, so x runs from -half to half.
constexpr double half = Matrix::gradientSquare / 2.0;

// Colour channels are scaled by alpha: 0xFF0000 at alpha 0.5 gives 0.5, 0, 0, 0.5.
void premultipliedColour(std::uint32_t rgb, double alpha, float out[4]) {
    double a = std::clamp(alpha, 0.0, 1.0);
    out[0] = static_cast<float>(((rgb >> 16) & 0xFF) / 255.0 * a);
    out[1] = static_cast<float>(((rgb >> 8) & 0xFF) / 255.0 * a);
    out[2] = static_cast<float>((rgb & 0xFF) / 255.0 * a);
    out[3] = static_cast<float>(a);
}

ColorVertex vertex(double x, double y, const float c[4]) {
    return {static_cast<float>(x), static_cast<float>(y), c[0], c[1], c[2], c[3]};
}

// A non-horizontal contour edge, stored top to bottom.
struct Edge {
    // y0 is strictly less than y1, so xAt never divides by zero.
    double x0, y0, x1, y1;
    double xAt(double y) const {
        // Slab boundaries are merged within a tolerance, so y can lie slightly outside the edge;
        // the clamp keeps x on it.
        double t = std::clamp((y - y0) / (y1 - y0), 0.0, 1.0);
        return x0 + (x1 - x0) * t;
    }
};

// The y of the point where two edges cross inside both, if they do.
bool crossingY(const Edge& p, const Edge& q, double& y) {
    // Solves p0 + t * r = q0 + u * s by cross products; a zero denominator means the edges are
    // parallel.
    double rx = p.x1 - p.x0, ry = p.y1 - p.y0, sx = q.x1 - q.x0, sy = q.y1 - q.y0;
    double den = rx * sy - ry * sx;
    if (den == 0.0) return false;
    double qpx = q.x0 - p.x0, qpy = q.y0 - p.y0;
    double t = (qpx * sy - qpy * sx) / den, u = (qpx * ry - qpy * rx) / den;
    // Touching at an end point does not count, because every edge end is a slab boundary already.
    if (t <= 0.0 || t >= 1.0 || u <= 0.0 || u >= 1.0) return false;
    y = p.y0 + t * ry;
    return true;
}

// Gradient colour (premultiplied) at a point in shape coordinates.
struct GradientSampler {
    GradientType type;
    Matrix inverse;
    // The lists are borrowed from the fill style, so the sampler must not outlive it.
    const std::vector<std::uint32_t>& colors;
    const std::vector<double>& alphas;
    const std::vector<double>& ratios;
    // The length of the shortest of the three lists, which keeps every index below valid in all of
    // them.
    std::size_t stops;

    void at(double x, double y, float out[4]) const {
        if (stops == 0) {
            out[0] = out[1] = out[2] = out[3] = 0.f;
            return;
        }
        Point g = inverse.transformPoint({x, y});
        // A linear gradient is at 0.5 in the centre of the square and 1 at its right side; a
        // radial one is 0 in the centre and 1 at distance half.
        double t = type == GradientType::Linear ? (g.x + half) / Matrix::gradientSquare
                                                : std::hypot(g.x, g.y) / half;
        double r = std::clamp(t, 0.0, 1.0) * 255.0;
        std::size_t i = 0;
        // Finds the first stop at or beyond r, which relies on ratios in ascending order from 0 to
        // 255. With ratios 0 and 255 and r = 127.5, i is 1 and the mix below is half and half.
        while (i < stops && ratios[i] < r)
            ++i;
        // Outside the stops the nearest end colour continues unchanged.
        if (i == 0 || i == stops) {
            std::size_t k = i == 0 ? 0 : stops - 1;
            premultipliedColour(colors[k], alphas[k], out);
            return;
        }
        double span = ratios[i] - ratios[i - 1];
        double f = span > 0 ? (r - ratios[i - 1]) / span : 1.0;
        auto mix = [&](int shift) {
            double a = (colors[i - 1] >> shift) & 0xFF, b = (colors[i] >> shift) & 0xFF;
            return (a + (b - a) * f) / 255.0;
        };
        // Colour and alpha are interpolated separately and multiplied afterwards, so a stop with
        // low alpha still contributes its full hue to the mix.
        double alpha = std::clamp(alphas[i - 1] + (alphas[i] - alphas[i - 1]) * f, 0.0, 1.0);
        out[0] = static_cast<float>(mix(16) * alpha);
        out[1] = static_cast<float>(mix(8) * alpha);
        out[2] = static_cast<float>(mix(0) * alpha);
        out[3] = static_cast<float>(alpha);
    }
};

} // namespace

// The count grows with the square root of the radius, from 12 to 256: radius 1 gives 12, and
// radius 100 gives 4 * 15 = 60. The negated test also sends NaN to zero.
int Graphics::circleSegments(double radius) {
    if (!(radius > 0)) return 0;
    // A multiple of four puts vertices on both axes, so circles keep their exact bounds.
    return 4 * static_cast<int>(std::clamp(std::ceil(1.5 * std::sqrt(radius)), 3.0, 64.0));
}

// Every change to the recorded geometry must come through here, or the cached triangles and bounds
// would stay stale.
void Graphics::changed() {
    ++version_;
    dirty_ = true;
}

void Graphics::clear() {
    items_.clear();
    fillOpen_ = false;
    lineOn_ = false;
    strokeOpen_ = false;
    pen_ = Point();
    changed();
}

// Starts a new item, which is painted over all earlier ones. The stroke has to end first: addPoint
// extends the last stroke of the last item, and the new item has none yet.
void Graphics::startFill(FillStyle style) {
    endFill();
    endStroke();
    Item item;
    item.hasFill = true;
    item.fill = std::move(style);
    items_.push_back(std::move(item));
    fillOpen_ = true;
    contourOpen_ = false;
    changed();
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    FillStyle s;
    s.color = color & 0xFFFFFF;
    s.alpha = std::clamp(alpha, 0.0, 1.0);
    startFill(std::move(s));
}

void Graphics::beginGradientFill(GradientType type, const std::vector<std::uint32_t>& colors,
                                 const std::vector<double>& alphas, const std::vector<double>& ratios,
                                 const Matrix& matrix) {
    FillStyle s;
    s.gradient = true;
    s.type = type;
    s.colors = colors;
    s.alphas = alphas;
    s.ratios = ratios;
    s.matrix = matrix;
    startFill(std::move(s));
}

// The recorded contour needs no closing point, because tessellateFill joins the last point to the
// first. Lines drawn later still attach to this item and are painted over its fill.
void Graphics::endFill() {
    fillOpen_ = false;
    contourOpen_ = false;
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha, CapsStyle caps,
                         JointStyle joints, double miterLimit) {
    // A stroke keeps a copy of the style it began with, so the new style needs a new stroke.
    endStroke();
    // NaN switches lines off, while zero keeps them on and is drawn at the minimum width.
    lineOn_ = !std::isnan(thickness);
    line_ = LineStyle{std::max(0.0, thickness), color & 0xFFFFFF, std::clamp(alpha, 0.0, 1.0), caps, joints,
                      std::max(1.0, miterLimit)};
}

void Graphics::endStroke() {
    strokeOpen_ = false;
}

// Only places the pen; a contour or stroke begins with the next point, so a move on its own
// records nothing.
void Graphics::moveTo(double x, double y) {
    endStroke();
    contourOpen_ = false;
    pen_ = {x, y};
}

// Adds a segment from the pen to p. A contour or stroke that is just beginning takes the pen
// position as its first point, so moveTo(0, 0) and lineTo(10, 0) record both ends.
void Graphics::addPoint(const Point& p) {
    if (fillOpen_) {
        auto& contours = items_.back().contours;
        if (!contourOpen_) {
            contours.push_back({pen_});
            contourOpen_ = true;
        }
        contours.back().push_back(p);
    }
    if (lineOn_) {
        if (!strokeOpen_) {
            // Lines drawn before any fill need an item to hold them; this one has no fill.
            if (items_.empty()) items_.emplace_back();
            items_.back().strokes.push_back(Stroke{line_, {pen_}});
            strokeOpen_ = true;
        }
        items_.back().strokes.back().points.push_back(p);
    }
    pen_ = p;
    changed();
}

void Graphics::lineTo(double x, double y) {
    addPoint({x, y});
}

void Graphics::curveTo(double cx, double cy, double ax, double ay) {
    // A copy, since each addPoint moves pen_ while the curve still needs its start.
    Point p0 = pen_;
    double len = std::hypot(cx - p0.x, cy - p0.y) + std::hypot(ax - cx, ay - cy);
    // The length of the control polygon sets the number of pieces: a length of 100 gives 20,
    // within limits of 2 and 128.
    int n = static_cast<int>(std::clamp(std::ceil(std::sqrt(len) * 2.0), 2.0, 128.0));
    for (int i = 1; i < n; ++i) {
        double t = static_cast<double>(i) / n, u = 1.0 - t;
        addPoint({u * u * p0.x + 2 * u * t * cx + t * t * ax, u * u * p0.y + 2 * u * t * cy + t * t * ay});
    }
    // The end is added as given, so rounding in the formula cannot shift it.
    addPoint({ax, ay});
}

// Expects the pen at the starting angle already and uses a share of the full circle's segments in
// proportion to the sweep. The caller passes the exact end point so that following lines meet it
// and closed outlines are recognised as closed.
void Graphics::arc(double cx, double cy, double rx, double ry, double from, double to, const Point& end) {
    int n = static_cast<int>(
        std::max(1.0, std::ceil(circleSegments(std::max(rx, ry)) * std::abs(to - from) / (2 * pi))));
    for (int i = 1; i < n; ++i) {
        double a = from + (to - from) * i / n;
        addPoint({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    addPoint(end);
}

void Graphics::drawRect(double x, double y, double width, double height) {
    moveTo(x, y);
    lineTo(x + width, y);
    lineTo(x + width, y + height);
    lineTo(x, y + height);
    // Returning to the start makes the outline closed, so a stroke gets a joint at the first
    // corner instead of two caps.
    lineTo(x, y);
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                             double ellipseHeight) {
    if (std::isnan(ellipseHeight)) ellipseHeight = ellipseWidth;
    // A negative size is turned round: x = 10 with width -4 becomes x = 6 with width 4.
    if (width < 0) x += width, width = -width;
    if (height < 0) y += height, height = -height;
    // The radius cannot exceed half the side: width 20 with an ellipse width of 50 gives 10.
    double rx = std::min(width / 2, std::max(0.0, ellipseWidth / 2));
    double ry = std::min(height / 2, std::max(0.0, ellipseHeight / 2));
    if (rx <= 0 || ry <= 0) {
        drawRect(x, y, width, height);
        return;
    }
    double r = x + width, b = y + height;
    // Starts just past the top left corner, and the last arc comes back to this same point.
    moveTo(x + rx, y);
    lineTo(r - rx, y);
    arc(r - rx, y + ry, rx, ry, -pi / 2, 0, {r, y + ry});
    lineTo(r, b - ry);
    arc(r - rx, b - ry, rx, ry, 0, pi / 2, {r - rx, b});
    lineTo(x + rx, b);
    arc(x + rx, b - ry, rx, ry, pi / 2, pi, {x, b - ry});
    lineTo(x, y + ry);
    arc(x + rx, y + ry, rx, ry, pi, 1.5 * pi, {x + rx, y});
}

void Graphics::drawCircle(double x, double y, double radius) {
    drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius);
}

void Graphics::drawEllipse(double x, double y, double width, double height) {
    double rx = std::abs(width) / 2, ry = std::abs(height) / 2;
    if (rx <= 0 || ry <= 0) return;
    // The signed sizes still give the right centre when width or height is negative; only the
    // radii need absolute values.
    double cx = x + width / 2, cy = y + height / 2;
    moveTo(cx + rx, cy);
    arc(cx, cy, rx, ry, 0, 2 * pi, {cx + rx, cy});
}

// The reference is to the cache, whose contents are replaced when the shape is next tessellated
// after a change.
const std::vector<ColorVertex>& Graphics::triangles() const {
    if (dirty_) tessellate();
    return triangles_;
}

Rectangle Graphics::bounds() const {
    if (dirty_) tessellate();
    return bounds_;
}

// A point is inside a triangle when it is not on opposite sides of two edges, whichever way the
// triangle winds; points on an edge count. Strokes are tested too, and alpha plays no part, so a
// fully transparent fill can be hit.
bool Graphics::hitTest(double x, double y) const {
    const auto& t = triangles();
    auto side = [](double px, double py, const ColorVertex& a, const ColorVertex& b) {
        return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
    };
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        double d0 = side(x, y, t[i], t[i + 1]), d1 = side(x, y, t[i + 1], t[i + 2]),
               d2 = side(x, y, t[i + 2], t[i]);
        bool hasNeg = d0 < 0 || d1 < 0 || d2<0, hasPos = d0> 0 || d1 > 0 || d2 > 0;
        // All three values are zero only for a triangle collapsed to a line, which must not count
        // as a hit.
        if (!(hasNeg && hasPos) && (d0 != 0 || d1 != 0 || d2 != 0)) return true;
    }
    return false;
}

void Graphics::tessellate() const {
    triangles_.clear();
    // Triangles come out in painting order: item by item, each fill before its own strokes.
    for (const Item& item : items_) {
        if (item.hasFill) tessellateFill(item, triangles_);
        for (const Stroke& s : item.strokes)
            tessellateStroke(s, triangles_);
    }
    if (triangles_.empty()) {
        bounds_ = Rectangle();
    } else {
        // Measured on the finished triangles, so the box includes stroke thickness, miter tips and
        // caps.
        float l = triangles_[0].x, r = l, t = triangles_[0].y, b = t;
        for (const auto& v : triangles_) {
            l = std::min(l, v.x);
            r = std::max(r, v.x);
            t = std::min(t, v.y);
            b = std::max(b, v.y);
        }
        bounds_ = Rectangle(l, t, r - l, b - t);
    }
    dirty_ = false;
}

// Cuts the area into horizontal slabs at every y where an edge starts, ends or crosses another.
// Inside a slab the edges keep their order from left to right, so the area is a row of trapezoids
// between pairs of edges.
void Graphics::tessellateFill(const Item& item, std::vector<ColorVertex>& out) const {
    std::vector<Edge> edges;
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const auto& c : item.contours) {
        if (c.size() < 3) continue;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Point& a = c[i];
            const Point& b = c[(i + 1) % c.size()];
            minX = std::min(minX, a.x), maxX = std::max(maxX, a.x);
            minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
            // A horizontal edge bounds no trapezoid from the side; the ends of its neighbours
            // already put a slab boundary at its y.
            if (a.y == b.y) continue;
            edges.push_back(a.y < b.y ? Edge{a.x, a.y, b.x, b.y} : Edge{b.x, b.y, a.x, a.y});
        }
    }
    if (edges.empty()) return;
    // The order by top lets the crossing search stop early and lets the sweep below take in edges
    // with a single forward index.
    std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.y0 < q.y0; });

    // Slab boundaries: every vertex, every crossing, and for gradients a grid.
    std::vector<double> ys;
    ys.reserve(edges.size() * 2);
    for (const Edge& e : edges)
        ys.push_back(e.y0), ys.push_back(e.y1);
    for (std::size_t i = 0; i < edges.size(); ++i)
        for (std::size_t j = i + 1; j < edges.size() && edges[j].y0 < edges[i].y1; ++j) {
            double y;
            if (crossingY(edges[i], edges[j], y)) ys.push_back(y);
        }

    const FillStyle& fs = item.fill;
    float solid[4];
    premultipliedColour(fs.color, fs.alpha, solid);
    double step = 0;
    std::optional<GradientSampler> sampler;
    if (fs.gradient) {
        const Matrix& m = fs.matrix;
        // Lengths of the gradient square's sides after the matrix, in shape units.
        double ax = std::hypot(m.a, m.b) * Matrix::gradientSquare,
               ay = std::hypot(m.c, m.d) * Matrix::gradientSquare;
        step = fs.type == GradientType::Linear ? ax / 48 : std::min(ax, ay) / 48;
        // Colours are exact only at vertices, so gradients need a grid, but its cells are at least
        // 1/96 of the shape's larger side. A gradient 480 wide asks for 10, yet a shape 1920 wide
        // raises that to 20.
        step = std::max(step, std::max(maxX - minX, maxY - minY) / 96);
        sampler.emplace(GradientSampler{fs.type, fs.matrix.inverted(), fs.colors, fs.alphas, fs.ratios,
                                        std::min({fs.colors.size(), fs.alphas.size(), fs.ratios.size()})});
        if (step > 0)
            for (double y = std::floor(minY / step) * step + step; y < maxY; y += step)
                ys.push_back(y);
    }
    std::sort(ys.begin(), ys.end());
    // Grows with the coordinates because rounding errors do: at y = 1000 it is 1e-6.
    double tol = 1e-9 * std::max({1.0, std::abs(minY), std::abs(maxY)});
    // Boundaries closer than the tolerance are merged, which avoids slivers where several vertices
    // share nearly the same y.
    std::vector<double> slabs;
    for (double y : ys)
        if (slabs.empty() || y - slabs.back() > tol) slabs.push_back(y);

    auto emit = [&](double x, double y) {
        if (sampler) {
            float c[4];
            sampler->at(x, y, c);
            out.push_back(vertex(x, y, c));
        } else {
            out.push_back(vertex(x, y, solid));
        }
    };
    // Grid x positions strictly between lo and hi (gradients only).
    std::vector<double> top, bottom;
    // With a step of 10, lo = 3 and hi = 25 this gives 3, 10, 20, 25. When lo and hi coincide it
    // gives one point, the tip of a triangle.
    auto chain = [&](double lo, double hi, std::vector<double>& xs) {
        xs.clear();
        xs.push_back(lo);
        if (step > 0)
            for (double x = std::floor(lo / step) * step + step; x < hi - tol; x += step)
                if (x > lo + tol) xs.push_back(x);
        if (hi - lo > tol) xs.push_back(hi);
    };

    std::vector<const Edge*> active;
    std::size_t next = 0;
    struct Span {
        double xa, xb, mid;
    };
    std::vector<Span> crossings;
    for (std::size_t s = 0; s + 1 < slabs.size(); ++s) {
        double ya = slabs[s], yb = slabs[s + 1];
        while (next < edges.size() && edges[next].y0 <= ya + tol)
            active.push_back(&edges[next++]);
        // Drops edges that end at the top of this slab; the ones left span it down to yb.
        std::erase_if(active, [&](const Edge* e) { return e->y1 <= ya + tol; });
        crossings.clear();
        for (const Edge* e : active) {
            double xa = e->xAt(ya), xb = e->xAt(yb);
            crossings.push_back({xa, xb, (xa + xb) / 2});
        }
        // Edges may share an x at the top or bottom of the slab, so the order is taken halfway,
        // where they are apart.
        std::sort(crossings.begin(), crossings.end(),
                  [](const Span& p, const Span& q) { return p.mid < q.mid; });
        // Even-odd rule: the area between the first and second edge is filled, between the second
        // and third it is not. A square inside another gives four edges, and the gap between the
        // middle two is a hole.
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const Span& l = crossings[k];
            const Span& r = crossings[k + 1];
            if (!sampler) {
                // Two triangles make the trapezoid; where its top or bottom shrinks to a point,
                // the triangle on that side is left out.
                if (r.xa - l.xa > tol) emit(l.xa, ya), emit(r.xa, ya), emit(r.xb, yb);
                if (r.xb - l.xb > tol) emit(l.xa, ya), emit(r.xb, yb), emit(l.xb, yb);
                continue;
            }
            // Ladder between the two grid-cut edges of the trapezoid.
            chain(l.xa, r.xa, top);
            chain(l.xb, r.xb, bottom);
            std::size_t i = 0, j = 0;
            // Each step moves along the side whose next point is further left and emits one
            // triangle, so 4 points above and 3 below give 3 + 2 = 5 triangles.
            while (i + 1 < top.size() || j + 1 < bottom.size()) {
                if (i + 1 < top.size() && (j + 1 >= bottom.size() || top[i + 1] <= bottom[j + 1])) {
                    emit(top[i], ya), emit(top[i + 1], ya), emit(bottom[j], yb);
                    ++i;
                } else {
                    emit(top[i], ya), emit(bottom[j + 1], yb), emit(bottom[j], yb);
                    ++j;
                }
            }
        }
    }
}

// Lays a rectangle along each segment, then fills the wedges at the joints, and finally adds round
// caps; square caps are made by lengthening the end segments.
void Graphics::tessellateStroke(const Stroke& s, std::vector<ColorVertex>& out) const {
    std::vector<Point> pts;
    // Repeated points are dropped because dir divides by the distance between neighbours.
    for (const Point& p : s.points)
        if (pts.empty() || std::hypot(p.x - pts.back().x, p.y - pts.back().y) > 1e-9) pts.push_back(p);
    const LineStyle& ls = s.style;
    // Half the width, with lines thinner than 1 drawn as 1 in shape units.
    double h = std::max(ls.thickness, 1.0) / 2;
    float c[4];
    premultipliedColour(ls.color, ls.alpha, c);
    auto tri = [&](const Point& a, const Point& b, const Point& d) {
        out.push_back(vertex(a.x, a.y, c));
        out.push_back(vertex(b.x, b.y, c));
        out.push_back(vertex(d.x, d.y, c));
    };
    // A fan around p from angle a0 to a1 (the shorter way is the caller's business).
    auto fan = [&](const Point& p, double a0, double a1) {
        int n = static_cast<int>(std::max(1.0, std::ceil(circleSegments(h) * std::abs(a1 - a0) / (2 * pi))));
        Point prev{p.x + h * std::cos(a0), p.y + h * std::sin(a0)};
        for (int i = 1; i <= n; ++i) {
            double a = a0 + (a1 - a0) * i / n;
            Point q{p.x + h * std::cos(a), p.y + h * std::sin(a)};
            tri(p, prev, q);
            prev = q;
        }
    };

    if (pts.size() == 1) {
        // A dot: only caps give it a size.
        const Point& p = pts[0];
        if (ls.caps == CapsStyle::Round) fan(p, 0, 2 * pi);
        if (ls.caps == CapsStyle::Square) {
            tri({p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h});
            tri({p.x - h, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h});
        }
        return;
    }
    if (pts.empty()) return;

    // Compared with the original last point, since the filter above may have dropped it as a near
    // repeat.
    bool closed = pts.size() >= 3 &&
                  std::hypot(pts.front().x - s.points.back().x, pts.front().y - s.points.back().y) <= 1e-9;
    // The closing point repeats the first. A rectangle's 5 points become 4, and its 4 segments
    // wrap round through the modulo in dir.
    if (closed) pts.pop_back();
    std::size_t n = pts.size();
    std::size_t segments = closed ? n : n - 1;
    auto dir = [&](std::size_t i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % n];
        double len = std::hypot(b.x - a.x, b.y - a.y);
        return Point{(b.x - a.x) / len, (b.y - a.y) / len};
    };

    for (std::size_t i = 0; i < segments; ++i) {
        Point d = dir(i), nrm{-d.y, d.x};
        Point a = pts[i], b = pts[(i + 1) % n];
        // A line from 0 to 10 with thickness 4 then reaches from -2 to 12.
        if (!closed && ls.caps == CapsStyle::Square) {
            if (i == 0) a = {a.x - d.x * h, a.y - d.y * h};
            if (i == segments - 1) b = {b.x + d.x * h, b.y + d.y * h};
        }
        Point a1{a.x + nrm.x * h, a.y + nrm.y * h}, a2{a.x - nrm.x * h, a.y - nrm.y * h};
        Point b1{b.x + nrm.x * h, b.y + nrm.y * h}, b2{b.x - nrm.x * h, b.y - nrm.y * h};
        tri(a1, b1, b2);
        tri(a1, b2, a2);
    }

    // Joints where two segments meet, filled on the outer side of the turn.
    std::size_t firstJoint = closed ? 0 : 1, lastJoint = closed ? n : n - 1;
    // An open line has joints at its inner points only; a closed one has them at every point.
    for (std::size_t j = firstJoint; j < lastJoint; ++j) {
        Point d0 = dir((j + n - 1) % n), d1 = dir(j);
        double cross = d0.x * d1.y - d0.y * d1.x, dot = d0.x * d1.x + d0.y * d1.y;
        // Straight on there is no gap to fill. A full reversal also has a zero cross product, but
        // its dot product is negative, so it still gets a joint.
        if (std::abs(cross) < 1e-12 && dot > 0) continue;
        // A positive cross product means the line turns towards the normal (-d.y, d.x), so the gap
        // opens on the opposite side.
        double side = cross > 0 ? -1.0 : 1.0;
        Point n0{-d0.y * side, d0.x * side}, n1{-d1.y * side, d1.x * side};
        const Point& p = pts[j];
        Point o0{p.x + n0.x * h, p.y + n0.y * h}, o1{p.x + n1.x * h, p.y + n1.y * h};
        if (ls.joints == JointStyle::Round) {
            double a0 = std::atan2(n0.y, n0.x), a1 = std::atan2(n1.y, n1.x);
            // Brings the difference into -pi to pi, the shorter way round: 350 degrees becomes
            // -10.
            double sweep = std::remainder(a1 - a0, 2 * pi);
            fan(p, a0, a0 + sweep);
            continue;
        }
        Point sum{n0.x + n1.x, n0.y + n1.y};
        double len2 = sum.x * sum.x + sum.y * sum.y;
        // 1 / cos(half the turn) is how far the miter tip reaches, in half thicknesses.
        bool miter = ls.joints == JointStyle::Miter && len2 > 1e-12 && 2.0 / std::sqrt(len2) <= ls.miterLimit;
        if (miter) {
            // The sum of the unit normals has length 2 * cos(half the turn). At a right angle len2
            // is 2, so normals (1, 0) and (0, 1) with h = 1 put the tip at (1, 1), about 1.41 from
            // p. Beyond the miter limit the corner is cut flat instead.
            Point tip{p.x + sum.x * h * 2 / len2, p.y + sum.y * h * 2 / len2};
            tri(p, o0, tip);
            tri(p, tip, o1);
        } else {
            tri(p, o0, o1);
        }
    }

    if (!closed && ls.caps == CapsStyle::Round) {
        Point d = dir(0);
        double a = std::atan2(d.x, -d.y); // the normal on the left of the first segment
        // Half a turn from the left normal passes behind the first point, away from the line.
        fan(pts[0], a, a + pi);
        Point e = dir(n - 2);
        // Starts from the right normal of the last segment, so the half turn passes in front of
        // the end point.
        double b = std::atan2(-e.x, e.y);
        fan(pts[n - 1], b, b + pi);
    }
}

} // namespace platform
