// The drawing commands a Shape (or a Sprite) holds: fills, gradient fills and lines built from
// moveTo / lineTo / curveTo and the usual rectangles, rounded rectangles, circles and ellipses.
// triangles() turns them into coloured triangles (cached until the commands change).
//
// Rules kept from the drawing API the game was written for: the pen starts at (0, 0); each fill
// collects every contour drawn until endFill, the next beginFill or clear, and is closed
// implicitly; contours of one fill combine by the even-odd rule (a shape drawn inside another
// cuts a hole); lines follow the pen whatever the fill; a fill with alpha 0 still makes triangles,
// so it can be hit.
//
// Tessellation: fills are cut into horizontal trapezoids (exact for concave and self-crossing
// contours); gradient fills are further cut on a grid fine enough that per-vertex colours look
// smooth. Lines become quads with joints and caps. Curves and arcs are flattened finely enough
// for about a sixth of a pixel of error at scale 1.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/ColorVertex.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

enum class GradientType { Linear, Radial };
enum class CapsStyle { None, Round, Square };
enum class JointStyle { Round, Miter, Bevel };

class Graphics {
  public:
    void clear();

    // color is 0xRRGGBB; alpha 0..1.
    void beginFill(std::uint32_t color, double alpha = 1.0);
    // colors 0xRRGGBB, alphas 0..1 and ratios 0..255 (rising), one per stop. The matrix maps the
    // gradient square (-819.2..819.2, see Matrix::createGradientBox) into shape coordinates; a
    // linear gradient runs along its x axis, a radial one outwards from its centre. Beyond the
    // first and last stops the end colours continue.
    void beginGradientFill(GradientType type, const std::vector<std::uint32_t>& colors,
                           const std::vector<double>& alphas, const std::vector<double>& ratios,
                           const Matrix& matrix = Matrix());
    void endFill();

    // A NaN thickness switches lines off; 0 draws hairlines one unit wide. Thickness is in shape
    // coordinates (it scales with the shape).
    void lineStyle(double thickness = NAN, std::uint32_t color = 0, double alpha = 1.0,
                   CapsStyle caps = CapsStyle::Round, JointStyle joints = JointStyle::Round,
                   double miterLimit = 3.0);

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // Quadratic curve through control point (cx, cy) to (ax, ay).
    void curveTo(double cx, double cy, double ax, double ay);

    void drawRect(double x, double y, double width, double height);
    // ellipseHeight NaN means the same as ellipseWidth. Corner radii are half these, at most
    // half the width and height.
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = NAN);
    void drawCircle(double x, double y, double radius);
    // The ellipse inside the box (x, y, width, height).
    void drawEllipse(double x, double y, double width, double height);

    // Everything drawn so far as triangles (three vertices each), fills and their lines in
    // drawing order. Recomputed only after a change.
    const std::vector<ColorVertex>& triangles() const;
    // Bounds of all triangles (lines included); all zero when nothing is drawn.
    Rectangle bounds() const;
    // True when (x, y) in shape coordinates lies on any fill or line, transparent ones included.
    bool hitTest(double x, double y) const;
    bool empty() const { return items_.empty(); }
    // Grows with every change, so renderers can keep uploaded geometry until it moves.
    std::uint64_t version() const { return version_; }

    // Segment count for a full circle of this radius (also used for arcs, pro rata).
    static int circleSegments(double radius);

  private:
    struct FillStyle {
        bool gradient = false;
        std::uint32_t color = 0;
        double alpha = 1.0;
        GradientType type = GradientType::Linear;
        std::vector<std::uint32_t> colors;
        std::vector<double> alphas;
        std::vector<double> ratios;
        Matrix matrix;
    };
    struct LineStyle {
        double thickness = 0;
        std::uint32_t color = 0;
        double alpha = 1;
        CapsStyle caps = CapsStyle::Round;
        JointStyle joints = JointStyle::Round;
        double miterLimit = 3;
    };
    struct Stroke {
        LineStyle style;
        std::vector<Point> points;
    };
    // One fill (or none) with the lines drawn while it was open, drawn after it.
    struct Item {
        bool hasFill = false;
        FillStyle fill;
        std::vector<std::vector<Point>> contours;
        std::vector<Stroke> strokes;
    };

    void changed();
    void startFill(FillStyle style);
    void endStroke();
    void addPoint(const Point& p); // a line from the pen to p, pen moves to p
    // Points along an elliptic arc from angle `from` to `to`, ending exactly at `end`.
    void arc(double cx, double cy, double rx, double ry, double from, double to, const Point& end);
    void tessellate() const;
    void tessellateFill(const Item& item, std::vector<ColorVertex>& out) const;
    void tessellateStroke(const Stroke& s, std::vector<ColorVertex>& out) const;

    std::vector<Item> items_;
    bool fillOpen_ = false;
    bool lineOn_ = false;
    LineStyle line_;
    bool strokeOpen_ = false;
    bool contourOpen_ = false;
    Point pen_;
    std::uint64_t version_ = 0;

    mutable bool dirty_ = false;
    mutable std::vector<ColorVertex> triangles_;
    mutable Rectangle bounds_;
};

} // namespace platform
