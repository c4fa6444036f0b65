// Tessellation of drawing commands: covered areas, containment and colours of fills, gradients
// and lines.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/Graphics.h"

using platform::CapsStyle;
using platform::ColorVertex;
using platform::GradientType;
using platform::Graphics;
using platform::JointStyle;
using platform::Matrix;
using platform::Rectangle;

namespace {

// Records drawing commands into a Graphics and judges the outcome by its triangles, bounds and hit
// test instead of by rendered pixels. Vertices are read as consecutive triples whose unsigned
// areas are added, so winding does not matter, overlapping triangles push a total above the exact
// figure and gaps pull it below. Commands come first and queries after; several tests query while
// a fill is still open, so the answers must include a fill that endFill has not closed.
double area(const std::vector<ColorVertex>& t) {
    double sum = 0;
    // Comparing i + 2 with the size keeps an empty list out of the loop; size() - 2 would wrap
    // round to a huge unsigned number.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        sum += std::abs((t[i + 1].x - t[i].x) * (t[i + 2].y - t[i].y) -
                        (t[i + 2].x - t[i].x) * (t[i + 1].y - t[i].y)) /
               2;
    return sum;
}

struct Probe {
    double x, y;
    bool inside;
};

// The checks are non-fatal and print the point, so one run reports each probe that disagrees.
void expectProbes(const Graphics& g, std::initializer_list<Probe> probes) {
    for (const auto& p : probes)
        EXPECT_EQ(g.hitTest(p.x, p.y), p.inside) << "at " << p.x << "," << p.y;
}

void expectBounds(const Graphics& g, Rectangle want, double tol) {
    Rectangle b = g.bounds();
    EXPECT_NEAR(b.x, want.x, tol);
    EXPECT_NEAR(b.y, want.y, tol);
    EXPECT_NEAR(b.width, want.width, tol);
    EXPECT_NEAR(b.height, want.height, tol);
}

} // namespace

