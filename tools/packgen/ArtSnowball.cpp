// Snowballs in three sizes, their stacks and the snowmen they become. A ball is a shaded base that stays
// lit from the top left, with a speckle layer that turns as the ball rolls.
#include <algorithm>
#include <cmath>

#include "Draw.h"
#include "Pack.h"
#include "base/AssetNames.h"

namespace packgen {

namespace {

// Registers the textures and animation frames of the Snowball sheet. addSnowballs is the way in:
// it adds the resting balls, the moves in four directions and the snowman parts, and the frames it
// builds ask the texture functions for what they show. Those functions only hand the pack a box
// and a drawing routine that runs later, when the atlases are rendered, so the routines capture
// what they need by value. Moves and still frames take their heights from the same helpers, so a
// climbing ball ends exactly where the resting one sits.
enum Size { SMALL, MEDIUM, LARGE, NONE };
// This table and RADIUS are indexed by Size. NONE has no entry, so it must be sorted out before
// either is read.
const char* SIZE_NAMES[] = {"small", "medium", "large"};
const double RADIUS[] = {9, 13.5, 18.5};
const double GROUND = 41; // where a ball touches the ground, cell pixels
// DIRS, DX and DY share one index. As y grows downward, up is -1.
const char* DIRS[] = {"left", "right", "up", "down"};
const double DX[] = {-1, 1, 0, 0};
const double DY[] = {0, 0, -1, 1};

const Rgb SNOW = hex(0xF4F7FC);

// The centre lies one radius above the ground: 32 for a small ball, 27.5 for a medium and 22.5 for
// a large one.
double groundY(Size s) {
    return GROUND - RADIUS[s];
}
// Centre of a ball resting on another whose centre is at `belowY`.
double onTopY(Size s, Size below, double belowY) {
    // The two radii alone would make the balls just touch; the 5 sinks the upper one into the
    // lower. A small ball on a medium comes to 27.5 - 13.5 - 9 + 5 = 10.
    return belowY - RADIUS[below] - RADIUS[s] + 5;
}

// Heights of the places a ball can rest: on the ground, on a medium, on a large, on a medium on a large.
double restY(Size s, const std::string& on) {
    // The text names what lies beneath, not the ball itself. A small ball comes to 0 on a large
    // one and to -22 on a medium on a large; any other text, even an empty one, means the ground.
    if (on == "medium") return onTopY(s, MEDIUM, groundY(MEDIUM));
    if (on == "large") return onTopY(s, LARGE, groundY(LARGE));
    if (on == "medium_on_large") return onTopY(s, MEDIUM, onTopY(MEDIUM, LARGE, groundY(LARGE)));
    return groundY(s);
}

std::string ballTexture(Pack& pack, Size s) {
    double r = RADIUS[s];
    // The box leaves one unit around the ball and puts its centre at the origin, so frames can
    // place, scale and turn it about its middle.
    return pack.texture(std::string("Ball/") + SIZE_NAMES[s], "Snowball", -r - 1, -r - 1, 2 * r + 2,
                        2 * r + 2, [r](cairo_t* cr) {
                            ellipse(cr, 0, 0, r, r);
                            // The small inner circle is shifted up and left while the outer one
                            // matches the ball, which moves the brightest point off centre and
                            // leaves the far edge in blue shade.
                            cairo_pattern_t* p =
                                cairo_pattern_create_radial(-r * 0.35, -r * 0.45, r * 0.05, 0, 0, r);
                            cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
                            cairo_pattern_add_color_stop_rgb(p, 0.6, 0.93, 0.95, 0.98);
                            cairo_pattern_add_color_stop_rgb(p, 1, 0.74, 0.8, 0.9);
                            // The context keeps its own reference to the pattern, so ours still
                            // has to be released after the fill.
                            cairo_set_source(cr, p);
                            cairo_fill(cr);
                            cairo_pattern_destroy(p);
                            // A cool rim light from below.
                            ellipse(cr, 0, 0, r - 0.5, r - 0.5);
                            // Centred on r - 0.5, a line one unit wide ends at the ball's edge and
                            // does not widen its outline.
                            stroke(cr, hex(0x9FB2CF), 1.0, 0.5);
                        });
}

std::string specksTexture(Pack& pack, Size s) {
    double r = RADIUS[s];
    return pack.texture(
        std::string("Ball/specks_") + SIZE_NAMES[s], "Snowball", -r, -r, 2 * r, 2 * r, [r](cairo_t* cr) {
            // Seeded inside the routine from the radius (900, 1350 or 1850), so each rendering
            // starts the same sequence and the specks sit in the same places at every scale.
            Random rnd(static_cast<uint32_t>(r * 100));
            ellipse(cr, 0, 0, r - 1.5, r - 1.5);
            // Keeps specks near the rim from sticking out of the ball.
            cairo_clip(cr);
            // Bigger balls carry more: 8, 12 and 16 specks.
            for (int i = 0; i < static_cast<int>(r * 0.9); ++i) {
                // The square root spreads the specks evenly over the disc; a plain random distance
                // would crowd them in the middle.
                double a = rnd.range(0, 2 * PI), d = std::sqrt(rnd.next()) * (r - 3);
                ellipse(cr, std::cos(a) * d, std::sin(a) * d, rnd.range(0.6, 1.3), rnd.range(0.5, 1.0));
                source(cr, hex(0xA9BCD8), 0.55);
                cairo_fill(cr);
            }
            // A packed seam shows the turning best.
            cairo_arc(cr, 0, 0, r * 0.62, -0.4, 1.2);
            stroke(cr, hex(0xB8C8E0), 1.0, 0.6);
        });
}

std::string shadowTexture(Pack& pack, Size s) {
    double r = RADIUS[s];
    return pack.texture(std::string("Ball/shadow_") + SIZE_NAMES[s], "Snowball", -r - 3, -6, 2 * r + 6, 12,
                        [r](cairo_t* cr) { groundShadow(cr, 0, 0, r + 1, 4.5, 0.3); });
}

// One ball at (x, y) of the cell, turned by `spin`, drawn `scale` times its size.
void addBall(Frame& f, Pack& pack, Size s, double x, double y, double spin, double scale = 1,
             bool shadow = false, double alpha = 1, double ground = GROUND) {
    // Pictures go in from back to front, so the shadow comes first and the specks last. The shadow
    // widens with the ball but keeps its height, and it lies at `ground` however high the ball is.
    if (shadow) f.push_back(placeScaled(shadowTexture(pack, s), x, ground, scale, 1, alpha));
    f.push_back(placeScaled(ballTexture(pack, s), x, y, scale, scale, alpha));
    f.push_back(placeRotated(specksTexture(pack, s), x, y, spin, scale, alpha));
}

Size sizeOf(const std::string& w) {
    // The whole word must match: "small_dizedur" is not a size and yields NONE, as does an empty
    // string.
    for (int i = 0; i < 3; ++i)
        if (w == SIZE_NAMES[i]) return static_cast<Size>(i);
    return NONE;
}

// Snowman decorations.
void face(cairo_t* cr, double r) {
    // Drawn around the ball's centre. With r = 9 the eyes fall at x = -2.97 and 2.97, a little
    // above the middle.
    for (double s : {-1.0, 1.0}) {
        ellipse(cr, s * r * 0.33, -r * 0.12, 1.5, 1.7);
        source(cr, hex(0x2E2A33));
        cairo_fill(cr);
    }
    // Carrot nose pointing at the viewer's right.
    cairo_move_to(cr, -0.5, r * 0.08);
    cairo_line_to(cr, r * 0.62, r * 0.22);
    cairo_line_to(cr, -0.5, r * 0.34);
    cairo_close_path(cr);
    source(cr, hex(0xEE8A2F));
    cairo_fill(cr);
    // Five dots bend into a smile: the middle one is lowest, at 4.95 for r = 9, and the outer two
    // sit 1.6 higher.
    for (int i = -2; i <= 2; ++i) {
        ellipse(cr, i * r * 0.16, r * 0.55 - std::abs(i) * 0.8, 0.8, 0.8);
        source(cr, hex(0x3A3540));
        cairo_fill(cr);
    }
}

void hat(cairo_t* cr, const std::string& kind, double r) {
    // The crown of the head; parts that stand above it subtract from `top`.
    double top = -r;
    // These kinds leave the head bare, but decoration has already drawn the face.
    if (kind == "bald" || kind == "null" || kind.empty()) return;
    if (kind == "bobble" || kind == "beanie") {
        Rgb c = kind == "bobble" ? hex(0x4E7AC7) : hex(0x6BAA5E);
        cairo_new_sub_path(cr);
        // From PI to 2 PI cairo traces the upper half of the circle, as y runs downward. Closing
        // the path cuts it flat, and the band covers that edge.
        cairo_arc(cr, 0, top + r * 0.55, r * 0.85, PI, 2 * PI);
        cairo_close_path(cr);
        fillShaded(cr, c, 0, top, r);
        roundRect(cr, -r * 0.9, top + r * 0.4, r * 1.8, 3.2, 1.5);
        fillShaded(cr, darker(c, 0.15), 0, top + r * 0.5, r);
        // For r = 9 the dome peaks at -11.7 and the bobble is centred at -12.15, so it sits on the
        // tip.
        if (kind == "bobble") shadedCircle(cr, hex(0xFFFFFF), 0, top - r * 0.35, 2.6);
    } else if (kind == "tophat") {
        roundRect(cr, -r * 0.95, top + 1, r * 1.9, 2.6, 1.2);
        fillShaded(cr, hex(0x35313B), 0, top, r);
        // The tube reaches down past the top of the brim, so no gap shows between them.
        roundRect(cr, -r * 0.55, top - r * 0.9, r * 1.1, r * 0.95 + 2, 1.2);
        fillShaded(cr, hex(0x35313B), 0, top - r * 0.4, r);
        cairo_rectangle(cr, -r * 0.55, top - 1.5, r * 1.1, 1.8);
        source(cr, hex(0xC0463F));
        cairo_fill(cr);
    } else if (kind == "crown") {
        cairo_move_to(cr, -r * 0.6, top + 2);
        // Even points stand 5 above the head and odd ones 1, which gives three tips with two
        // notches between them.
        for (int i = 0; i <= 4; ++i)
            cairo_line_to(cr, -r * 0.6 + i * r * 0.3, top - (i % 2 ? 1 : 5));
        cairo_line_to(cr, r * 0.6, top + 2);
        cairo_close_path(cr);
        fillShaded(cr, hex(0xF1C242), 0, top, r);
    } else if (kind == "earmuffs") {
        // The band stops short of the sides, and the pads drawn next cover its ends.
        cairo_arc(cr, 0, -r * 0.1, r * 0.95, PI * 1.1, PI * 1.9);
        stroke(cr, hex(0x8A5AA8), 1.6);
        for (double s : {-1.0, 1.0})
            shadedCircle(cr, hex(0xC99BE0), s * r * 0.92, -r * 0.05, 3.2);
    } else if (kind == "flower") {
        for (int i = 0; i < 5; ++i) {
            double a = i * 2 * PI / 5;
            shadedCircle(cr, hex(0xF08DB0), r * 0.35 + std::cos(a) * 2.3, top + 1 + std::sin(a) * 2.3, 1.8);
        }
        shadedCircle(cr, hex(0xF5D547), r * 0.35, top + 1, 1.3);
    } else if (kind == "bucket") {
        // An upturned pail with its handle hanging down one side.
        cairo_move_to(cr, -r * 0.72, top + 3);
        cairo_line_to(cr, r * 0.72, top + 3);
        cairo_line_to(cr, r * 0.5, top - r * 0.75);
        cairo_line_to(cr, -r * 0.5, top - r * 0.75);
        cairo_close_path(cr);
        fillShaded(cr, hex(0x7D9BB8), 0, top - 2, r);
        roundRect(cr, -r * 0.78, top + 1, r * 1.56, 2.6, 1);
        fillShaded(cr, hex(0x5F7E9C), 0, top + 2, r);
        cairo_arc(cr, r * 0.55, top + 2, 3.2, 0, PI);
        stroke(cr, hex(0x4C5F73), 0.9);
    } else if (kind == "twig") {
        // A sprig stuck in the top like a tuft of hair.
        cairo_move_to(cr, 0, top + 2);
        cairo_line_to(cr, 1.5, top - 8);
        cairo_move_to(cr, 0.8, top - 3);
        cairo_line_to(cr, -3.5, top - 7);
        cairo_move_to(cr, 1.2, top - 6);
        cairo_line_to(cr, 4.5, top - 9);
        stroke(cr, hex(0x6B4B34), 1.3);
        ellipse(cr, -3.8, top - 7.5, 1.6, 1);
        fillShaded(cr, hex(0x6FA456), -3.8, top - 7.5, 2);
    } else if (kind == "acorn") {
        // An acorn cup worn as a cap, with its stalk.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, top + r * 0.45, r * 0.78, PI, 2 * PI);
        cairo_close_path(cr);
        fillShaded(cr, hex(0x9A6B3F), 0, top, r);
        for (int i = -2; i <= 2; ++i)
            for (int j = 0; j < 2; ++j) {
                ellipse(cr, i * r * 0.28, top + r * 0.05 - j * r * 0.3, 1.1, 0.7);
                source(cr, hex(0x7A5030), 0.8);
                cairo_fill(cr);
            }
        cairo_move_to(cr, 0, top - r * 0.3);
        cairo_line_to(cr, 1.5, top - r * 0.3 - 3.5);
        stroke(cr, hex(0x6B4B34), 1.4);
    } else {
        // A decoration the list does not know: a knitted band in a colour of its own.
        uint32_t h = hashText(kind.c_str());
        // The colour follows from the name, so a kind keeps it from run to run. Bit 0x40 is forced
        // on in each channel: a byte of 0x12 becomes 0x52, and none drops below 0x40, which keeps
        // the band away from black.
        Rgb c = hex(0x404040 | (h & 0xBFBFBF));
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, top + r * 0.55, r * 0.8, PI, 2 * PI);
        cairo_close_path(cr);
        fillShaded(cr, c, 0, top, r);
    }
}

void body(cairo_t* cr, const std::string& kind, double r) {
    // Twig arms on every body.
    for (double s : {-1.0, 1.0}) {
        // Arms come before the clothing, so a scarf or sash lies over them. They reach 8 units
        // past the ball, and decoration's box has to leave room for that.
        cairo_move_to(cr, s * r * 0.85, -r * 0.05);
        cairo_line_to(cr, s * (r + 8), -r * 0.55);
        cairo_move_to(cr, s * (r + 4.5), -r * 0.3);
        cairo_line_to(cr, s * (r + 6.5), -r * 0.05);
        stroke(cr, hex(0x6B4B34), 1.3);
    }
    // Unlike in hat, these kinds do not mean bare: a plain body gets three dark buttons.
    if (kind == "buttons" || kind == "null" || kind.empty()) {
        for (double y : {-0.4, 0.0, 0.4}) {
            ellipse(cr, 0, y * r, 1.5, 1.5);
            source(cr, hex(0x35313B));
            cairo_fill(cr);
        }
    } else if (kind == "scarf") {
        roundRect(cr, -r * 0.85, -r * 0.85, r * 1.7, 4, 2);
        fillShaded(cr, hex(0xD8544A), 0, -r * 0.8, r);
        roundRect(cr, r * 0.25, -r * 0.75, 3.5, r * 0.8, 1.5);
        fillShaded(cr, hex(0xC0463F), r * 0.3, -r * 0.4, r);
    } else if (kind == "bowtie") {
        // Both halves go into one path, so a single shading runs across the whole bow.
        cairo_move_to(cr, 0, -r * 0.7);
        cairo_line_to(cr, -5, -r * 0.7 - 3);
        cairo_line_to(cr, -5, -r * 0.7 + 3);
        cairo_close_path(cr);
        cairo_move_to(cr, 0, -r * 0.7);
        cairo_line_to(cr, 5, -r * 0.7 - 3);
        cairo_line_to(cr, 5, -r * 0.7 + 3);
        cairo_close_path(cr);
        fillShaded(cr, hex(0x5A6FD1), 0, -r * 0.7, 6);
    } else if (kind == "sash") {
        cairo_move_to(cr, -r * 0.7, -r * 0.65);
        cairo_line_to(cr, r * 0.7, r * 0.55);
        stroke(cr, hex(0x8E5BBE), 3.2, 0.9);
    } else if (kind == "leaves") {
        for (int i = 0; i < 3; ++i) {
            double x = (i - 1) * 4.0, y = -r * 0.65 + (i == 1 ? -1 : 0);
            ellipse(cr, x, y, 2.6, 1.5);
            fillShaded(cr, hex(0x5E9E4F), x, y, 3);
        }
        shadedCircle(cr, hex(0xC8393A), 0, -r * 0.55, 1.4);
    } else if (kind == "pebbles") {
        // Three grey pebbles pressed in for buttons, each a different shape.
        const double sizes[][2] = {{2.3, 1.7}, {1.9, 2.0}, {2.4, 1.6}};
        for (int i = 0; i < 3; ++i) {
            double y = (i - 1) * 0.42 * r;
            ellipse(cr, (i == 1 ? 0.6 : -0.4), y, sizes[i][0], sizes[i][1]);
            fillShaded(cr, hex(0x8D8F96), 0, y, 2.6);
        }
    } else if (kind == "stripes") {
        for (double y : {-0.5, 0.1}) {
            cairo_move_to(cr, -r * 0.8, y * r);
            // Control points two units lower make the stripe sag by 1.5 in the middle, which suits
            // the round belly.
            cairo_curve_to(cr, -r * 0.3, y * r + 2, r * 0.3, y * r + 2, r * 0.8, y * r);
            stroke(cr, hex(0x4FA3A5), 2.2, 0.85);
        }
    } else {
        // An unknown kind gets buttons in a colour made from its name, by the same rule as the
        // band in hat.
        uint32_t h = hashText(kind.c_str());
        for (double y : {-0.4, 0.0, 0.4}) {
            ellipse(cr, 0, y * r, 1.7, 1.7);
            source(cr, hex(0x404040 | (h & 0xBFBFBF)));
            cairo_fill(cr);
        }
    }
}

std::string decoration(Pack& pack, bool head, const std::string& kind) {
    // Must match the size snowmanPart picks, since the decoration is drawn to that ball's radius
    // and placed on its centre.
    Size s = head ? SMALL : MEDIUM;
    double r = RADIUS[s];
    // An empty kind takes "_" in the texture name only; the animation names built from it simply
    // end after the stem.
    std::string name = std::string(head ? "Snowman/head_" : "Snowman/body_") + (kind.empty() ? "_" : kind);
    // Anything outside the box is cut off. The arms use r + 8 of the r + 11 allowed on each side,
    // and the twig uses 9 of the 12 units above the head.
    return pack.texture(name, "Snowball", -r - 11, -r - 12, 2 * r + 22, 2 * r + 16, [=](cairo_t* cr) {
        if (head) {
            face(cr, r);
            hat(cr, kind, r);
        } else {
            body(cr, kind, r);
        }
    });
}

} // namespace

