// The player: a small round figure in a knitted hat and scarf, drawn from a handful of pose parameters;
// the animations move those pose pictures across the tile with the element matrices.
#include <cmath>
#include <sstream>

#include "Draw.h"
#include "Pack.h"
#include "base/AssetNames.h"

namespace packgen {

namespace {

enum Dir { LEFT, RIGHT, UP, DOWN };
const char* DIRS[] = {"left", "right", "up", "down"};
const double DX[] = {-1, 1, 0, 0};
const double DY[] = {0, 0, -1, 1};

enum Arms {
    ARMS_DOWN,
    ARMS_PUSH,
    ARMS_WAVE_A,
    ARMS_WAVE_B,
    ARMS_SHRUG,
    ARMS_SCRATCH,
    ARMS_HUG,
    ARMS_SCOPE,
    ARMS_LEAN
};

struct Pose {
    Dir dir = DOWN;
    int stride = 0; // -2..2: which foot is ahead and how far
    Arms arms = ARMS_DOWN;
    double bob = 0; // body drop in pixels
    bool sitting = false;
    bool eyesShut = false;
    int look = 0; // head tilt: -1 down, 1 up
    int kick = 0; // the front foot lifted toward the facing
};

// A held pose breathes: down through a half-way pose and back up through it again, so a loop of n
// frames never jumps straight between the two extremes.
double breath(int i, int n) {
    const int half = n / 2;
    if (i == half - 1 || i == n - 1) return 0.5;
    return i >= half ? 1 : 0;
}

const double SIT_DROP = -8; // a seated body sits this much higher than a standing one

const Rgb COAT = hex(0x3F8FA0), COAT_DARK = hex(0x2C6B7A), HAT = hex(0xD8544A), SCARF = hex(0xF2C14E),
          SKIN = hex(0xF3CDA8), BOOT = hex(0x4A3B3A), EYE = hex(0x2B2530), MITTEN = hex(0xD8544A);

void mitten(cairo_t* cr, double x, double y) {
    shadedCircle(cr, MITTEN, x, y, 3.6);
}

// The figure is drawn in two layers, so that poses share pictures: what stays on the ground (the shadow,
// the boots and a seated figure's legs) and everything above it, drawn unlowered; a frame places the
// upper layer lowered by the pose's `drop`. A breath or a seat then moves a picture rather than needing
// one of its own.
double dropOf(const Pose& p) {
    return p.bob + (p.sitting ? SIT_DROP : 0);
}

// What the ground layer depends on.
std::string feetKey(const Pose& p) {
    std::ostringstream s;
    s << "Player/feet_" << DIRS[p.dir] << "_s" << p.stride << (p.sitting ? "_sit" : "") << "_k" << p.kick;
    return s.str();
}

// What the upper layer depends on: in profile the swinging arm follows the stride.
std::string upperKey(const Pose& p) {
    const bool swing = (p.dir == LEFT || p.dir == RIGHT) && p.arms == ARMS_DOWN;
    std::ostringstream s;
    s << "Player/body_" << DIRS[p.dir] << "_s" << (swing ? p.stride : 0) << "_a" << p.arms
      << (p.eyesShut ? "_zz" : "") << "_l" << p.look;
    return s.str();
}

void drawFeet(cairo_t* cr, const Pose& p) {
    const double cx = 24;
    groundShadow(cr, cx, 42, 12, 4.2, p.sitting ? 0.15 : 0.28);
    // Feet: in profile they spread along the walk; seen from the front or back one lifts.
    auto boot = [&](double x, double y) {
        ellipse(cr, x, y, 4.4, 3.2);
        fillShaded(cr, BOOT, x, y, 4.4);
    };
    if (p.sitting) {
        double fx = p.dir == LEFT ? -7 : p.dir == RIGHT ? 7 : 0;
        // The legs start under the seated body (which covers their tops however it breathes) and hang
        // down to the ground in front of the seat.
        for (double s : {-1.0, 1.0}) {
            cairo_move_to(cr, cx + s * 5, 30 + SIT_DROP);
            cairo_line_to(cr, cx + s * 4 + fx, 38);
        }
        stroke(cr, darker(COAT_DARK, 0.25), 5.5);
        boot(cx - 4 + fx, 40);
        boot(cx + 4 + fx, 40);
    } else if (p.dir == LEFT || p.dir == RIGHT) {
        double s = (p.dir == RIGHT ? 1 : -1);
        double k = p.kick * 4.5 * s;
        boot(cx - s * 1 - p.stride * 2.5 * s, 40);
        boot(cx + s * 2 + p.stride * 2.5 * s + k, 40 - std::abs(p.kick) * 2.5);
    } else {
        double back = p.dir == UP ? -1 : 1;
        boot(cx - 5, 40 - std::max(0, p.stride) * 1.5 * back);
        // Seen from the front or back a kicked foot swings toward the facing and up.
        boot(cx + 5, 40 - std::max(0, -p.stride) * 1.5 * back - std::abs(p.kick) * 2.5 + back * p.kick * 2);
    }
}

void drawUpper(cairo_t* cr, const Pose& p) {
    const double cx = 24;
    const double drop = 0; // the frame lowers this layer
    // Arms behind the body when seen from the back, in front otherwise.
    auto arms = [&](bool front) {
        bool facingAway = p.dir == UP;
        if ((p.dir == LEFT || p.dir == RIGHT) && p.arms == ARMS_DOWN) {
            // In profile only the near arm shows, swinging against the stride.
            if (!front) return;
            double s = p.dir == RIGHT ? 1 : -1;
            double hx = cx - p.stride * 2.5 * s - s * 1, hy = 33.5 + drop;
            cairo_move_to(cr, cx - s * 1, 25 + drop);
            cairo_line_to(cr, hx, hy);
            stroke(cr, COAT_DARK, 5.2);
            mitten(cr, hx, hy);
            return;
        }
        if (front == facingAway && p.arms != ARMS_HUG && p.arms != ARMS_PUSH && p.arms != ARMS_SCOPE) return;
        double ay = 29 + drop;
        double side = 12.5;
        double lx = cx - side, rx = cx + side, ly = ay, ry = ay;
        switch (p.arms) {
        case ARMS_DOWN:
            ly = ry = ay + 3;
            break;
        case ARMS_PUSH:
        case ARMS_SCOPE: {
            double fx = DX[p.dir] * 9, fy = DY[p.dir] * 6;
            lx = cx - 6 + fx;
            rx = cx + 6 + fx;
            ly = ry = ay - (p.arms == ARMS_SCOPE ? 8 : 2) + fy;
            if (p.dir == UP && front) return;
            if (p.dir != UP && !front) return;
            break;
        }
        case ARMS_WAVE_A:
        case ARMS_WAVE_B:
            ly = ay + 3;
            rx = cx + 14 + (p.arms == ARMS_WAVE_B ? 3 : -1);
            ry = ay - 16;
            break;
        case ARMS_SHRUG:
            lx = cx - 16;
            rx = cx + 16;
            ly = ry = ay - 6;
            break;
        case ARMS_SCRATCH:
            ly = ay + 3;
            rx = cx + 8;
            ry = 10 + drop;
            break;
        case ARMS_LEAN:
            // Both hands pressed into a hedge: ahead at chest height in profile, up beside the head from
            // behind (so they show past it), low in front over a hedge below.
            if (p.dir == LEFT || p.dir == RIGHT) {
                lx = cx - 5 + DX[p.dir] * 12;
                rx = cx + 5 + DX[p.dir] * 12;
                ly = ry = ay - 4;
            } else {
                lx = cx - (p.dir == UP ? 13 : 14);
                rx = cx + (p.dir == UP ? 13 : 14);
                ly = ry = p.dir == UP ? ay - 20 : ay + 3;
            }
            break;
        case ARMS_HUG:
            if (front != (p.dir != UP)) return;
            lx = cx - 9 + DX[p.dir] * 6;
            rx = cx + 9 + DX[p.dir] * 6;
            ly = ry = ay - 3;
            break;
        }
        // Sleeves from the shoulders, then the mittens.
        cairo_move_to(cr, cx - 7, 25 + drop);
        cairo_line_to(cr, lx, ly);
        cairo_move_to(cr, cx + 7, 25 + drop);
        cairo_line_to(cr, rx, ry);
        stroke(cr, COAT_DARK, 5.2);
        mitten(cr, lx, ly);
        mitten(cr, rx, ry);
    };
    arms(false);
    // Body: a round coat with a darker hem.
    ellipse(cr, cx, 30 + drop, 11.5, 11);
    fillShaded(cr, COAT, cx, 30 + drop, 12);
    cairo_save(cr);
    ellipse(cr, cx, 30 + drop, 11.5, 11);
    cairo_clip(cr);
    source(cr, COAT_DARK, 0.5);
    cairo_rectangle(cr, cx - 13, 37 + drop, 26, 6);
    cairo_fill(cr);
    if (p.dir != UP) {
        // Toggle buttons down the front (to one side in profile).
        double bx = cx + (p.dir == LEFT ? -6 : p.dir == RIGHT ? 6 : 0);
        for (double by : {27.0, 32.0})
            ellipse(cr, bx, by + drop, 1.3, 1.3), source(cr, hex(0xF6EBD9)), cairo_fill(cr);
    }
    cairo_restore(cr);
    // Scarf, with its tail over the back or to the side.
    ellipse(cr, cx, 21.5 + drop, 9, 3.6);
    fillShaded(cr, SCARF, cx, 21.5 + drop, 9);
    {
        double tx = p.dir == LEFT ? cx + 6 : p.dir == RIGHT ? cx - 6 : cx + 4;
        if (p.dir == UP || p.dir == LEFT || p.dir == RIGHT) {
            roundRect(cr, tx - 2.2, 22 + drop, 4.4, 9, 1.8);
            fillShaded(cr, SCARF, tx, 26 + drop, 5);
        } else {
            roundRect(cr, cx + 2.5, 22 + drop, 4.2, 8, 1.8);
            fillShaded(cr, darker(SCARF, 0.08), cx + 4.5, 26 + drop, 5);
        }
    }
    // Head.
    double hy = 12 + drop - p.look * 1.0;
    double hx = cx + DX[p.dir] * 1.5;
    shadedCircle(cr, SKIN, hx, hy, 9.5);
    if (p.dir != UP) {
        double ex = DX[p.dir] * 4;
        double ey = hy + 1.5 - p.look * 1.5;
        if (p.eyesShut) {
            for (double s : {-1.0, 1.0}) {
                if ((p.dir == LEFT && s > 0) || (p.dir == RIGHT && s < 0)) continue;
                cairo_move_to(cr, hx + ex + s * 3.6 - 1.6, ey);
                cairo_line_to(cr, hx + ex + s * 3.6 + 1.6, ey);
                stroke(cr, EYE, 1.1);
            }
        } else {
            for (double s : {-1.0, 1.0}) {
                if ((p.dir == LEFT && s > 0) || (p.dir == RIGHT && s < 0)) continue;
                ellipse(cr, hx + ex + s * 3.6, ey, 1.3, 1.7);
                source(cr, EYE);
                cairo_fill(cr);
            }
        }
        // Rosy cheeks.
        for (double s : {-1.0, 1.0}) {
            if ((p.dir == LEFT && s > 0) || (p.dir == RIGHT && s < 0)) continue;
            ellipse(cr, hx + ex + s * 5.5, ey + 3, 2, 1.3);
            source(cr, hex(0xE88B7D), 0.6);
            cairo_fill(cr);
        }
        if (p.dir == LEFT || p.dir == RIGHT) {
            // A small nose gives the profile its facing.
            ellipse(cr, hx + DX[p.dir] * 9.2, hy + 3, 1.8, 1.5);
            source(cr, darker(SKIN, 0.08));
            cairo_fill(cr);
        }
    }
    // Knitted hat with a brim and a bobble.
    cairo_save(cr);
    double capLow = p.dir == UP ? hy + 4 : hy - 1.5;
    cairo_new_sub_path(cr);
    cairo_arc(cr, hx, hy - 1, 10, PI, 2 * PI);
    cairo_line_to(cr, hx + 10, capLow);
    cairo_line_to(cr, hx - 10, capLow);
    cairo_close_path(cr);
    fillShaded(cr, HAT, hx, hy - 4, 10);
    roundRect(cr, hx - 10.5, capLow - 3, 21, 4.5, 2);
    fillShaded(cr, darker(HAT, 0.12), hx, capLow - 1, 10);
    // Ribs of the knit.
    for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, hx + i * 3.5, capLow - 3);
        cairo_line_to(cr, hx + i * 2.6, hy - 9);
    }
    stroke(cr, darker(HAT, 0.2), 0.6, 0.5);
    double bobX = hx - DX[p.dir] * 3;
    shadedCircle(cr, hex(0xFBF7F0), bobX, hy - 11.5, 3.6);
    cairo_restore(cr);
    arms(true);
}