// The corner argument of drawRoundRect is a diameter: 20 gives radius 10, so the four corners lose
// 4 * 100 - pi * 100, about 86 of 5000. Arguments of 400 are cut to the 40 by 20 size, which
// leaves an ellipse with half axes 20 and 10.
TEST(Graphics, FilledShapesCoverTheirArea) {
    const double pi = std::numbers::pi;
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing; one
        // that captured a local would not convert.
        void (*draw)(Graphics&);
        // Flattened curves may fall short by about 0.15 units times the curve's length.
        double area, tolerance;
        Rectangle bounds;
    } cases[] = {
        {"rect", [](Graphics& g) { g.drawRect(10, 20, 30, 40); }, 1200, 1e-6, {10, 20, 30, 40}},
        {"negative rect", [](Graphics& g) { g.drawRect(40, 60, -30, -40); }, 1200, 1e-6, {10, 20, 30, 40}},
        {"round rect",
         [](Graphics& g) { g.drawRoundRect(0, 0, 100, 50, 20); },
         5000 - (4 - pi) * 100,
         2 * pi * 10 * 0.15,
         {0, 0, 100, 50}},
        {"round rect, radii clamped",
         [](Graphics& g) { g.drawRoundRect(0, 0, 40, 20, 400, 400); },
         pi * 20 * 10,
         100 * 0.15,
         {0, 0, 40, 20}},
        {"circle",
         [](Graphics& g) { g.drawCircle(50, 50, 40); },
         pi * 1600,
         2 * pi * 40 * 0.15,
         {10, 10, 80, 80}},
        {"ellipse",
         [](Graphics& g) { g.drawEllipse(0, 0, 200, 20); },
         pi * 100 * 10,
         420 * 0.15,
         {0, 0, 200, 20}},
        {"L shape",
         [](Graphics& g) {
             // The path stops at (0, 30), so the fill has to close it back to the start. The area
             // is a 30 by 10 bar plus a 10 by 20 leg, 300 + 200 = 500.
             g.moveTo(0, 0);
             g.lineTo(30, 0);
             g.lineTo(30, 10);
             g.lineTo(10, 10);
             g.lineTo(10, 30);
             g.lineTo(0, 30);
         },
         500,
         1e-6,
         {0, 0, 30, 30}},
        {"hole by even-odd",
         [](Graphics& g) {
             // Points in the small square lie inside two outlines, an even count, so they stay
             // empty: 900 - 100 = 800.
             g.drawRect(0, 0, 30, 30);
             g.drawRect(10, 10, 10, 10);
         },
         800,
         1e-6,
         {0, 0, 30, 30}},
        {"bow tie",
         [](Graphics& g) {
             // The two diagonals cross at (10, 10), which is not a vertex of the path, so the
             // tessellation must find it. Two triangles of base 20 and height 10 remain, 100 each.
             g.moveTo(0, 0);
             g.lineTo(20, 20);
             g.lineTo(20, 0);
             g.lineTo(0, 20);
         },
         200,
         1e-6,
         {0, 0, 20, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Graphics g;
        g.beginFill(0x336699);
        c.draw(g);
        g.endFill();
        EXPECT_NEAR(area(g.triangles()), c.area, c.tolerance);
        // The wider tolerance allows for flattened curves whose chords do not quite reach the
        // extreme points.
        expectBounds(g, c.bounds, 0.2);
    }
}

TEST(Graphics, ConcaveAndHoledFillsLeaveTheGapsOpen) {
    Graphics star;
    star.beginFill(0xFF0000);
    // A five-pointed star drawn as a simple concave polygon.
    for (int i = 0; i < 10; ++i) {
        // Even steps are tips at radius 50 and odd ones notches at radius 20, 36 degrees apart.
        // Starting at -pi/2 puts the first tip at (50, 0).
        double r = i % 2 ? 20 : 50, a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        double x = 50 + r * std::cos(a), y = 50 + r * std::sin(a);
        // The first point moves the pen; a lineTo there would add an edge from the origin.
        i == 0 ? star.moveTo(x, y) : star.lineTo(x, y);
    }
    star.endFill();
    // Centre and the tips are in; the notches between tips are out.
    double notch = -std::numbers::pi / 2 + std::numbers::pi / 5;
    // The notch probe sits 35 from the centre, past the inner vertex at 20 but short of the line
    // joining two tips at about 40, so filling the convex hull would wrongly hit it.
    expectProbes(star, {{50, 50, true},
                        {50, 3, true},
                        {50 + 35 * std::cos(notch), 50 + 35 * std::sin(notch), false},
                        {0, 0, false}});

    Graphics ring;
    ring.beginFill(0);
    ring.drawCircle(0, 0, 50);
    ring.drawCircle(0, 0, 25);
    // (10, 10) is about 14 from the centre and so in the hole of radius 25, while 35 and 40 fall
    // between the two circles.
    expectProbes(ring, {{0, 0, false}, {10, 10, false}, {35, 0, true}, {0, -40, true}, {0, 55, false}});

    Graphics rounded;
    rounded.beginFill(0);
    rounded.drawRoundRect(0, 0, 100, 60, 40);
    // The corner radius is 20 here. (1, 1) is about 27 from the corner's centre at (20, 20) and
    // therefore outside, while the points at the middle of the edges are in.
    expectProbes(rounded, {{1, 1, false}, {99, 59, false}, {50, 1, true}, {1, 30, true}, {20, 20, true}});
}

TEST(Graphics, SolidColoursArePremultipliedAndTransparentFillsStillHit) {
    Graphics g;
    g.beginFill(0xFF8000, 0.5);
    g.drawRect(0, 0, 10, 10);
    // Starting another fill without endFill must keep the first one. Triangles come in command
    // order, so the front vertex belongs to the first rectangle and the back one to the second.
    g.beginFill(0x00FF00, 0.0);
    g.drawRect(20, 0, 10, 10);
    g.endFill();
    const auto& t = g.triangles();
    ASSERT_FALSE(t.empty());
    EXPECT_FLOAT_EQ(t[0].r, 0.5f);
    // Green 0x80 is 128 / 255, then multiplied by the alpha of 0.5, giving about 0.251.
    EXPECT_NEAR(t[0].g, 128 / 255.0 * 0.5, 1e-6);
    EXPECT_FLOAT_EQ(t[0].b, 0.f);
    EXPECT_FLOAT_EQ(t[0].a, 0.5f);
    EXPECT_FLOAT_EQ(t.back().a, 0.f);
    EXPECT_TRUE(g.hitTest(25, 5));
    EXPECT_FALSE(g.hitTest(15, 5));
}

TEST(Graphics, GradientsRunBetweenTheirStopsSmoothly) {
    Matrix box;
    box.createGradientBox(100, 100, 0, 0, 0);
    struct Case {
        GradientType type;
        double x0, y0, x1, y1; // where the first and the last stop colour must show
    } cases[] = {{GradientType::Linear, 0, 50, 100, 50}, {GradientType::Radial, 50, 50, 100, 100}};
    for (const auto& c : cases) {
        Graphics g;
        g.beginGradientFill(c.type, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, box);
        g.drawRect(0, 0, 100, 100);
        g.endFill();
        const auto& t = g.triangles();
        // Splitting the square for the gradient must neither lose nor double any area.
        EXPECT_NEAR(area(t), 10000, 1e-3);
        // Colours are held per vertex, so a large triangle would blur the gradient. The loop takes
        // the biggest red difference along any triangle edge; the limit of 0.06 forces at least 17
        // steps from black to white.
        double worstStep = 0;
        for (std::size_t i = 0; i < t.size(); i += 3)
            for (int k = 0; k < 3; ++k)
                worstStep =
                    std::max(worstStep, static_cast<double>(std::abs(t[i + k].r - t[i + (k + 1) % 3].r)));
        EXPECT_LT(worstStep, 0.06) << "colour changes too much across one triangle";
        for (const auto& v : t) {
            double d0 = std::hypot(v.x - c.x0, v.y - c.y0), d1 = std::hypot(v.x - c.x1, v.y - c.y1);
            // A linear gradient here depends on x alone, so distance is measured to the vertical
            // line through the stop. Otherwise only vertices at y = 50 would be compared.
            if (c.type == GradientType::Linear) d0 = std::abs(v.x - c.x0), d1 = std::abs(v.x - c.x1);
            if (d0 < 1e-6) {
                EXPECT_NEAR(v.r, 0.0, 1e-6);
            }
            if (d1 < 1e-6) {
                EXPECT_NEAR(v.r, 1.0, 1e-6);
            }
            if (c.type == GradientType::Linear) {
                EXPECT_NEAR(v.r, v.x / 100.0, 0.01);
            }
            EXPECT_FLOAT_EQ(v.r, v.g);
            EXPECT_FLOAT_EQ(v.a, 1.f);
        }
    }
}

TEST(Graphics, GradientStopsAndAlphasInterpolate) {
    Matrix box;
    // A box 255 wide makes x equal to the stop ratio, so the middle stop at 128 lies at x = 128.
    box.createGradientBox(255, 10);
    Graphics g;
    g.beginGradientFill(GradientType::Linear, {0xFF0000, 0x0000FF, 0x0000FF}, {1.0, 0.5, 0.0}, {0, 128, 255},
                        box);
    g.drawRect(0, 0, 255, 10);
    for (const auto& v : g.triangles()) {
        // Half way to the middle stop, alpha is (1 + 0.5) / 2 = 0.75. Dividing red by alpha undoes
        // the premultiplication and gives 0.5; blending premultiplied colours instead would give
        // 0.5 / 0.75, about 0.67.
        if (std::abs(v.x - 64) < 0.5) {
            EXPECT_NEAR(v.a, 0.75, 0.01);
            EXPECT_NEAR(v.r / v.a, 0.5, 0.02); // half way from red to blue, straight colour
        }
        if (v.x <= 1e-6) {
            EXPECT_NEAR(v.r, 1.0, 1e-6);
        }
        if (v.x >= 255 - 1e-6) {
            EXPECT_NEAR(v.a, 0.0, 1e-6);
        }
    }
}

TEST(Graphics, LinesHaveThicknessCapsAndJoints) {
    struct Case {
        const char* name;
        CapsStyle caps;
        Rectangle bounds;
        double area;
    } cases[] = {
        {"no caps", CapsStyle::None, {0, -2, 10, 4}, 40},
        {"square caps", CapsStyle::Square, {-2, -2, 14, 4}, 56},
        {"round caps", CapsStyle::Round, {-2, -2, 14, 4}, 40 + std::numbers::pi * 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Graphics g;
        g.lineStyle(4, 0x112233, 1, c.caps);
        g.moveTo(0, 0);
        g.lineTo(10, 0);
        expectBounds(g, c.bounds, 0.01);
        // The line itself covers 10 * 4 = 40. Square caps add 2 by 4 at both ends, round ones two
        // half discs of radius 2, about 12.6 together, so a tolerance of 1 still tells the three
        // apart.
        EXPECT_NEAR(area(g.triangles()), c.area, 1.0);
    }

    // An outlined square without fill: the outline hits, the middle does not, and the mitred
    // corners are filled out to the full outer square.
    Graphics outline;
    outline.lineStyle(2, 0, 1, CapsStyle::None, JointStyle::Miter);
    outline.drawRect(0, 0, 20, 20);
    expectBounds(outline, {-1, -1, 22, 22}, 1e-6);
    // The stroke reaches 1 to either side of the path. (-0.9, -0.9) is about 1.27 from the corner,
    // so a round or bevelled joint would miss it and only a mitre covers it.
    expectProbes(outline, {{0, 10, true}, {-0.9, -0.9, true}, {10, 10, false}, {20.5, 20.5, true}});

    // Hairlines (thickness 0) are one unit wide; no line style means no line.
    Graphics hair;
    hair.lineStyle(0);
    hair.moveTo(0, 0);
    hair.lineTo(0, 10);
    // Without arguments the style is switched off, so the next lineTo moves the pen but must leave
    // the bounds alone. The default caps add half a unit at both ends, hence the height of 11.
    hair.lineStyle();
    hair.lineTo(50, 50);
    expectBounds(hair, {-0.5, -0.5, 1, 11}, 1e-6);
}

TEST(Graphics, DrawingOrderAndCacheFollowTheCommands) {
    Graphics g;
    g.lineStyle(2, 0x0000FF);
    g.beginFill(0xFF0000);
    g.drawRect(0, 0, 10, 10);
    g.endFill();
    // Read before the first query, so the later comparison shows that building the triangles does
    // not count as a change.
    auto v1 = g.version();
    const auto& t = g.triangles();
    ASSERT_GE(t.size(), 6u);
    EXPECT_FLOAT_EQ(t.front().r, 1.f); // the fill first
    EXPECT_FLOAT_EQ(t.back().b, 1.f);  // its outline on top
    const ColorVertex* first = t.data();
    EXPECT_EQ(g.triangles().data(), first); // cached, not rebuilt
    EXPECT_EQ(g.version(), v1);

    g.clear();
    EXPECT_GT(g.version(), v1);
    EXPECT_TRUE(g.triangles().empty());
    EXPECT_EQ(g.bounds(), Rectangle());
    // After clear the line style is gone and the pen is back at the origin.
    g.beginFill(0);
    // With no moveTo, the triangle is (0, 0), (10, 0), (10, 10), area 50. A pen left elsewhere or
    // a surviving outline would alter that figure.
    g.lineTo(10, 0);
    g.lineTo(10, 10);
    EXPECT_NEAR(area(g.triangles()), 50, 1e-6);
}

TEST(Graphics, CurvesAreFlattenedFinely) {
    Graphics g;
    g.beginFill(0);
    g.moveTo(0, 0);
    g.curveTo(50, 100, 100, 0); // a parabola whose area over the chord is 2/3 * 100 * 50
    g.endFill();
    EXPECT_NEAR(area(g.triangles()), 2.0 / 3.0 * 100 * 50, 20);
    // The curve peaks at half the control point's height, y = 50 at x = 50, so these probes
    // bracket it within one unit.
    expectProbes(g, {{50, 49, true}, {50, 51, false}});
}