void addSnowballs(Pack& pack, const std::vector<std::string>& heads, const std::vector<std::string>& bodies) {
    SheetDef& sheet = pack.sheet("Snowball");
    // The frame holds one ball. For a stack that is the upper ball at its raised height, without a
    // shadow; the ball beneath is not part of it.
    auto still = [&](const std::string& name, Size s, double y, bool shadow) {
        Frame f;
        addBall(f, pack, s, 24, y, 0, 1, shadow);
        sheet.add(name).frames.push_back(f);
    };
    still("small", SMALL, groundY(SMALL), true);
    still("medium", MEDIUM, groundY(MEDIUM), true);
    still("large", LARGE, groundY(LARGE), true);
    still("small_on_medium", SMALL, restY(SMALL, "medium"), false);
    still("small_on_large", SMALL, restY(SMALL, "large"), false);
    still("medium_on_large", MEDIUM, restY(MEDIUM, "large"), false);

    // Moves. A name reads "<what moves>_to_<what it becomes>_<direction>".
    const int N = 8;
    for (const auto& prefix : AssetNames::snowballMovePrefixes()) {
        // A prefix such as "small_on_large_to_medium_" splits into "small_on_large" and "medium".
        // The moving size is then read before "_on_" and the stack it leaves after it.
        std::string from = prefix.substr(0, prefix.find("_to_"));
        std::string to = prefix.substr(prefix.find("_to_") + 4);
        to.pop_back(); // trailing "_"
        Size s0 = sizeOf(from.substr(0, from.find("_on_")));
        std::string fromOn = from.find("_on_") == std::string::npos ? "" : from.substr(from.find("_on_") + 4);
        std::string toWhat = to, toOn;
        // This name has no "_on_" and is not a size, so without this case the head would count as
        // melting away. It lands on the two lower balls.
        if (to == "small_dizedur") {
            toWhat = "small";
            toOn = "medium_on_large";
        } else if (to.find("_on_") != std::string::npos) {
            toWhat = to.substr(0, to.find("_on_"));
            toOn = to.substr(to.find("_on_") + 4);
        }
        Size s1 = sizeOf(toWhat); // NONE: the ball melts away
        bool rollOff = !fromOn.empty();
        for (int di = 0; di < 4; ++di) {
            auto& anim = sheet.add(prefix + DIRS[di]);
            // Counting from 1 leaves out the starting pose and lets the last frame reach t = 1,
            // the end of the move.
            for (int i = 1; i <= N; ++i) {
                double t = static_cast<double>(i) / N;
                Frame f;
                if (s1 == NONE && i == N) {
                    anim.frames.push_back(f); // gone: the last frame shows nothing
                    continue;
                }
                // A roll-off leaves the stack for the tile ahead; every other move arrives from behind.
                double along = rollOff ? t : t - 1;
                // For an arrival moving right, `along` runs from -0.875 to 0 and x from -18 to 24.
                // A roll-off to the right ends at x = 72, one full tile of 48 further on.
                double x = 24 + DX[di] * along * 48, yShift = DY[di] * along * 48;
                // A melting ball keeps its own texture and shrinks; one that changes size wears
                // the new texture from the first frame.
                Size drawn = s1 == NONE ? s0 : s1;
                double r0 = RADIUS[s0], r1 = s1 == NONE ? 0.5 : RADIUS[s1];
                double r = r0 + (r1 - r0) * t;
                // Small growing to medium has radius 11.25 halfway, so the medium texture is drawn
                // at 0.83 of its size and reaches 1 at the end.
                double scale = r / RADIUS[drawn];
                double y;
                if (!rollOff && toOn.empty()) {
                    y = GROUND - r; // rolling along the ground, growing or shrinking as it goes
                } else {
                    // Climbing onto a stack and dropping off one follow a little arc.
                    double y0 = rollOff ? restY(s0, fromOn) : groundY(s0);
                    double y1 = toOn.empty() ? GROUND - r1 : restY(s1, toOn);
                    // A drop gathers speed with the square of t, like a fall; a climb is eased by
                    // smooth.
                    double ease = rollOff ? t * t : smooth(t);
                    // The sine lifts the path by up to 8 halfway and is back to zero at t = 1, so
                    // the landing height stays exact.
                    y = y0 + (y1 - y0) * ease - std::sin(PI * t) * 8;
                }
                y += yShift;
                // Distance over radius is the angle in radians of a ball rolling without slipping;
                // vertical moves turn at 0.6 of it. An arriving ball ends at angle 0, like the
                // still frame.
                double spin = (DX[di] + DY[di] * 0.6) * along * 48 / RADIUS[drawn];
                // A ball bound for a stack casts no shadow, and one dropping off gets its shadow
                // in the second half. The shadow shares the vertical shift, so it stays on the
                // ground beneath the ball.
                addBall(f, pack, drawn, x, y, spin, scale, toOn.empty() && (!rollOff || t > 0.5), 1,
                        GROUND + yShift);
                anim.frames.push_back(f);
            }
        }
    }

    // Snowmen: the large base settles, then the middle and the head take their decorations.
    {
        Frame f;
        addBall(f, pack, LARGE, 24, groundY(LARGE), 0, 1, true);
        sheet.add("large_dizedur_a").frames.push_back(f);
        auto& a = sheet.add("to_large_dizedur_a");
        for (int i = 0; i < 8; ++i) {
            // Swells to 1.06 in the fourth frame and is back to 1 in the eighth, while the height
            // shrinks by as much. Lowering the centre by 18 times the excess, close to the radius
            // of 18.5, keeps the underside on the ground.
            double squash = 1 + 0.06 * std::sin(PI * (i + 1) / 8);
            Frame g;
            g.push_back(placeScaled(shadowTexture(pack, LARGE), 24, GROUND, squash, 1));
            g.push_back(placeScaled(ballTexture(pack, LARGE), 24, groundY(LARGE) + (squash - 1) * 18, squash,
                                    2 - squash));
            g.push_back(placeRotated(specksTexture(pack, LARGE), 24, groundY(LARGE) + (squash - 1) * 18, 0));
            a.frames.push_back(g);
        }
    }
    auto snowmanPart = [&](bool head, const std::vector<std::string>& kinds) {
        Size s = head ? SMALL : MEDIUM;
        // This gives -22 for the head and -4.5 for the middle, the heights at which the moves onto
        // the stack end, so the change to a snowman part makes no jump.
        double y = head ? restY(SMALL, "medium_on_large") : restY(MEDIUM, "large");
        std::string stem = head ? "small_dizedur_" : "medium_dizedur_";
        for (const auto& kind : kinds) {
            std::string deco = decoration(pack, head, kind);
            Frame rest;
            addBall(rest, pack, s, 24, y, 0);
            rest.push_back(place(deco, 24, y));
            sheet.add(stem + kind).frames.push_back(rest);
            // Coming to life: a little hop while the decoration fades in, then a contented wobble.
            auto& a = sheet.add("to_" + stem + kind);
            for (int i = 0; i < 16; ++i) {
                double t = std::min(1.0, (i + 1) / 6.0);
                double hop = i < 6 ? -std::sin(PI * t) * 4 : 0;
                // The hop peaks at 4 in the third frame and is over by the sixth. The wobble then
                // starts from 0, and its swing fades to a tenth by the last frame.
                double wob = i >= 6 ? std::sin((i - 6) * 0.9) * 0.08 * (1 - (i - 6) / 10.0) : 0;
                Frame f;
                addBall(f, pack, s, 24, y + hop, wob);
                // The decoration gets the ball's height and angle, so both move as one. Its
                // opacity is t, rising from one sixth to 1 over six frames.
                f.push_back(placeRotated(deco, 24, y + hop, wob, 1, t));
                a.frames.push_back(f);
            }
        }
    };
    // Copies, because two kinds may be added. "null" and the empty string always get animations,
    // and the search keeps one already listed from being added twice.
    std::vector<std::string> headKinds = heads, bodyKinds = bodies;
    for (auto* list : {&headKinds, &bodyKinds})
        for (const char* extra : {"null", ""})
            if (std::find(list->begin(), list->end(), extra) == list->end()) list->push_back(extra);
    snowmanPart(true, headKinds);
    snowmanPart(false, bodyKinds);
}

} // namespace packgen
