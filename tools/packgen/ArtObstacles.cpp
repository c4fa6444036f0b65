// Garden furniture: hedges and their gaps, the iron gate, trees, potted plants, bird bath and table,
// watering can, benches and tables, the sandpit, the statue, the telescope and the topiaries.
#include <cmath>

#include "Draw.h"
#include "Pack.h"

namespace packgen {

namespace {

// The three direction tables share one index: 0 left, 1 right, 2 up, 3 down. The telescope's
// angleOf relies on the same order, so a reordering has to be made in both places. Up is -1 in DY
// because y grows downward.
const char* DIRS[] = {"left", "right", "up", "down"};
const double DX[] = {-1, 1, 0, 0};
const double DY[] = {0, 0, -1, 1};
const Rgb LEAF = hex(0x3F7A4A), WOOD = hex(0xA9784F), STONE = hex(0xB9B4AE), IRON = hex(0x3C4150);

// Element turned by `angle` about the pivot (px, py) of the cell, then moved by (dx, dy).
Element about(const std::string& tex, double px, double py, double angle, double sx = 1, double sy = 1,
              double dx = 0, double dy = 0, double alpha = 1) {
    // The matrix scales first and turns second: (a, b) is where the x axis lands and (cc, d) where
    // the y axis lands. With y growing downward, a positive angle leans whatever stands above the
    // pivot to the right.
    double c = std::cos(angle), s = std::sin(angle);
    double a = c * sx, b = s * sx, cc = -s * sy, d = c * sy;
    // The translation is the pivot minus its own transformed position, which keeps the pivot in
    // place whatever the angle and scale. For sx 0.92 about (24, 44) with no turn, the x offset is
    // 24 - 22.08 = 1.92 and the y offset is 0, so x 24 still lands on 24.
    return Element{tex, alpha, a, b, cc, d, px - (a * px + cc * py) + dx, py - (b * px + d * py) + dy};
}

// A pose without movement is an animation of a single frame holding a single element at the cell's
// own origin.
void still(SheetDef& sheet, const std::string& name, const std::string& tex) {
    sheet.add(name).frames.push_back({place(tex, 0, 0)});
}

// A damped sway about the base: pushed plants and trees.
void wobble(SheetDef& sheet, const std::string& name, const std::string& tex, double px, double py,
            double amount, int frames = 14) {
    // The animation is filled completely before anything else is added to the sheet, here and in
    // the other builders, so no code relies on this reference surviving a later add.
    auto& a = sheet.add(name);
    for (int i = 0; i < frames; ++i) {
        // t runs from 0 to just under 1. The sine makes three half swings in that time while (1 -
        // t) shrinks them: over 14 frames, frame 0 is upright, frame 2 reaches about 0.84 of
        // amount, frame 7 swings back to -0.5 of it, and the last frame is within 5% of upright.
        // The sign of amount picks the side of the first lean.
        double t = static_cast<double>(i) / frames;
        a.frames.push_back({about(tex, px, py, amount * std::sin(t * 3 * PI) * (1 - t))});
    }
}

// A jolt toward d and back: kicked things.
void kick(SheetDef& sheet, const std::string& name, const std::string& tex, int d, double px, double py) {
    auto& a = sheet.add(name);
    // Offsets in drawing units, one per frame. The list starts and ends at 0 so that the jolt
    // leaves from the resting pose and returns to it.
    const double push[] = {0, 1.5, 3, 2, 1, 0.4, 0};
    // Each offset drives a slide, a tilt and a hop. Tilt follows DX alone, so kicks up and down
    // only slide. Vertical slides are cut to 0.6, and offsets above 1 lift the object by one unit.
    // At p = 3 a kick to the left gives a tilt of -0.09 and a move of (-3, -1); a kick up gives
    // (0, -2.8).
    for (double p : push)
        a.frames.push_back(
            {about(tex, px, py, DX[d] * p * 0.03, 1, 1, DX[d] * p, DY[d] * p * 0.6 - (p > 1 ? 1 : 0))});
}

void leafClump(cairo_t* cr, double x, double y, double r, Rgb c) {
    shadedCircle(cr, c, x, y, r);
}

// The returned function owns a copy of variant, so it can be run after this call has ended. Later
// layers cover earlier ones: shadow, body, leaf clumps, then flowers for C or berries for A, and
// the snow last. B gets neither flowers nor berries, which is why the hedge gaps can reuse it as
// plain hedge.
DrawFn hedge(char variant) {
    return [variant](cairo_t* cr) {
        groundShadow(cr, 24, 46, 26, 5, 0.3);
        roundRect(cr, 1, -10, 46, 56, 12);
        fillShaded(cr, LEAF, 24, 14, 34);
        // The seed comes from the letter, so a variant has the same leaves each time it is drawn,
        // while A, B and C differ from one another. The two halves of a hedge gap depend on this,
        // as each draws the whole hedge again.
        Random r(static_cast<uint32_t>(variant) * 97);
        int count = variant == 'A' ? 14 : variant == 'B' ? 18 : 16;
        for (int i = 0; i < count; ++i) {
            // Separate declarators are evaluated from left to right, so x, y and rr take
            // consecutive numbers in that order. Adding or removing a draw here shifts every
            // random position after it.
            double x = r.range(8, 40), y = r.range(-4, 38), rr = r.range(5, 8);
            leafClump(cr, x, y, rr, lighter(LEAF, r.range(0.02, 0.2)));
        }
        if (variant == 'C') {
            // Seven flowers of four petals, set at quarter turns 1.6 from the flower's centre.
            for (int i = 0; i < 7; ++i) {
                double x = r.range(8, 40), y = r.range(-4, 36);
                for (int k = 0; k < 4; ++k)
                    ellipse(cr, x + std::cos(k * PI / 2) * 1.6, y + std::sin(k * PI / 2) * 1.6, 1.3, 1.3);
                // The four petals are filled as one path. Neighbouring centres lie about 2.3 apart
                // and the radius is 1.3, so they overlap, and separate fills at 0.95 opacity would
                // show the overlaps.
                source(cr, hex(0xFFF6F0), 0.95);
                cairo_fill(cr);
            }
        }
        if (variant == 'A') {
            for (int i = 0; i < 6; ++i)
                shadedCircle(cr, hex(0xC7373D), r.range(8, 40), r.range(-2, 36), 1.8);
        }
        // A dusting of snow along the top.
        cairo_move_to(cr, 6, -6);
        // The control points sit at -12, but the curve itself rises only to -10.5 in the middle,
        // so the snow follows the rounded top of the body, which starts at -10.
        cairo_curve_to(cr, 16, -12, 32, -12, 42, -6);
        stroke(cr, hex(0xF6F9FD), 3.5, 0.85);
    };
}

DrawFn fir() {
    return [](cairo_t* cr) {
        groundShadow(cr, 24, 44, 18, 5);
        // The trunk goes first so that the lowest tier, whose base is at 38, hides its upper end.
        cairo_rectangle(cr, 21, 34, 6, 10);
        source(cr, darker(WOOD, 0.25));
        cairo_fill(cr);
        // Each row is a tier's base y, half width and height, listed from the ground up so that a
        // higher tier is painted over the point of the one below.
        const double tiers[][3] = {{38, 20, 22}, {22, 16, 18}, {6, 12, 16}};
        Rgb green = hex(0x2F6B4F);
        for (const auto& t : tiers) {
            double base = t[0], half = t[1], h = t[2];
            cairo_move_to(cr, 24 - half, base);
            // The extra 10 makes the tiers interlock: the lowest one peaks at 38 - 22 - 10 = 6,
            // exactly at the base of the top tier, and the tree's tip comes out at 6 - 16 - 10 =
            // -20.
            cairo_line_to(cr, 24, base - h - 10);
            cairo_line_to(cr, 24 + half, base);
            cairo_close_path(cr);
            fillShaded(cr, green, 24, base - h / 2, half + 6);
            // Snow caught on the tier's edge.
            cairo_move_to(cr, 24 - half + 3, base - 2);
            // The snow line stays 3 units inside the tier's corners and sags slightly toward the
            // middle.
            cairo_curve_to(cr, 24 - half / 2, base + 1, 24 + half / 2, base + 1, 24 + half - 3, base - 2);
            stroke(cr, hex(0xF4F8FC), 2.4, 0.9);
        }
    };
}

DrawFn tree() {
    return [](cairo_t* cr) {
        groundShadow(cr, 24, 44, 30, 6);
        // The trunk narrows from 10 units at the ground to 6 at y 0, where the crown painted later
        // covers its end.
        cairo_move_to(cr, 19, 44);
        cairo_line_to(cr, 21, 0);
        cairo_line_to(cr, 27, 0);
        cairo_line_to(cr, 29, 44);
        cairo_close_path(cr);
        fillShaded(cr, hex(0x7A5A42), 24, 20, 14);
        Random r(77);
        Rgb leaf = hex(0x5E8F45);
        // A dark disc fills the crown first, so gaps between the scattered clumps show shaded
        // leaves rather than empty background. It reaches down to y 4, over the trunk's top.
        shadedCircle(cr, darker(leaf, 0.1), 24, -34, 38);
        for (int i = 0; i < 14; ++i) {
            // Clumps are placed by angle and distance around (24, -36), with the vertical distance
            // cut to 0.8 for a crown wider than it is tall. A clump can reach at most 30 + 14 = 44
            // sideways, to x -20, inside the texture's left edge at -26.
            double a = r.range(0, 2 * PI), d = r.range(8, 30);
            leafClump(cr, 24 + std::cos(a) * d, -36 + std::sin(a) * d * 0.8, r.range(9, 14),
                      lighter(leaf, r.range(0, 0.25)));
        }
        // Flat snow patches go on last. Their y range ends at -20, which leaves the lower crown
        // bare.
        for (int i = 0; i < 8; ++i) {
            double x = r.range(2, 46), y = r.range(-66, -20);
            ellipse(cr, x, y, 5, 2);
            source(cr, hex(0xF7FAFD), 0.85);
            cairo_fill(cr);
        }
    };
}

DrawFn pottedPlant(char kind) {
    return [kind](cairo_t* cr) {
        groundShadow(cr, 24, 43, 14, 4);
        // Kinds D and F share one pot colour and the other kinds use the second; the pot's shape
        // is common to all of them.
        Rgb pot = kind == 'D' || kind == 'F' ? hex(0x6F8FB8) : hex(0xC8714A);
        cairo_move_to(cr, 14, 26);
        cairo_line_to(cr, 34, 26);
        cairo_line_to(cr, 31, 43);
        cairo_line_to(cr, 17, 43);
        cairo_close_path(cr);
        fillShaded(cr, pot, 24, 32, 14);
        // The rim spans y 23 to 28 and overlaps the pot's top edge at 26. The plants are drawn
        // after it, with their stems starting at y 24, so they seem to grow out of the pot.
        roundRect(cr, 12, 23, 24, 5, 2);
        fillShaded(cr, lighter(pot, 0.1), 24, 25, 12);
        // The letter itself is the seed. E and the default cone take no numbers from it, so their
        // look is fixed by their coordinates alone.
        Random r(static_cast<uint32_t>(kind));
        switch (kind) {
        case 'A': // a round box shrub
            shadedCircle(cr, hex(0x4C8A4F), 24, 12, 13);
            for (int i = 0; i < 6; ++i)
                leafClump(cr, r.range(15, 33), r.range(4, 18), 4, hex(0x61A15E));
            break;
        case 'B': // tall grasses
            for (int i = 0; i < 9; ++i) {
                // The roots are evenly spaced, two units apart, and only the upper part of each
                // blade is random, so the tuft stays inside the pot while its tips spread.
                double x = 16 + i * 2;
                cairo_move_to(cr, x + 2, 24);
                cairo_curve_to(cr, x, 14, x + r.range(-8, 8), 6, x + r.range(-10, 10), r.range(-6, 4));
                stroke(cr, hex(0x8DAF5A), 1.6);
            }
            break;
        case 'C': // winter flowers
            for (int i = 0; i < 5; ++i) {
                double x = r.range(15, 33), y = r.range(4, 18);
                // Every stem starts at the same point in the pot. It is stroked before its own
                // flower so that the petals cover its end.
                cairo_move_to(cr, 24, 24);
                cairo_line_to(cr, x, y);
                stroke(cr, hex(0x4F8A45), 1.2);
                // 1.256 is close to a fifth of a full turn, so the five petals close the circle
                // around the yellow centre, which is painted over them afterwards.
                for (int k = 0; k < 5; ++k)
                    shadedCircle(cr, hex(0xE35D6A), x + std::cos(k * 1.256) * 2.4,
                                 y + std::sin(k * 1.256) * 2.4, 1.8);
                shadedCircle(cr, hex(0xF7D65A), x, y, 1.3);
            }
            break;
        case 'D': // holly
            for (int i = 0; i < 9; ++i) {
                // Each leaf is filled separately, so later leaves lie on earlier ones. The berries
                // wait for their own loop so that no leaf covers them.
                double x = r.range(14, 34), y = r.range(4, 20);
                ellipse(cr, x, y, 4.5, 2.6);
                fillShaded(cr, hex(0x2E6B3F), x, y, 5);
            }
            for (int i = 0; i < 5; ++i)
                shadedCircle(cr, hex(0xD0343C), r.range(16, 32), r.range(6, 18), 1.8);
            break;
        case 'E': // fern
            // Seven fronds fan out symmetrically from one root. The tip is at (24 + 7i, 6 + 2|i|):
            // the middle one ends at (24, 6) and the outermost ones at (3, 12) and (45, 12), so
            // the outer fronds droop lower.
            for (int i = -3; i <= 3; ++i) {
                cairo_move_to(cr, 24, 24);
                cairo_curve_to(cr, 24 + i * 3, 14, 24 + i * 5, 8, 24 + i * 7, 6 + std::abs(i) * 2);
                stroke(cr, hex(0x5C9B4A), 2.4);
            }
            break;
        // Takes F, and would take any other letter as well.
        default: // a small clipped cone
            cairo_move_to(cr, 15, 24);
            cairo_line_to(cr, 24, -6);
            cairo_line_to(cr, 33, 24);
            cairo_close_path(cr);
            fillShaded(cr, hex(0x3C7A52), 24, 10, 16);
            break;
        }
    };
}

DrawFn birdBath() {
    return [](cairo_t* cr) {
        groundShadow(cr, 24, 43, 14, 4);
        // The column is drawn before the foot and the bowl so that they cover its two ends; the
        // bowl reaches from y 10 to 22, the column starts at 18.
        roundRect(cr, 20, 18, 8, 24, 3);
        fillShaded(cr, STONE, 24, 28, 12);
        roundRect(cr, 14, 38, 20, 5, 2);
        fillShaded(cr, STONE, 24, 40, 12);
        ellipse(cr, 24, 16, 17, 6);
        fillShaded(cr, STONE, 24, 16, 17);
        // The water sits one unit higher than the bowl's centre. That leaves about 1.2 units of
        // rim at the back and 3.2 at the front, which gives the bowl its thickness.
        ellipse(cr, 24, 15, 13, 3.8);
        source(cr, hex(0x9CC8E4));
        cairo_fill(cr);
        ellipse(cr, 20, 14, 4, 1);
        source(cr, hex(0xFFFFFF), 0.8);
        cairo_fill(cr);
    };
}

DrawFn birdTable() {
    return [](cairo_t* cr) {
        groundShadow(cr, 24, 43, 12, 4);
        // The post runs from y 4 to 43, and the tray drawn next covers its top.
        cairo_rectangle(cr, 22, 4, 4, 39);
        source(cr, darker(WOOD, 0.15));
        cairo_fill(cr);
        roundRect(cr, 10, 2, 28, 5, 1.5);
        fillShaded(cr, WOOD, 24, 4, 14);
        // A little roof.
        cairo_move_to(cr, 8, -8);
        cairo_line_to(cr, 24, -18);
        cairo_line_to(cr, 40, -8);
        cairo_close_path(cr);
        fillShaded(cr, hex(0x9A4F45), 24, -12, 16);
        // An open line just inside the roof's two slopes: the snow lies on them and leaves the
        // eaves clear.
        cairo_move_to(cr, 12, -9);
        cairo_line_to(cr, 24, -16);
        cairo_line_to(cr, 36, -9);
        stroke(cr, hex(0xF4F8FC), 2, 0.9);
        // The uprights reach from the eaves at y -8 to y 3, just into the tray. Both rectangles
        // are gathered in one path and filled together below.
        for (double x : {13.0, 35.0})
            cairo_rectangle(cr, x - 1, -8, 2, 11);
        source(cr, darker(WOOD, 0.2));
        cairo_fill(cr);
        // Five seeds, three units apart from x 18 to 30, resting just above the tray's top edge at
        // y 2.
        for (int i = 0; i < 5; ++i)
            shadedCircle(cr, hex(0xD8B66A), 18 + i * 3, 0.5, 1.2);
    };
}

DrawFn wateringCan() {
    return [](cairo_t* cr) {
        groundShadow(cr, 24, 42, 14, 4);
        Rgb c = hex(0x5C9E7A);
        roundRect(cr, 14, 20, 20, 21, 4);
        fillShaded(cr, c, 24, 28, 14);
        // The spout starts at x 32, inside the body that ends at 34, and has the same base colour,
        // so no gap shows where they join.
        cairo_move_to(cr, 32, 34);
        cairo_line_to(cr, 43, 20);
        stroke(cr, c, 3.5);
        ellipse(cr, 43.5, 19.5, 3, 2);
        fillShaded(cr, darker(c, 0.1), 43, 19, 3);
        // With y growing downward, the arc from PI to 2 * PI passes over the top, so the handle
        // arches above the body from x 16 to x 32.
        cairo_arc(cr, 24, 20, 8, PI, 2 * PI);
        stroke(cr, darker(c, 0.15), 2.5);
    };
}

DrawFn benchHorizontal(bool table) {
    return [table](cairo_t* cr) {
        groundShadow(cr, 48, 44, 44, 5);
        // The legs come first and the seat planks last, so that the seat at y 20 to 32 hides the
        // tops of the legs at 28. With table set the back rest is left out and the rest is
        // unchanged, which gives the backless bench that goes with the garden table.
        for (double x : {8.0, 84.0}) {
            cairo_rectangle(cr, x, 28, 4, 15);
            source(cr, darker(WOOD, 0.3));
            cairo_fill(cr);
        }
        if (!table) {
            // The back rest, behind the seat.
            for (double y : {2.0, 10.0}) {
                roundRect(cr, 4, y, 88, 6, 2);
                fillShaded(cr, WOOD, 48, y + 3, 44);
            }
            // The posts are painted over the rails and run down to y 28, where the seat planks
            // cover their lower ends.
            for (double x : {10.0, 84.0}) {
                cairo_rectangle(cr, x - 1, 2, 4, 26);
                source(cr, darker(WOOD, 0.3));
                cairo_fill(cr);
            }
        }
        for (double y : {20.0, 26.0}) {
            roundRect(cr, 3, y, 90, 6, 2);
            fillShaded(cr, WOOD, 48, y + 3, 45);
        }
    };
}

// A plank of the bench seen from above and in front: its top face and, below it, its front edge.
void plank(cairo_t* cr, double x, double y, double w, double h, double edge) {
    roundRect(cr, x, y, w, h, 1.5);
    fillShaded(cr, WOOD, x + w / 2, y + h / 2, std::max(w, h) / 2);
    // The front edge starts half a unit inside the top face so that no line of background shows
    // between them. An edge of 0 makes an empty rectangle that paints nothing; both callers pass 0
    // and draw one common front edge across their planks instead.
    cairo_rectangle(cr, x + 0.5, y + h - 0.5, w - 1, edge);
    source(cr, darker(WOOD, 0.25));
    cairo_fill(cr);
}

// A bench along the column, in the same three-quarter view as the rest of the garden: the seat's top
// runs up the screen with its front end and legs toward the viewer, and the back rest stands along one
// side, its rails rising above the seat.
DrawFn benchVertical(bool backOnRight) {
    return [backOnRight](cairo_t* cr) {
        // The seat is 24 wide and runs from y -4 to 80, nearly two cells of 48. The other parts
        // are placed relative to these values, but the shadows, the texture area and the kick
        // pivot use fixed numbers and have to be changed along with them.
        const double seatH = 12, seatX = 12, seatW = 24, top = -4, bottom = 80;
        groundShadow(cr, 24, 88, 17, 5, 0.22);
        groundShadow(cr, 24, 46, 16, 44, 0.12);
        // Legs: the front pair in full, the back pair peeking out under the far end.
        source(cr, darker(WOOD, 0.35));
        // Subtracting 5 allows for the leg's width of 3, so both legs stand 2 units in from the
        // seat's sides, at x 14 and x 31.
        for (double x : {seatX + 2, seatX + seatW - 5}) {
            cairo_rectangle(cr, x, bottom + 4, 3, seatH - 3);
            cairo_rectangle(cr, x, top + 4, 3, 6);
        }
        // The four leg rectangles form one path, filled in the colour set before the loop.
        cairo_fill(cr);
        // The seat: three planks running the length of the bench, then its front end.
        for (int i = 0; i < 3; ++i)
            plank(cr, seatX + i * seatW / 3 + 0.5, top, seatW / 3 - 1, bottom - top, 0);
        // The front end covers y 80 to 84.5, overlapping the tops of the front legs at 84 so that
        // seat and legs join without a gap.
        cairo_rectangle(cr, seatX, bottom, seatW, 4.5);
        source(cr, darker(WOOD, 0.28));
        cairo_fill(cr);
        // The back rest: posts at both ends, two rails between them, leaning a little outward.
        const double side = backOnRight ? 1 : -1;
        // side mirrors the whole back rest. On the right it stands at x 34 and leans to 38; on the
        // left it stands at 14 and leans to 10.
        const double baseX = backOnRight ? seatX + seatW - 2 : seatX + 2, rise = 20, lean = 4 * side;
        // One post at each end, rising 20 units above its y. The front post runs from y 80 up to
        // 58, the far one from 0 up to -22.
        for (double y : {top + 2, bottom - 2}) {
            cairo_move_to(cr, baseX, y + 2);
            cairo_line_to(cr, baseX + lean, y - rise);
        }
        stroke(cr, darker(WOOD, 0.3), 3.5);
        // k is the rail's height as a share of the post's rise, and it scales the lean too, so the
        // rails stay on the slanted posts. At k = 0.9 on the right side the rail runs along x 37.6
        // from y -20 to 60.
        for (double k : {0.45, 0.9}) {
            cairo_move_to(cr, baseX + lean * k, top + 2 - rise * k);
            cairo_line_to(cr, baseX + lean * k, bottom - 2 - rise * k);
            stroke(cr, WOOD, 4.5);
            // The highlight is shifted against side, toward the seat, and is one unit shorter at
            // each end than the rail it lies on.
            cairo_move_to(cr, baseX + lean * k - side * 1.2, top + 3 - rise * k);
            cairo_line_to(cr, baseX + lean * k - side * 1.2, bottom - 3 - rise * k);
            stroke(cr, lighter(WOOD, 0.25), 1.2, 0.8);
        }
        // The end of the back rest toward the viewer.
        roundRect(cr, baseX + lean - 2.5, bottom - 2 - rise - 2, 5, 5, 1.5);
        fillShaded(cr, darker(WOOD, 0.1), baseX + lean, bottom - rise - 2, 4);
    };
}

// The garden table in three-quarter view: a slatted top seen from above, its front edge, and the legs
// standing on the ground of the two rows it covers.
DrawFn gardenTable() {
    return [](cairo_t* cr) {
        // back and front are the y limits of the table top, and height is added below it for the
        // legs. These end at 52 + 4 + 34 = 90, which is also the y about which the table is tilted
        // when kicked.
        const double left = 8, right = 88, back = 4, front = 52, height = 30;
        groundShadow(cr, 48, 70, 44, 22, 0.18);
        // Legs: the front pair down to the ground; the back pair stands hidden behind the top.
        source(cr, darker(WOOD, 0.4));
        for (double x : {left + 6, right - 11})
            cairo_rectangle(cr, x, front + 4, 5, height + 4);
        cairo_fill(cr);
        // The top: slats across, a darker front edge below them.
        for (int i = 0; i < 6; ++i) {
            // The 80 units of width are shared by six slats of about 13.3, each drawn one unit
            // narrower and shifted by half a unit, which leaves equal gaps between them.
            double x = left + i * (right - left) / 6;
            plank(cr, x + 0.5, back, (right - left) / 6 - 1, front - back, 0);
        }
        // The edge strip spans y 51 to 57, hiding both the slats' ends at 52 and the tops of the
        // legs at 56.
        roundRect(cr, left - 1, front - 1, right - left + 2, 6, 2);
        source(cr, darker(WOOD, 0.3));
        cairo_fill(cr);
        // A teapot and a cup for company, standing on the top.
        groundShadow(cr, 46, 30, 10, 3, 0.3);
        ellipse(cr, 46, 22, 9, 8);
        fillShaded(cr, hex(0xE8E2F0), 46, 22, 9);
        ellipse(cr, 46, 14.5, 4.5, 1.8);
        fillShaded(cr, hex(0xD8D0E4), 46, 14.5, 4.5);
        shadedCircle(cr, hex(0xE8E2F0), 46, 12, 1.8);
        // The spout begins inside the pot, whose right side is at x 55, in the pot's own colour.
        cairo_move_to(cr, 54, 22);
        cairo_curve_to(cr, 58, 20, 59, 17, 62, 15);
        stroke(cr, hex(0xE8E2F0), 2.5);
        // From half PI to one and a half PI the arc passes through PI, which is the left side. Its
        // ends lie on x 37, the pot's left edge, so it forms a handle.
        cairo_arc(cr, 37, 21, 4, PI * 0.5, PI * 1.5);
        stroke(cr, hex(0xD8D0E4), 1.6);
        groundShadow(cr, 70, 36, 5, 1.8, 0.3);
        roundRect(cr, 66, 28, 8, 7, 2);
        fillShaded(cr, hex(0xF2EEE6), 70, 31, 5);
        ellipse(cr, 70, 28.5, 4, 1.3);
        source(cr, hex(0x9B6B43));
        cairo_fill(cr);
    };
}

DrawFn sandpit() {
    return [](cairo_t* cr) {
        roundRect(cr, 2, 2, 92, 92, 6);
        fillShaded(cr, WOOD, 48, 48, 60);
        // The sand is laid over the solid wooden square and stops 7 units short of it on each
        // side; what stays visible is the frame.
        roundRect(cr, 9, 9, 78, 78, 4);
        source(cr, hex(0xE9D9B0));
        cairo_fill(cr);
        Random r(9);
        for (int i = 0; i < 9; ++i) {
            ellipse(cr, r.range(18, 78), r.range(18, 78), r.range(6, 12), r.range(3, 5));
            source(cr, hex(0xF7F9FC), 0.9);
            cairo_fill(cr);
        }
        // A bucket left in the corner.
        roundRect(cr, 66, 62, 12, 14, 2);
        fillShaded(cr, hex(0xD8544A), 72, 68, 8);
    };
}

DrawFn statue(bool dream) {
    return [dream](cairo_t* cr) {
        // Day and dream share one outline and differ only in colour and in the sparkles added at
        // the end, so one can replace the other without a jump.
        Rgb stone = dream ? hex(0xC7B3E8) : STONE;
        groundShadow(cr, 24, 44, 20, 5);
        // The plinth and its cap are drawn before the owl, so that the owl's lower part covers
        // their top edge and it appears to stand on them.
        roundRect(cr, 8, 22, 32, 22, 3);
        fillShaded(cr, darker(stone, 0.08), 24, 32, 22);
        roundRect(cr, 5, 18, 38, 6, 2);
        fillShaded(cr, stone, 24, 21, 20);
        // A round owl of stone with tufted ears.
        ellipse(cr, 24, -4, 15, 20);
        fillShaded(cr, stone, 24, -6, 20);
        // s mirrors an ear and an eye about x 24: the ears point to x 10 and x 38, the eyes sit at
        // 18 and 30. The pupil must follow the lighter disc or it would be covered.
        for (double s : {-1.0, 1.0}) {
            cairo_move_to(cr, 24 + s * 11, -20);
            cairo_line_to(cr, 24 + s * 14, -32);
            cairo_line_to(cr, 24 + s * 5, -23);
            cairo_close_path(cr);
            fillShaded(cr, stone, 24 + s * 10, -25, 8);
            ellipse(cr, 24 + s * 6, -12, 5.2, 5.2);
            source(cr, lighter(stone, 0.3));
            cairo_fill(cr);
            ellipse(cr, 24 + s * 6, -12, 2, 2);
            source(cr, darker(stone, 0.45));
            cairo_fill(cr);
        }
        cairo_move_to(cr, 22, -7);
        cairo_line_to(cr, 26, -7);
        cairo_line_to(cr, 24, -3);
        cairo_close_path(cr);
        source(cr, darker(stone, 0.35));
        cairo_fill(cr);
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, 24, 4 + i * 4, 6 - i, 0.3, PI - 0.3);
        }
        stroke(cr, darker(stone, 0.2), 1, 0.7);
        if (dream) {
            Random r(3);
            for (int i = 0; i < 7; ++i)
                shadedCircle(cr, hex(0xFFFFFF), r.range(2, 46), r.range(-36, 10), 1.2, 0.9);
        }
    };
}

