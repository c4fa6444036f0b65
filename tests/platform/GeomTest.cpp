// Geometry types: rectangle edges and overlap rules, matrix composition order and inversion,
// colour transform composition.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

using platform::ColorTransform;
using platform::Matrix;
using platform::Point;
using platform::Rectangle;

TEST(GeomRectangle, EdgeSettersKeepTheOppositeEdge) {
    Rectangle r(10, 20, 30, 40);
    // The right edge stays at 40, so moving the left edge from 10 to 15 cuts the width from 30 to
    // 25.
    r.setLeft(15);
    EXPECT_EQ(r, Rectangle(15, 20, 25, 40));
    // The bottom edge stays at 60, so the height grows to 60.
    r.setTop(0);
    EXPECT_EQ(r, Rectangle(15, 0, 25, 60));
    // Setting the right or bottom edge changes only the size: the width becomes 100 - 15 = 85 and
    // the height 10 - 0 = 10.
    r.setRight(100);
    r.setBottom(10);
    EXPECT_EQ(r, Rectangle(15, 0, 85, 10));
    EXPECT_EQ(r.right(), 100);
    EXPECT_EQ(r.bottom(), 10);
}

TEST(GeomRectangle, ContainsIsHalfOpen) {
    const Rectangle r(0, 0, 10, 5);
    struct Case {
        double x, y;
        bool inside;
    } cases[] = {{0, 0, true}, {9.99, 4.99, true}, {10, 0, false}, {0, 5, false}, {-0.01, 2, false}};
    for (const auto& c : cases)
        EXPECT_EQ(r.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    // With no width, left and right edges coincide and not even the corner point is inside.
    EXPECT_FALSE(Rectangle(0, 0, 0, 5).contains(0, 0));
}

TEST(GeomRectangle, IntersectionNeedsSharedArea) {
    const Rectangle a(0, 0, 10, 10);
    struct Case {
        Rectangle b;
        Rectangle expected;
    } cases[] = {
        {{5, 5, 10, 10}, {5, 5, 5, 5}},
        {{2, 3, 4, 5}, {2, 3, 4, 5}},
        {{10, 0, 5, 5}, {}}, // touching
        {{0, 10, 5, 5}, {}},
        {{20, 20, 5, 5}, {}},
        {{3, 3, 0, 4}, {}}, // empty operand
        {{-5, -5, 100, 7}, {0, 0, 10, 2}},
    };
    // Both operand orders must agree, and intersects must be true exactly when the result has
    // area. Touching rectangles give the default empty rectangle, not a zero-width strip at the
    // shared edge. In the last case the rows -5 to 2 meet 0 to 10, which leaves a height of 2.
    for (const auto& c : cases) {
        EXPECT_EQ(a.intersection(c.b), c.expected) << c.b.x << "," << c.b.y;
        EXPECT_EQ(c.b.intersection(a), c.expected);
        EXPECT_EQ(a.intersects(c.b), !c.expected.isEmpty());
    }
}

TEST(GeomRectangle, UnionIgnoresEmptyOperands) {
    // The far corner of the second rectangle is (5 + 1, 6 + 1), which sets the size to 6 by 7.
    EXPECT_EQ(Rectangle(0, 0, 2, 2).unionWith({5, 6, 1, 1}), Rectangle(0, 0, 6, 7));
    // An empty rectangle does not stretch the union towards its position; one zero side is enough
    // to make it empty, as the next check shows.
    EXPECT_EQ(Rectangle(100, 100, 0, 0).unionWith({5, 6, 1, 1}), Rectangle(5, 6, 1, 1));
    EXPECT_EQ(Rectangle(5, 6, 1, 1).unionWith({-50, -50, 0, 3}), Rectangle(5, 6, 1, 1));
    // A negative width counts as empty too.
    EXPECT_TRUE(Rectangle(0, 0, -1, 5).isEmpty());
}

namespace {
// Rotation goes through sine and cosine, which are not exact at a quarter turn, so points are
// compared with a small tolerance.
void expectNear(const Point& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}
} // namespace

TEST(GeomMatrix, StepsApplyInTheOrderTheyAreAdded) {
    const double quarter = std::numbers::pi / 2;
    struct Case {
        Matrix m;
        Point in, out;
    } cases[] = {
        {Matrix().translate(5, 0).scale(2, 3), {1, 1}, {12, 3}},
        {Matrix().scale(2, 3).translate(5, 0), {1, 1}, {7, 3}},
        {Matrix().rotate(quarter), {1, 0}, {0, 1}},
        {Matrix().translate(1, 0).rotate(quarter), {0, 0}, {0, 1}},
        {Matrix(1, 0, 0, 1, 4, 5).concat(Matrix(2, 0, 0, 2, 1, 1)), {1, 1}, {11, 13}},
        {Matrix(1, 2, 3, 4, 5, 6), {1, 1}, {9, 12}},
    };
    // Translating first gives (1 + 5) * 2 = 12, scaling first gives 1 * 2 + 5 = 7. The concat case
    // runs its argument last: (1 + 4) * 2 + 1 = 11. In the last case x is 1 + 3 + 5 = 9 and y is 2
    // + 4 + 6 = 12.
    for (const auto& c : cases) {
        Point p = c.m.transformPoint(c.in);
        expectNear(p, c.out.x, c.out.y);
    }
}

TEST(GeomMatrix, ConcatMatchesApplyingOneAfterTheOther) {
    const Matrix ms[] = {Matrix(1, 2, 3, 4, 5, 6), Matrix(0.5, -1, 0.25, 2, -3, 7), Matrix().rotate(0.7)};
    const Point p(3.5, -2);
    for (const auto& m : ms)
        for (const auto& n : ms) {
            Point expected = n.transformPoint(m.transformPoint(p));
            // The left argument of multiply is applied first. All nine pairs are tried, including
            // each matrix with itself.
            expectNear(Matrix::multiply(m, n).transformPoint(p), expected.x, expected.y);
        }
}

TEST(GeomMatrix, InvertUndoesTheTransform) {
    const Matrix ms[] = {Matrix(1, 2, 3, 4, 5, 6), Matrix(0.5, -1, 0.25, 2, -3, 7), Matrix().rotate(1.1),
                         Matrix(2, 0, 0, 0.5, 10, 10)};
    for (const auto& m : ms) {
        Point p = m.inverted().transformPoint(m.transformPoint({7, -3}));
        expectNear(p, 7, -3);
    }
    // A singular matrix does not produce NaNs.
    Matrix s(1, 2, 2, 4, 3, 4);
    // The determinant is 1 * 4 - 2 * 2 = 0, so there is no inverse; the linear part becomes zero
    // and the translation is negated.
    s.invert();
    EXPECT_EQ(s, Matrix(0, 0, 0, 0, -3, -4));
}

TEST(GeomMatrix, DeltaIgnoresTranslationAndBoundsCoverRotatedCorners) {
    Matrix m = Matrix().rotate(std::numbers::pi / 2).translate(100, 0);
    // The quarter turn takes (2,0) to (0,2); the shift by 100 must not appear.
    expectNear(m.deltaTransformPoint({2, 0}), 0, 2);
    // A corner (x,y) goes to (100 - y, x), so rows 0 to 4 become columns 96 to 100 and the width
    // and height trade places.
    Rectangle b = m.transformBounds({0, 0, 10, 4});
    EXPECT_NEAR(b.x, 96, 1e-9);
    EXPECT_NEAR(b.y, 0, 1e-9);
    EXPECT_NEAR(b.width, 4, 1e-9);
    EXPECT_NEAR(b.height, 10, 1e-9);
}

TEST(GeomMatrix, GradientBoxMapsTheGradientSquareOntoTheBox) {
    Matrix m;
    m.createGradientBox(200, 100, 0, 10, 20);
    // The gradient square runs from -819.2 to 819.2 on both axes; its corners must land on the box
    // corners (10,20) and (210,120).
    expectNear(m.transformPoint({-819.2, -819.2}), 10, 20);
    expectNear(m.transformPoint({819.2, 819.2}), 210, 120);
}

TEST(GeomColorTransform, ConcatEqualsApplyingInnerThenOuter) {
    // Every transform here keeps 0-255 inside 0-255, so no clamping happens in between.
    const ColorTransform ts[] = {
        ColorTransform(),
        ColorTransform(0.5, 0.5, 0.5, 0.5, 10, 20, 30, 40),
        ColorTransform(1, 0.25, 1, 0.75, 0, 100, 0, 0),
        ColorTransform::tint(0x336699, 0.4),
    };
    const std::uint32_t colours[] = {0xFF000000, 0x80FFFFFF, 0xFF204060, 0x10ABCDEF};
    // Allows one step per channel, because the two-step path rounds twice and the combined
    // transform once.
    auto near = [](std::uint32_t x, std::uint32_t y) {
        for (int s = 0; s < 32; s += 8)
            if (std::abs(static_cast<int>((x >> s) & 0xFF) - static_cast<int>((y >> s) & 0xFF)) > 1)
                return false;
        return true;
    };
    for (const auto& outer : ts)
        for (const auto& inner : ts) {
            // concat changes its object, so a copy is used. The argument is applied first here,
            // the reverse of Matrix::concat, where it is applied last.
            ColorTransform both = outer;
            both.concat(inner);
            for (auto c : colours) {
                std::uint32_t seq = outer.applyARGB(inner.applyARGB(c));
                std::uint32_t one = both.applyARGB(c);
                EXPECT_TRUE(near(seq, one)) << std::hex << c << " " << seq << " " << one;
            }
        }
}

TEST(GeomColorTransform, ColourTintAndPremultipliedApplication) {
    ColorTransform t;
    t.setColor(0x102030);
    // The set colour replaces red, green and blue whatever the input, while the alpha of 0x80
    // passes through.
    EXPECT_EQ(t.applyARGB(0x80FFFFFF), 0x80102030u);
    EXPECT_EQ(t.color(), 0x102030u);

    // An amount of 0 leaves the colour alone and 1 replaces it; 0.5 over black gives 127.5 in red,
    // rounded up to 0x80.
    EXPECT_EQ(ColorTransform::tint(0xFF0000, 0.0).applyARGB(0xFF336699), 0xFF336699u);
    EXPECT_EQ(ColorTransform::tint(0xFF0000, 1.0).applyARGB(0xFF336699), 0xFFFF0000u);
    EXPECT_EQ(ColorTransform::tint(0xFF0000, 0.5).applyARGB(0xFF000000), 0xFF800000u);

    // The premultiplied path must agree with the straight one.
    const ColorTransform ct(0.5, 1, 1, 0.5, 40, 0, -10, 0);
    float px[4] = {0.5f, 0.25f, 0.1f, 0.5f}; // straight (1.0, 0.5, 0.2) at alpha 0.5
    ct.applyPremultiplied(px);
    // The same colour in straight 8-bit form: 0xFF, 0x80 and 0x33 are about 1.0, 0.5 and 0.2.
    std::uint32_t straight = ct.applyARGB(0x80FF8033);
    double a = (straight >> 24) / 255.0;
    EXPECT_NEAR(px[3], a, 0.01);
    // The straight result is multiplied by its new alpha before comparing. Red is 255 * 0.5 + 40 =
    // 167.5 and alpha about 0.25, so about 0.164 is expected; adding the offset to the
    // premultiplied value unscaled would miss that.
    EXPECT_NEAR(px[0], ((straight >> 16) & 0xFF) / 255.0 * a, 0.01);
    EXPECT_NEAR(px[1], ((straight >> 8) & 0xFF) / 255.0 * a, 0.01);
    EXPECT_NEAR(px[2], (straight & 0xFF) / 255.0 * a, 0.01);
}