// Room all round the figure, so no pose (a raised arm, a seated figure's legs) is cut off; the atlas
// keeps only what is drawn.
std::string feetTexture(Pack& pack, const Pose& p) {
    return pack.texture(feetKey(p), "Player", -4, -22, 56, 76, [p](cairo_t* cr) { drawFeet(cr, p); });
}
std::string upperTexture(Pack& pack, const Pose& p) {
    return pack.texture(upperKey(p), "Player", -4, -22, 56, 76, [p](cairo_t* cr) { drawUpper(cr, p); });
}

struct Step {
    Pose pose;
    double x = 0, y = 0; // offset of the picture, pixels
    double turn = 0;     // lean, radians, about the feet
    double squash = 1;   // height, as a share of the figure's own, about the feet
};

Frame frameOf(Pack& pack, const Step& s) {
    Frame f;
    // Turn about the feet: the origin moves so the point (24, 42) stays put.
    double c = std::cos(s.turn), sn = std::sin(s.turn);
    // The turn applied after the squash: x' = c x - sn q y, y' = sn x + c q y.
    const double q = s.squash;
    double px = 24, py = 42;
    double tx = px - (c * px - sn * q * py) + s.x, ty = py - (sn * px + c * q * py) + s.y;
    f.push_back(Element{feetTexture(pack, s.pose), 1, c, sn, -sn * q, c * q, tx, ty});
    // The upper layer lowered by the pose's drop along the figure's own (turned) up.
    const double drop = dropOf(s.pose);
    f.push_back(
        Element{upperTexture(pack, s.pose), 1, c, sn, -sn * q, c * q, tx - sn * q * drop, ty + c * q * drop});
    // The thought bubble's anchor: above the hat, from the cell's centre and top.
    f.push_back(place("Player/Bubble Position", s.x + (s.turn * 30),
                      s.y - 6 + s.pose.bob + (s.pose.sitting ? SIT_DROP : 0)));
    return f;
}