// Each part grows from the same pot, drawn first so that the leaves overlap its rim. Mood sets the
// leaf colour, switches the sparkles on and, for the arches, changes the scattered clumps; the
// main outline of a part is the same in each mood, so the pictures can be laid over each other.
DrawFn topiary(int part, int mood) {
    // part: 0 arch left, 1 arch right, 2 head, 3 tail; mood: 0 garden, 1 dream, 2 daydream.
    return [part, mood](cairo_t* cr) {
        Rgb leaf = mood == 1 ? hex(0x7FA6C9) : mood == 2 ? hex(0x6FA27A) : hex(0x3E7E52);
        groundShadow(cr, 24, 44, 20, 5);
        roundRect(cr, 14, 34, 20, 10, 3);
        fillShaded(cr, hex(0xA0643F), 24, 38, 12);
        if (part == 0 || part == 1) {
            // A pillar and half an arch reaching over the passage beside it.
            roundRect(cr, 12, -40, 24, 76, 11);
            fillShaded(cr, leaf, 24, -4, 30);
            // The half arch bends over the passage cell beside it and meets its twin above its middle.
            const double cxArch = part == 0 ? 72 : -24, rx = 48, ry = 34;
            cairo_save(cr);
            cairo_translate(cr, cxArch, -38);
            cairo_scale(cr, rx, ry);
            // Starts a fresh subpath so that cairo_arc does not draw a line from an earlier point
            // to the start of the arc.
            cairo_new_sub_path(cr);
            // The left part goes from the pillar's middle (24, -38) up to (72, -72), and the right
            // part from (-24, -72) down to (24, -38). With the pillars two cells apart, both upper
            // ends meet above the middle of the cell between them.
            cairo_arc(cr, 0, 0, 1, part == 0 ? PI : 1.5 * PI, part == 0 ? 1.5 * PI : 2 * PI);
            cairo_restore(cr);
            stroke(cr, leaf, 15);
            Random r(static_cast<uint32_t>(part * 10 + mood));
            for (int i = 0; i < 10; ++i)
                leafClump(cr, r.range(14, 34), r.range(-36, 30), 5, lighter(leaf, 0.15));
            // Seven clumps follow the quarter ellipse at steps of 15 degrees. Both parts start at
            // their own pillar and end at the meeting point, the right one counting its angle down
            // from 2 * PI.
            for (int i = 0; i <= 6; ++i) {
                double a = part == 0 ? PI + i * (PI / 2) / 6 : 2 * PI - i * (PI / 2) / 6;
                leafClump(cr, cxArch + rx * std::cos(a), -38 + ry * std::sin(a), 5.5, lighter(leaf, 0.12));
            }
        } else if (part == 2) {
            // A bush clipped into a sleepy rabbit's head.
            shadedCircle(cr, leaf, 24, 14, 18);
            // The ears reach down to y 3 and the head's top is at -4, so they overlap and read as
            // one bush.
            for (double ex : {15.0, 31.0}) {
                ellipse(cr, ex, -10, 5, 13);
                fillShaded(cr, leaf, ex, -10, 13);
            }
            for (double ex : {18.0, 30.0}) {
                // With y growing downward these angles give the lower half of the circle, a curve
                // like a closed eyelid.
                cairo_arc(cr, ex, 12, 2.5, 0.2, PI - 0.2);
                stroke(cr, darker(leaf, 0.4), 1.4);
            }
        } else {
            // The rabbit's round back and a pompom tail.
            ellipse(cr, 22, 16, 20, 16);
            fillShaded(cr, leaf, 22, 16, 20);
            // The tail is drawn after the back and in a lighter tone, because it overlaps the back
            // and would otherwise merge into it.
            shadedCircle(cr, lighter(leaf, 0.2), 40, 8, 7);
        }
        if (mood != 0) {
            // The seed leaves mood out, so dream and daydream have their sparkles in the same
            // places, and laying one over the other does not double them.
            Random r(static_cast<uint32_t>(part + 40));
            for (int i = 0; i < 8; ++i)
                shadedCircle(cr, mood == 1 ? hex(0xFFF3A8) : hex(0xFFFFFF), r.range(6, 42), r.range(-50, 30),
                             1.3, 0.9);
        }
    };
}

} // namespace

