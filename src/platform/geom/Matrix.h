// A 2-D affine transform (a, b, c, d, tx, ty) mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty),
// composed the way display objects expect: m.concat(n) means "apply m, then n".
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

struct Matrix {
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    Matrix() = default;
    Matrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    void identity() { *this = Matrix(); }
    void setTo(double a_, double b_, double c_, double d_, double tx_, double ty_) {
        *this = Matrix(a_, b_, c_, d_, tx_, ty_);
    }
    Matrix clone() const { return *this; }
    bool equals(const Matrix& o) const { return *this == o; }
    bool operator==(const Matrix& o) const = default;

    // After this call the matrix applies its old transform first, then m.
    Matrix& concat(const Matrix& m) {
        Matrix r(a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
                 tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty);
        *this = r;
        return *this;
    }
    // The composition "first, then second" as a new matrix.
    static Matrix multiply(const Matrix& first, const Matrix& second) { return Matrix(first).concat(second); }

    double determinant() const { return a * d - b * c; }

    // A singular matrix cannot be undone; it becomes a zero scale with the translation negated,
    // so points still land somewhere finite.
    Matrix& invert() {
        double det = determinant();
        if (det == 0.0) {
            a = b = c = d = 0.0;
            tx = -tx;
            ty = -ty;
            return *this;
        }
        Matrix r(d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det);
        *this = r;
        return *this;
    }
    Matrix inverted() const { return Matrix(*this).invert(); }

    // Each of these appends a step after the current transform.
    Matrix& translate(double dx, double dy) {
        tx += dx;
        ty += dy;
        return *this;
    }
    Matrix& scale(double sx, double sy) {
        a *= sx;
        b *= sy;
        c *= sx;
        d *= sy;
        tx *= sx;
        ty *= sy;
        return *this;
    }
    // Radians; positive turns clockwise on screen, since y points down.
    Matrix& rotate(double angle) {
        double cs = std::cos(angle), sn = std::sin(angle);
        return concat(Matrix(cs, sn, -sn, cs, 0.0, 0.0));
    }
    // Scale, then rotate, then translate, replacing the current contents.
    void createBox(double sx, double sy, double rotation = 0.0, double x = 0.0, double y = 0.0) {
        double cs = std::cos(rotation), sn = std::sin(rotation);
        *this = Matrix(sx * cs, sx * sn, -sy * sn, sy * cs, x, y);
    }
    // Gradient fills are defined on a square from -819.2 to 819.2; this maps that square onto a
    // width x height box at (x, y), turned by rotation about the box centre.
    static constexpr double gradientSquare = 1638.4;
    void createGradientBox(double width, double height, double rotation = 0.0, double x = 0.0,
                           double y = 0.0) {
        double cs = std::cos(rotation), sn = std::sin(rotation);
        double sx = width / gradientSquare, sy = height / gradientSquare;
        *this = Matrix(cs * sx, sn * sy, -sn * sx, cs * sy, x + width / 2.0, y + height / 2.0);
    }

    Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }

    // Bounds of the four transformed corners of r.
    Rectangle transformBounds(const Rectangle& r) const {
        Point p[4] = {transformPoint({r.left(), r.top()}), transformPoint({r.right(), r.top()}),
                      transformPoint({r.left(), r.bottom()}), transformPoint({r.right(), r.bottom()})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (const Point& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
};

} // namespace platform