void addAnim(Pack& pack, SheetDef& sheet, const std::string& name, const std::vector<Step>& steps) {
    auto& a = sheet.add(name);
    for (const auto& s : steps)
        a.frames.push_back(frameOf(pack, s));
}

Pose pose(Dir d, int stride = 0, Arms arms = ARMS_DOWN) {
    Pose p;
    p.dir = d;
    p.stride = stride;
    p.arms = arms;
    return p;
}

// A walk of `count` frames from `from` to `to` tiles along d, with alternating feet.
std::vector<Step> stroll(Dir d, double from, double to, int count, int phase, Arms arms = ARMS_DOWN) {
    std::vector<Step> out;
    const int cycle[] = {1, 2, 1, 0, -1, -2, -1, 0};
    for (int i = 0; i < count; ++i) {
        double t = from + (to - from) * (i + 1) / count;
        Step s;
        s.pose = pose(d, cycle[(phase + i) % 8], arms);
        s.pose.bob = (cycle[(phase + i) % 8] == 0) ? 0 : 1;
        s.x = DX[d] * t * 48;
        s.y = DY[d] * t * 48;
        out.push_back(s);
    }
    return out;
}

std::vector<Step> holdPose(Pose p, int count, double x = 0, double y = 0) {
    std::vector<Step> out;
    for (int i = 0; i < count; ++i)
        out.push_back({p, x, y, 0});
    return out;
}