void addObstacles(Pack& pack) {
    // Hedges, squeezed a little when leaned on.
    for (char v : {'A', 'B', 'C'}) {
        std::string name = std::string("Hedge") + v;
        std::string tex = pack.texture("Obstacles/" + name, "Obstacles", -2, -16, 52, 66, hedge(v));
        SheetDef& s = pack.sheet(name);
        still(s, "still", tex);
        // Scales the hedge in one direction about (24, 44), so its middle and its foot stay put.
        // The lambda refers to this iteration's sheet and texture, so it must not be kept beyond
        // it.
        auto squeeze = [&](const std::string& n, bool horizontal, double from, double to, int frames) {
            auto& a = s.add(n);
            for (int i = 1; i <= frames; ++i) {
                // Counting from 1 feeds smooth with 0.25, 0.5, 0.75 and 1 for four frames, leaving
                // out 0, the pose shown just before. When from equals to, the difference is 0 and
                // k stays at 0.92 whatever smooth returns.
                double k = from + (to - from) * smooth(static_cast<double>(i) / frames);
                a.frames.push_back({horizontal ? about(tex, 24, 44, 0, k, 1) : about(tex, 24, 44, 0, 1, k)});
            }
        };
        squeeze("to_squeezed_horizontal", true, 1, 0.92, 4);
        squeeze("squeezed_horizontal", true, 0.92, 0.92, 1);
        squeeze("from_squeezed_horizontal", true, 0.92, 1, 4);
        squeeze("to_squeezed_vertical", false, 1, 0.92, 4);
        squeeze("squeezed_vertical", false, 0.92, 0.92, 1);
        squeeze("from_squeezed_vertical", false, 0.92, 1, 4);
    }

    // Entrances: a hedge that parts in the middle. Each half draws back into the hedge beside it
    // (left and right in a horizontal wall, up and down in a vertical one) and is gone once the way is
    // open, so an open entrance leaves its neighbours looking as the hedges they are.
    for (bool horizontal : {true, false}) {
        // The two orientations have separate sheets with the same animation names, and the sheet's
        // name also keeps their half textures apart, as in HedgeGapVertical_0.
        std::string name = horizontal ? "HedgeGapHorizontal" : "HedgeGapVertical";
        SheetDef& s = pack.sheet(name);
        auto half = [&](int side) {
            std::string tn = "Obstacles/" + name + "_" + std::to_string(side);
            return pack.texture(tn, "Obstacles", -2, -16, 52, 66, [=](cairo_t* cr) {
                // The clip must cover the hedge only, so it is set between save and restore. Each
                // half draws the complete B hedge and shows its share: left and right of x 24, or
                // above and below y 20. Since both draw the same picture, they fit together when
                // closed.
                cairo_save(cr);
                if (horizontal)
                    cairo_rectangle(cr, side == 0 ? -2 : 24, -16, 26, 66);
                else
                    cairo_rectangle(cr, -2, side == 0 ? -16 : 20, 52, side == 0 ? 36 : 30);
                cairo_clip(cr);
                hedge('B')(cr);
                cairo_restore(cr);
                // The seam where the halves meet.
                if (horizontal) {
                    // The line lies one unit inside its own half, at 23 or 25, so each half
                    // carries its own dark edge along when they part.
                    cairo_move_to(cr, side == 0 ? 23 : 25, -8);
                    cairo_line_to(cr, side == 0 ? 23 : 25, 42);
                } else {
                    cairo_move_to(cr, 6, side == 0 ? 19 : 21);
                    cairo_line_to(cr, 42, side == 0 ? 19 : 21);
                }
                stroke(cr, darker(LEAF, 0.35), 1.5, 0.8);
            });
        };
        std::string h0 = half(0), h1 = half(1);
        auto frame = [&](double open) {
            // open 0: closed; 1: drawn back wholly into the neighbours, nothing left to draw. Each half
            // shrinks towards the edge of the cell it shares with its neighbour.
            if (open >= 1) return Frame{};
            // k is the share of the half still showing. In a horizontal gap with open at 0.5, the
            // left half shrinks about x 0 to span -1 to 12 and the right about x 48 to span 36 to
            // 49; both also drop to 0.9 of their height.
            const double k = 1 - open;
            if (horizontal)
                return Frame{about(h0, 0, 44, 0, k, 1 - 0.2 * open), about(h1, 48, 44, 0, k, 1 - 0.2 * open)};
            // The vertical gap works the same way with the axes swapped: the upper half shrinks
            // toward y 0 and the lower toward y 48, while their width narrows about x 24.
            return Frame{about(h0, 24, 0, 0, 1 - 0.2 * open, k), about(h1, 24, 48, 0, 1 - 0.2 * open, k)};
        };
        s.add("closed").frames.push_back(frame(0));
        // The open state is an animation with one empty frame, so the name exists on the sheet
        // although it draws nothing.
        s.add("open").frames.push_back(frame(1));
        auto& opening = s.add("opening");
        for (int i = 1; i <= 12; ++i)
            opening.frames.push_back(frame(smooth(i / 12.0)));
        // The four directions get identical frames under their own names. Frames 2 to 11 alternate
        // between 0.08 and 0.13 open, a trembling crack, and the first two and last two are fully
        // closed so the attempt begins and ends at rest.
        for (int d = 0; d < 4; ++d) {
            auto& a = s.add(std::string("prise_hedge_gap_") + DIRS[d]);
            for (int i = 0; i < 14; ++i)
                a.frames.push_back(frame(i > 1 && i < 12 ? 0.08 + 0.05 * (i % 2) : 0));
        }
    }

    // The iron gate between two stone posts; its leaves swing back against the posts.
    {
        SheetDef& s = pack.sheet("IronGateVertical");
        std::string posts =
            pack.texture("Obstacles/GatePosts", "Obstacles", -6, -30, 60, 78, [](cairo_t* cr) {
                groundShadow(cr, 24, 45, 28, 4);
                // The posts cover x -3 to 7 and 41 to 51, so the leaves, hinged at 6 and 42, start
                // just behind the inner faces of the stone.
                for (double x : {-3.0, 41.0}) {
                    roundRect(cr, x, -20, 10, 64, 2);
                    fillShaded(cr, STONE, x + 5, 10, 30);
                    shadedCircle(cr, lighter(STONE, 0.1), x + 5, -23, 5.5);
                }
            });
        auto leaf = [&](int side) {
            return pack.texture("Obstacles/GateLeaf" + std::to_string(side), "Obstacles", -2, -18, 22, 62,
                                [side](cairo_t* cr) {
                                    // A leaf of bars hinged at x 0, reaching to x 17, drawn for the left leaf
                                    // and mirrored.
                                    cairo_save(cr);
                                    // Mirroring maps x to 18 - x, which puts the right leaf's
                                    // hinge at x 18 of its own texture. The frame code below
                                    // relies on that number.
                                    if (side == 1) {
                                        cairo_translate(cr, 18, 0);
                                        cairo_scale(cr, -1, 1);
                                    }
                                    cairo_rectangle(cr, 0, -6, 17, 2.5);
                                    cairo_rectangle(cr, 0, 34, 17, 2.5);
                                    // Four bars, at 1.5, 5.5, 9.5 and 13.5. The two beyond x 8
                                    // start 3 units higher and are 3 longer, so the bars all end
                                    // at y 42 while the gate rises toward its middle.
                                    for (double x = 1.5; x < 17; x += 4)
                                        cairo_rectangle(cr, x, -8 - (x > 8 ? 3 : 0), 1.8,
                                                        50 + (x > 8 ? 3 : 0));
                                    source(cr, IRON);
                                    cairo_fill(cr);
                                    cairo_arc(cr, 9, 14, 5, 0, 2 * PI);
                                    stroke(cr, IRON, 1.5);
                                    cairo_restore(cr);
                                });
        };
        std::string l0 = leaf(0), l1 = leaf(1);
        auto frame = [&](double open, double jiggle) {
            // A leaf turning on its hinge looks narrower by the cosine of its angle. Fully open
            // that would be 0 and the leaf would vanish, so the width stops at 0.12 and a thin
            // strip remains beside the post.
            double k = std::max(0.12, std::cos(open * PI / 2));
            Frame f{place(posts, 0, 0)};
            f.push_back(placeScaled(l0, 6 + jiggle, 0, k, 1));
            // The offset holds the hinge still: local x 18 lands on 18k + 42 - 18k = 42 for any k.
            // Closed, the offset is 24 and the leaf covers 25 to 42; fully open it is 39.84. The
            // left leaf has its hinge at 0 and needs only the constant 6.
            f.push_back(Element{l1, 1, k, 0, 0, 1, 42 - 18 * k + jiggle, 0});
            return f;
        };
        s.add("closed").frames.push_back(frame(0, 0));
        s.add("open").frames.push_back(frame(1, 0));
        auto& opening = s.add("opening");
        for (int i = 1; i <= 14; ++i)
            opening.frames.push_back(frame(smooth(i / 14.0), 0));
        // The same curve as opening, subtracted from 1, so the gate starts near its open pose and
        // eases to the closed one.
        auto& closing = s.add("closing");
        for (int i = 1; i <= 14; ++i)
            closing.frames.push_back(frame(1 - smooth(i / 14.0), 0));
        for (const char* w : {"rattle_gate_up", "rattle_gate_down"}) {
            auto& a = s.add(w);
            // Even and odd frames push the leaves 0.8 to opposite sides, and the odd ones also
            // open them by a barely visible 0.04. The factor built from the comparison is 0 for
            // the first and last frame, which removes the sideways shift there.
            for (int i = 0; i < 12; ++i)
                a.frames.push_back(frame(0.04 * (i % 2), (i % 2 ? 0.8 : -0.8) * (i > 0 && i < 11)));
        }
    }

    // Trees: a fir reaching a tile above its cell, a round tree two.
    {
        std::string t = pack.texture("Obstacles/Fir", "Obstacles", -4, -44, 56, 92, fir());
        SheetDef& s = pack.sheet("Fir");
        still(s, "still", t);
        // A turn cannot show a lean toward or away from the viewer, so up and down become small
        // leans of 0.03 to the left and right, against 0.08 for a sideways push.
        for (int d = 0; d < 4; ++d)
            wobble(s, std::string("wobble_") + DIRS[d], t, 24, 44, DX[d] * 0.08 + DY[d] * 0.03);
    }
    {
        std::string t = pack.texture("Obstacles/Tree", "Obstacles", -26, -96, 100, 144, tree());
        SheetDef& s = pack.sheet("Tree");
        still(s, "still", t);
        // Smaller angles than the fir's, but the crown's top is about 116 units above the pivot
        // against 64 for the fir's tip, so at the full angle both move between 5 and 6 units.
        for (int d = 0; d < 4; ++d)
            wobble(s, std::string("wobble_") + DIRS[d], t, 24, 44, DX[d] * 0.05 + DY[d] * 0.02);
    }
    for (char k : {'A', 'B', 'C', 'D', 'E', 'F'}) {
        std::string name = std::string("PottedPlant") + k;
        std::string t = pack.texture("Obstacles/" + name, "Obstacles", 0, -16, 48, 64, pottedPlant(k));
        SheetDef& s = pack.sheet(name);
        still(s, "still", t);
        // Plants sway to the left and right only, about the foot of the pot at y 43, in 12 frames
        // instead of the trees' 14.
        wobble(s, "wobble_left", t, 24, 43, -0.12, 12);
        wobble(s, "wobble_right", t, 24, 43, 0.12, 12);
    }
    {
        std::string t = pack.texture("Obstacles/BirdBath", "Obstacles", 0, -4, 48, 52, birdBath());
        SheetDef& s = pack.sheet("BirdBath");
        still(s, "still", t);
        wobble(s, "wobble_left", t, 24, 43, -0.06, 12);
        wobble(s, "wobble_right", t, 24, 43, 0.06, 12);
    }
    // Gives a sheet the resting pose and one kick for each direction. The pivot passed in should
    // be where the object touches the ground, so that the tilt does not lift its foot.
    auto kicked = [&](const std::string& name, const std::string& tex, double px, double py) {
        SheetDef& s = pack.sheet(name);
        still(s, "still", tex);
        for (int d = 0; d < 4; ++d)
            kick(s, std::string("kick_") + DIRS[d], tex, d, px, py);
    };
    kicked("BirdTable", pack.texture("Obstacles/BirdTable", "Obstacles", 4, -22, 40, 70, birdTable()), 24,
           43);
    kicked("WateringCan", pack.texture("Obstacles/WateringCan", "Obstacles", 4, 6, 44, 42, wateringCan()), 24,
           41);
    kicked("GardenTable", pack.texture("Obstacles/GardenTable", "Obstacles", 0, -4, 96, 100, gardenTable()),
           48, 90);
    // The texture area starts at y 12 because this bench has no back rest; its highest part is the
    // seat at y 20.
    kicked("GardenTableBench",
           pack.texture("Obstacles/GardenTableBench", "Obstacles", 0, 12, 96, 38, benchHorizontal(true)), 48,
           44);
    kicked(
        "GardenBenchHorizontal",
        pack.texture("Obstacles/GardenBenchHorizontal", "Obstacles", 0, -2, 96, 50, benchHorizontal(false)),
        48, 44);
    // Sat on from the left: the back rest is on the right; and the other way round.
    kicked(
        "GardenBenchVerticalLeft",
        pack.texture("Obstacles/GardenBenchVerticalLeft", "Obstacles", 0, -34, 48, 132, benchVertical(true)),
        24, 92);
    // Uses the same area and pivot as its twin. Only the side of the back rest differs, and the
    // pivot at y 92 lies close to the ends of the front legs at 93.
    kicked("GardenBenchVerticalRight",
           pack.texture("Obstacles/GardenBenchVerticalRight", "Obstacles", 0, -34, 48, 132,
                        benchVertical(false)),
           24, 92);
    {
        // Covers two cells by two and has a single pose.
        SheetDef& s = pack.sheet("Sandpit");
        still(s, "still", pack.texture("Obstacles/Sandpit", "Obstacles", 0, 0, 96, 96, sandpit()));
    }
    // The statue, and its dream self that lifts, floats and drops.
    {
        SheetDef& s = pack.sheet("Statue");
        // Both versions use the same area, so switching between them keeps the statue in place.
        std::string day = pack.texture("Obstacles/Statue", "Obstacles", -4, -40, 56, 88, statue(false));
        std::string dream = pack.texture("Obstacles/StatueDream", "Obstacles", -4, -40, 56, 88, statue(true));
        still(s, "still", day);
        still(s, "dream_still", dream);
        // Rises from the plinth position to 10 units above it, the height around which the float
        // animation moves.
        auto& lift = s.add("dream_lift");
        for (int i = 1; i <= 12; ++i)
            lift.frames.push_back({place(dream, 0, -10 * smooth(i / 12.0))});
        // One full sine wave of 2.5 units around -10. Frame 24 would equal frame 0 and is not
        // made, so the loop repeats without a pause, and frame 0 picks up at the height where the
        // lift ends.
        auto& fl = s.add("dream_float");
        for (int i = 0; i < 24; ++i)
            fl.frames.push_back({place(dream, 0, -10 + 2.5 * std::sin(i * 2 * PI / 24))});
        // The height follows the square of time, so the fall gains speed: -9.7 after one frame,
        // -7.5 after three, 0 after six.
        auto& drop = s.add("dream_drop");
        for (int i = 1; i <= 6; ++i)
            drop.frames.push_back({place(dream, 0, -10 + 10 * (i / 6.0) * (i / 6.0))});
    }
    // The telescope: a tripod and a tube that turns to each facing.
    {
        SheetDef& s = pack.sheet("Telescope");
        std::string tripod = pack.texture("Obstacles/Tripod", "Obstacles", 4, 4, 40, 42, [](cairo_t* cr) {
            groundShadow(cr, 24, 42, 14, 4);
            // The three legs spread from one hub at (24, 16); the disc drawn after them covers the
            // point where they meet.
            for (double x : {12.0, 24.0, 36.0}) {
                cairo_move_to(cr, 24, 16);
                cairo_line_to(cr, x, 42);
            }
            stroke(cr, darker(WOOD, 0.3), 2.2);
            shadedCircle(cr, hex(0x6A6F80), 24, 16, 3);
        });
        // The tube points along +x from its pivot.
        std::string tube = pack.texture("Obstacles/Tube", "Obstacles", -10, -6, 34, 12, [](cairo_t* cr) {
            // The pivot is the texture's own origin, with 8 units of tube behind it and 22 in
            // front. The wide end is the front, so an angle of 0 looks to the right.
            cairo_move_to(cr, -8, -2.5);
            cairo_line_to(cr, 20, -4.5);
            cairo_line_to(cr, 20, 4.5);
            cairo_line_to(cr, -8, 2.5);
            cairo_close_path(cr);
            fillShaded(cr, hex(0xB98A3E), 6, 0, 14);
            roundRect(cr, 18, -5, 4, 10, 1);
            fillShaded(cr, hex(0x8E6A2E), 20, 0, 5);
        });
        // Angles follow the downward y axis: left is PI, right 0, up -PI / 2 and down PI / 2.
        auto angleOf = [](int d) { return d == 0 ? PI : d == 1 ? 0 : d == 2 ? -PI / 2 : PI / 2; };
        // Builds one pose from the tripod and the turned tube. When the tube points up the screen
        // it is listed first and the tripod covers it; otherwise it lies in front.
        auto frame = [&](double angle) {
            // Seen from above at a slant, a tube pointing up or down looks shorter.
            double sy = 0.75;
            double c = std::cos(angle), sn = std::sin(angle) * sy;
            double len = std::sqrt(c * c + sn * sn);
            // (a, b) carries the shortened length, while the second axis is divided by len so that
            // the tube keeps its full thickness at every angle. Pointing up, (a, b) is (0, -0.75)
            // and the second axis (1, 0): the front reaches 16.5 units instead of 22. len is at
            // least 0.75, so the division is sound.
            double a = c, b = sn;
            Element t{tube, 1, a, b, -b / len, a / len, 24, 14};
            return std::sin(angle) < 0 ? Frame{t, place(tripod, 0, 0)} : Frame{place(tripod, 0, 0), t};
        };
        for (int d = 0; d < 4; ++d)
            s.add(DIRS[d]).frames.push_back(frame(angleOf(d)));
        // Each ordered pair of different facings gets its own turn, twelve in all.
        for (int f = 0; f < 4; ++f)
            for (int t = 0; t < 4; ++t) {
                if (f == t) continue;
                double a0 = angleOf(f), a1 = angleOf(t);
                // Brings the difference into -PI to PI, which picks the shorter way round. From
                // left to up the plain difference is -1.5 PI, and the result is a quarter turn of
                // +PI / 2.
                double delta = std::remainder(a1 - a0, 2 * PI);
                // For opposite facings both ways are equally long and rounding could decide the
                // sign, so the direction is set here. Left and right swing past up in both
                // directions; up to down passes right, and down to up passes left.
                if (std::fabs(std::fabs(delta) - PI) < 1e-6)
                    delta = (f == 0 || f == 1) ? (f == 0 ? PI : -PI) : PI;
                auto& a = s.add(std::string(DIRS[f]) + "_to_" + DIRS[t]);
                // The limit of 2 lies between a quarter turn, about 1.57, and a half turn, about
                // 3.14: the first takes 6 frames, the second 10.
                int n = std::fabs(delta) > 2 ? 10 : 6;
                for (int i = 1; i <= n; ++i)
                    a.frames.push_back(frame(a0 + delta * smooth(static_cast<double>(i) / n)));
            }
    }
    // Topiaries; the dream ones shimmer.
    const char* topiaries[] = {"TopiaryArchLeft", "TopiaryArchRight", "TopiaryHead", "TopiaryTail"};
    // The position in the name list is the part number passed to topiary, so the two orders must
    // agree.
    for (int part = 0; part < 4; ++part) {
        SheetDef& s = pack.sheet(topiaries[part]);
        // The arches need room over the neighbouring cell: the left part covers x -4 to 78, the
        // right -30 to 52, while head and tail stay within -2 to 50. The three moods share the
        // area, which keeps them aligned when one is laid on another.
        double x0 = part == 0 ? -4 : part == 1 ? -30 : -2;
        double w = part < 2 ? 82 : 52;
        std::string day = pack.texture(std::string("Obstacles/") + topiaries[part], "Obstacles", x0, -78, w,
                                       126, topiary(part, 0));
        std::string dream = pack.texture(std::string("Obstacles/") + topiaries[part] + "Dream", "Obstacles",
                                         x0, -78, w, 126, topiary(part, 1));
        std::string daydream = pack.texture(std::string("Obstacles/") + topiaries[part] + "Daydream",
                                            "Obstacles", x0, -78, w, 126, topiary(part, 2));
        still(s, "still", day);
        // The dream picture stays solid while the daydream one over it varies in opacity between
        // 0.1 and 0.5. The 16 frames make one full sine wave without repeating its first value, so
        // the shimmer loops evenly.
        auto& a = s.add("dream");
        for (int i = 0; i < 16; ++i)
            a.frames.push_back(
                {place(dream, 0, 0), place(daydream, 0, 0, 0.3 + 0.2 * std::sin(i * 2 * PI / 16))});
        still(s, "daydream", daydream);
    }
}

} // namespace packgen
