// The butterfly: pale wings (the game tints each one) on a dark body, flapping as it flies, circles,
// and perches on the player or on a hedge.
#include <cmath>

#include "Draw.h"
#include "Pack.h"

namespace packgen {

namespace {

const char* DIRS[] = {"left", "right", "up", "down"};
const double DX[] = {-1, 1, 0, 0};
const double DY[] = {0, 0, -1, 1};

struct Spot {
    double x, y;  // body position in the cell, pixels
    double flap;  // 0 open .. 1 closed
    double angle; // heading tilt
};

// The body-hotspot element sits exactly on the body.
Frame frameAt(const std::string& wings, const std::string& bodyTex, const Spot& s) {
    double k = std::max(0.15, std::cos(s.flap * PI / 2 * 0.9));
    double c = std::cos(s.angle), sn = std::sin(s.angle);
    // Wings scale across their span (x) about the body, then the whole turns by the heading tilt.
    Element w{wings, 1, c * k, sn * k, -sn, c, s.x, s.y};
    Element b{bodyTex, 1, c, sn, -sn, c, s.x, s.y};
    Element hot = place("Butterfly/Butterfly Body", s.x, s.y);
    return {w, b, hot};
}

} // namespace

void addButterfly(Pack& pack) {
    // The drawing spans about 28 by 24 pixels; the texture leaves room for the soft edge all round.
    std::string wings = pack.texture("Butterfly/wings", "Shared", -17, -14, 34, 28, [](cairo_t* cr) {
        cairo_scale(cr, 1.4, 1.4);
        for (double s : {-1.0, 1.0}) {
            ellipse(cr, s * 5, -2.5, 5, 4.6);
            fillShaded(cr, hex(0xFFFFFF), s * 5, -3, 6);
            ellipse(cr, s * 4, 3.5, 3.6, 3.2);
            fillShaded(cr, hex(0xF2F2F2), s * 4, 3.5, 4);
            ellipse(cr, s * 5.5, -3, 1.4, 1.4);
            source(cr, hex(0x888888), 0.5);
            cairo_fill(cr);
        }
    });
    std::string body = pack.texture("Butterfly/body", "Shared", -5, -10, 10, 18, [](cairo_t* cr) {
        cairo_scale(cr, 1.4, 1.4);
        ellipse(cr, 0, 0.5, 1.3, 4.5);
        source(cr, hex(0x3A3040));
        cairo_fill(cr);
        cairo_move_to(cr, -0.5, -3.5);
        cairo_line_to(cr, -2.2, -6.2);
        cairo_move_to(cr, 0.5, -3.5);
        cairo_line_to(cr, 2.2, -6.2);
        stroke(cr, hex(0x3A3040), 0.6);
    });
    pack.texture("Butterfly/Butterfly Body", "Shared", 0, 0, 1, 1, [](cairo_t*) {});

    SheetDef& s = pack.sheet("Butterfly");
    auto anim = [&](const std::string& name, int frames, const std::function<Spot(int, double)>& at) {
        auto& a = s.add(name);
        for (int i = 0; i < frames; ++i)
            a.frames.push_back(frameAt(wings, body, at(i, static_cast<double>(i) / frames)));
    };
    auto flap = [](int i) { return 0.5 + 0.5 * std::sin(i * 2 * PI / 6); }; // a beat every fifth of a second
    const double hx = 24, hy = 8;                                           // hover point of the cell
    anim("circle", 32, [&](int i, double t) {
        // The loop starts and ends on the hover point, where every flight, landing and take-off meets it.
        return Spot{hx + 12 * std::sin(2 * PI * t),
                    hy - 6 * (1 - std::cos(2 * PI * t)) + 2 * std::sin(4 * PI * t), flap(i),
                    0.25 * std::cos(2 * PI * t)};
    });
    anim("figure_of_eight", 40, [&](int i, double t) {
        return Spot{hx + 16 * std::sin(2 * PI * t), hy + 6 * std::sin(4 * PI * t), flap(i),
                    0.3 * std::cos(2 * PI * t)};
    });
    for (int d = 0; d < 4; ++d) {
        // Flying arrives from the cell behind, bobbing as it goes.
        anim(std::string("fly_") + DIRS[d], 16, [&, d](int i, double t) {
            double along = t + 1.0 / 16 - 1;
            return Spot{hx + DX[d] * along * 48, hy + DY[d] * along * 48 + 3 * std::sin(t * 4 * PI), flap(i),
                        DX[d] * 0.25};
        });
        // Perching on a hedge. The game moves the butterfly into the hedge's cell before it lands and
        // back out before it takes off, so landing and perching are drawn from the hedge's cell: the
        // flight starts at the hover point of the cell it came from and ends on the hedge's near face,
        // the very spot the take-off (drawn from the cell it returns to) starts from.
        const double px = hx + DX[d] * 20, py = hy + 10 + DY[d] * 20 - (d == 2 ? 8 : 0); // from the old cell
        const double ox = -DX[d] * 48, oy = -DY[d] * 48; // the old cell, seen from the hedge's cell
        anim(std::string("land_on_hedge_") + DIRS[d], 12, [&, px, py, ox, oy](int i, double t) {
            double e = smooth(t + 1.0 / 12);
            return Spot{ox + hx + (px - hx) * e, oy + hy + (py - hy) * e - std::sin(PI * e) * 6,
                        i < 10 ? flap(i) : 0.2, 0};
        });
        anim(std::string("perch_on_hedge_") + DIRS[d], 24, [&, px, py, ox, oy](int i, double) {
            double f = (i % 12) < 4 ? 0.9 - 0.2 * (i % 4) : 0.15; // now and then a slow fold
            return Spot{ox + px, oy + py, f, 0};
        });
        anim(std::string("alight_from_hedge_") + DIRS[d], 12, [&, px, py](int i, double t) {
            double e = smooth(t + 1.0 / 12);
            return Spot{px + (hx - px) * e, py + (hy - py) * e - std::sin(PI * e) * 6, flap(i), 0};
        });
    }
    // On the player's hat: the body rests just above the bobble.
    const double ox = 24, oy = -8;
    anim("land_on_player", 12, [&](int i, double t) {
        double e = smooth(t + 1.0 / 12);
        return Spot{hx + (ox - hx) * e, hy + (oy - hy) * e - std::sin(PI * e) * 8, i < 10 ? flap(i) : 0.2, 0};
    });
    anim("perch_on_player", 24, [&](int i, double) {
        return Spot{ox, oy, (i % 12) < 4 ? 0.9 - 0.2 * (i % 4) : 0.15, 0};
    });
    anim("alight_from_player", 12, [&](int i, double t) {
        double e = smooth(t + 1.0 / 12);
        return Spot{ox + (hx - ox) * e, oy + (hy - oy) * e - std::sin(PI * e) * 8, flap(i), 0};
    });
}

} // namespace packgen