std::vector<Step> join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Dir dirOf(const std::string& w) {
    for (int i = 0; i < 4; ++i)
        if (w == DIRS[i]) return static_cast<Dir>(i);
    return DOWN;
}

} // namespace

void addPlayer(Pack& pack) {
    pack.texture("Player/Bubble Position", "Player", 0, 0, 1, 1, [](cairo_t*) {});
    SheetDef& sheet = pack.sheet("Player");
    for (int di = 0; di < 4; ++di) {
        Dir d = static_cast<Dir>(di);
        std::string w = DIRS[di];
        // Standing: a slow breath.
        {
            std::vector<Step> st;
            for (int i = 0; i < 16; ++i) {
                Pose p = pose(d);
                p.bob = i < 5 || i > 12 ? 0 : i == 5 || i == 12 ? 0.5 : 1;
                st.push_back({p, 0, 0, 0});
            }
            addAnim(pack, sheet, "stand_" + w, st);
        }
        // A step: the "to_walk" part carries the figure all the way in from the tile behind and "walk_"
        // plants it on its cell. The game also plays "walk_" before a move and "to_walk" after it
        // (walking off and the intro), and with this split that chain flows on without a jump back.
        addAnim(pack, sheet, "stand_" + w + "_to_walk_" + w, stroll(d, -1, 0, 7, 0));
        addAnim(pack, sheet, "walk_" + w + "_to_walk_" + w, stroll(d, -1, 0, 7, 4));
        addAnim(pack, sheet, "walk_" + w, holdPose(pose(d, 0), 1));
        addAnim(pack, sheet, "walk_" + w + "_to_stand_" + w,
                join({holdPose(pose(d, 1), 1), holdPose(pose(d), 2)}));
        // A step against something that does not give: a nudge forward and back.
        {
            std::vector<Step> st;
            const double nudge[] = {2, 5, 7, 6, 3, 1, 0};
            for (double n : nudge)
                st.push_back({pose(d, n > 4 ? 1 : 0), DX[d] * n, DY[d] * n, 0});
            addAnim(pack, sheet, "walk_cancel_" + w, st);
        }
        // A kick: wind up leaning back, swing the foot through with the body following, settle.
        {
            std::vector<Step> st;
            const int swing[] = {0, -1, 1, 2, 3, 2, 1, 0};
            const double lunge[] = {0, -1.5, 1, 3, 4, 3, 1.5, 0};
            for (int i = 0; i < 8; ++i) {
                Pose p = pose(d, 0, swing[i] >= 2 ? ARMS_SHRUG : ARMS_DOWN);
                p.kick = swing[i];
                p.bob = swing[i] < 0 ? 1 : 0;
                double lean = (d == LEFT || d == RIGHT) ? DX[d] * 0.03 * swing[i] : 0;
                st.push_back({p, DX[d] * lunge[i], DY[d] * lunge[i], lean});
            }
            addAnim(pack, sheet, "kick_" + w, st);
        }
        // Shoves against firs, plants and the hedge gap: lean in with the arms out, then back.
        auto shove = [&](int count, double reach, int shakes) {
            std::vector<Step> st;
            for (int i = 0; i < count; ++i) {
                double t = std::sin(PI * (i + 1) / (count + 1));
                double shake = shakes ? ((i % 2) ? 1.5 : -1.5) * (i > 1 && i < count - 2) : 0;
                Pose p = pose(d, 0, ARMS_PUSH);
                st.push_back({p, DX[d] * reach * t + DY[d] * shake, DY[d] * reach * t + DX[d] * shake, 0});
            }
            return st;
        };
        addAnim(pack, sheet, "push_fir_" + w, shove(10, 6, 0));
        addAnim(pack, sheet, "push_plant_" + w, shove(8, 5, 0));
        addAnim(pack, sheet, "prise_hedge_gap_" + w, shove(14, 6, 1));
        // Leaning into a hedge: the figure braces its feet, tips toward the hedge and presses both hands
        // into it, and holds there until the next key. It has to read at a glance as a push that is being
        // held, not as a step that did nothing: in profile the whole figure tilts toward the hedge; from
        // behind it closes up to the hedge with its hands up on it; from the front it leans over the hedge
        // below with its hands on top and its head bowed.
        {
            auto leanStep = [d](double k, double breathe) {
                Pose p = pose(d, k < 0.15 ? 0 : k < 0.5 ? 1 : 2, k < 0.3 ? ARMS_DOWN : ARMS_LEAN);
                Step s{p, 0, 0, 0};
                if (d == LEFT || d == RIGHT) {
                    s.turn = DX[d] * (0.26 + 0.02 * breathe) * k;
                    s.x = DX[d] * 3 * k;
                } else {
                    s.pose.stride = 0;
                    s.pose.look = d == DOWN && k >= 0.5 ? -1 : 0;
                    s.y = DY[d] * (d == UP ? 9 : 7) * k + DY[d] * breathe;
                    // Bent over toward the viewer, the figure looks shorter.
                    if (d == DOWN) s.squash = 1 - 0.1 * k;
                }
                return s;
            };
            std::vector<Step> in, rest, out;
            for (int i = 1; i <= 5; ++i)
                in.push_back(leanStep(smooth(i / 5.0), 0));
            for (int i = 0; i < 20; ++i) {
                // Now and then a harder shove and a slow let-up, with the eyes screwed shut.
                const double shove = i < 8 ? 0 : i < 11 ? (i - 7) / 3.0 : i < 16 ? 1 : (20 - i) / 5.0;
                Step s = leanStep(1, shove);
                s.pose.eyesShut = i >= 10 && i < 16;
                rest.push_back(s);
            }
            for (int i = 4; i >= 0; --i)
                out.push_back(leanStep(smooth(i / 5.0), 0));
            addAnim(pack, sheet, "lean_" + w, in);
            addAnim(pack, sheet, "leaning_" + w, rest);
            addAnim(pack, sheet, "unlean_" + w, out);
        }
        // Looking through the telescope.
        {
            Pose look = pose(d, 0, ARMS_SCOPE);
            look.look = 1;
            std::vector<Step> in = {{pose(d, 0, ARMS_PUSH), DX[d] * 2, DY[d] * 2, 0},
                                    {look, DX[d] * 3, DY[d] * 3, 0}};
            std::vector<Step> rest;
            for (int i = 0; i < 16; ++i) {
                Pose p = look;
                p.bob = breath(i, 16);
                rest.push_back({p, DX[d] * 3, DY[d] * 3, 0});
            }
            std::vector<Step> out = {{look, DX[d] * 2, DY[d] * 2, 0},
                                     {pose(d, 0, ARMS_PUSH), DX[d], DY[d], 0},
                                     {pose(d), 0, 0, 0}};
            addAnim(pack, sheet, "view_telescope_" + w, in);
            addAnim(pack, sheet, "viewing_telescope_" + w, rest);
            addAnim(pack, sheet, "unview_telescope_" + w, out);
        }
        // Hugging a snowman: walk in from the tile behind (hugging upward happens in place), lean in and
        // hold; letting go walks back a whole tile, which the game then makes the figure's own.
        {
            bool moves = d != UP;
            const double lean = 0.15;
            std::vector<Step> in;
            int n = 6;
            for (int i = 1; i <= n; ++i) {
                double e = smooth(static_cast<double>(i) / n); // eased, so it sets off by the stand
                double t = moves ? -1 + (1 + lean) * e : lean * e;
                in.push_back({pose(d, i % 2 ? 1 : -1, i > 3 ? ARMS_HUG : ARMS_DOWN), DX[d] * t * 48,
                              DY[d] * t * 48, 0});
            }
            std::vector<Step> rest;
            for (int i = 0; i < 16; ++i) {
                Pose p = pose(d, 0, ARMS_HUG);
                p.eyesShut = true;
                p.bob = breath(i, 16);
                rest.push_back({p, DX[d] * lean * 48, DY[d] * lean * 48, 0});
            }
            // Letting go starts gently from the hold (eased), so its first frame stays by the hug.
            std::vector<Step> out;
            for (int i = 1; i <= n; ++i) {
                double e = smooth(static_cast<double>(i) / n);
                double t = moves ? lean - (1 + lean) * e : lean - lean * e;
                out.push_back({pose(d, i % 2 ? 1 : -1, i < 3 ? ARMS_HUG : ARMS_DOWN), DX[d] * t * 48,
                               DY[d] * t * 48, 0});
            }
            addAnim(pack, sheet, "hug_" + w, in);
            addAnim(pack, sheet, "hugging_" + w, rest);
            addAnim(pack, sheet, "unhug_" + w, out);
        }
        // Gestures while idle.
        {
            std::vector<Step> sc;
            for (int i = 0; i < 18; ++i) {
                Pose p = pose(d, 0, i < 2 || i > 15 ? ARMS_DOWN : ARMS_SCRATCH);
                p.look = (i / 3) % 2;
                sc.push_back({p, 0, 0, 0});
            }
            addAnim(pack, sheet, "scratch_head_" + w, sc);
            std::vector<Step> wv;
            for (int i = 0; i < 16; ++i)
                wv.push_back({pose(d, 0,
                                   i < 2 || i > 13 ? ARMS_DOWN
                                   : (i / 2) % 2   ? ARMS_WAVE_B
                                                   : ARMS_WAVE_A),
                              0, 0, 0});
            addAnim(pack, sheet, "wave_" + w, wv);
            std::vector<Step> sh;
            for (int i = 0; i < 12; ++i) {
                Pose p = pose(d, 0, i < 2 || i > 9 ? ARMS_DOWN : ARMS_SHRUG);
                p.bob = i >= 2 && i <= 9 ? -1 : 0;
                sh.push_back({p, 0, 0, 0});
            }
            addAnim(pack, sheet, "shrug_" + w, sh);
        }
        // Ball pushes: a lone push carries the figure in from the tile behind; a stack roll-off or a push
        // that leaves the ball in place is done standing.
        for (const auto& prefix : AssetNames::playerPushPrefixes()) {
            bool rollOff =
                prefix.find("_on_") != std::string::npos && prefix.rfind("_to_") > prefix.find("_on_");
            std::vector<Step> st;
            if (rollOff) {
                for (int i = 0; i < 8; ++i) {
                    double t = std::sin(PI * (i + 1) / 9) * 5;
                    st.push_back({pose(d, 0, ARMS_PUSH), DX[d] * t, DY[d] * t, 0});
                }
            } else {
                st = stroll(d, -1, 0, 8, 0, ARMS_PUSH);
            }
            addAnim(pack, sheet, prefix + w, st);
        }
    }
    // The gate only rattles from above or below.
    for (Dir d : {UP, DOWN}) {
        std::vector<Step> st;
        for (int i = 0; i < 12; ++i) {
            double j = (i % 2 ? 1.5 : -1.5) * (i > 0 && i < 11);
            st.push_back({pose(d, 0, ARMS_PUSH), j, DY[d] * 4, 0});
        }
        addAnim(pack, sheet, std::string("rattle_gate_") + DIRS[d], st);
    }
    // The statue is looked at from below.
    {
        Pose up = pose(UP);
        up.look = 1;
        addAnim(pack, sheet, "inspect_up", {{pose(UP), 0, 0, 0}, {up, 0, -1, 0}, {up, 0, -2, 0}});
        std::vector<Step> rest;
        for (int i = 0; i < 16; ++i) {
            Pose p = up;
            p.bob = breath(i, 16);
            rest.push_back({p, 0, -2, 0});
        }
        addAnim(pack, sheet, "inspecting_up", rest);
        addAnim(pack, sheet, "uninspect_up", {{up, 0, -1, 0}, {pose(UP), 0, 0, 0}});
    }
    // Benches: sitting faces away from the bench's back, dozing shuts the eyes.
    for (Dir d : {LEFT, RIGHT}) {
        std::string w = DIRS[d];
        Dir face = DOWN;
        Pose sit = pose(face);
        sit.sitting = true;
        Pose doze = sit;
        doze.eyesShut = true;
        doze.look = -1;
        std::vector<Step> in;
        // Follows "stand_" + d + "_to_walk_" + d, which leaves the figure on the bench's cell: turn and sit.
        for (int i = 1; i <= 5; ++i) {
            Pose p = i < 3 ? pose(i == 1 ? d : DOWN, 0) : sit;
            if (i == 3) p.bob = 3;
            in.push_back({p, 0, 0, 0});
        }
        addAnim(pack, sheet, "sit_" + w, in);
        std::vector<Step> sitting, snoozing;
        for (int i = 0; i < 20; ++i) {
            Pose p = sit;
            p.eyesShut = i == 12 || i == 13;
            p.bob = breath(i, 20);
            sitting.push_back({p, 0, 0, 0});
        }
        // Three slow breaths: a sleeper who has slept before starts 50 frames in, near the end of the
        // third, and so drops off sooner than on the first night.
        for (int i = 0; i < 60; ++i) {
            Pose z = doze;
            z.bob = breath(i % 20, 20);
            snoozing.push_back({z, 0, 0, 0});
        }
        addAnim(pack, sheet, "sitting_" + w, sitting);
        addAnim(pack, sheet, "snoozing_" + w, snoozing);
        addAnim(pack, sheet, "sitting_to_snoozing_" + w, join({holdPose(sit, 4), holdPose(doze, 2)}));
        Pose wake = sit;
        wake.look = 1;
        addAnim(pack, sheet, "snoozing_to_sitting_" + w,
                join({holdPose(doze, 2), holdPose(wake, 4), holdPose(sit, 2)}));
        // Standing up: the figure is already on the tile it steps onto, so it comes from the bench behind.
        std::vector<Step> up;
        for (int i = 1; i <= 6; ++i) {
            double t = -1 + static_cast<double>(i) / 6;
            Pose p = i < 2 ? sit : pose(d, i % 2 ? 1 : -1);
            up.push_back({p, DX[d] * t * 48, 0, 0});
        }
        addAnim(pack, sheet, "stand_up_" + w, up);
    }
    // Names made from a missing direction fall back to facing the camera.
    addAnim(pack, sheet, "stand_null", holdPose(pose(DOWN), 16));
    addAnim(pack, sheet, "shrug_null", holdPose(pose(DOWN, 0, ARMS_SHRUG), 12));
    addAnim(pack, sheet, "scratch_head_null", holdPose(pose(DOWN, 0, ARMS_SCRATCH), 12));
    std::vector<Step> wv;
    for (int i = 0; i < 12; ++i)
        wv.push_back({pose(DOWN, 0, (i / 2) % 2 ? ARMS_WAVE_B : ARMS_WAVE_A), 0, 0, 0});
    addAnim(pack, sheet, "wave_null", wv);
    (void)dirOf;
}

} // namespace packgen
