// Ground tiles (grass, snow, dirt and the dream's floors), the tracks balls leave, the touch grid and
// the walk and push previews.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sstream>

#include "Draw.h"
#include "Pack.h"
#include "base/AssetNames.h"

namespace packgen {

namespace {

const char* DIRS[] = {"left", "right", "up", "down"};
const Rgb GRASS = hex(0x86B86A), SNOWC = hex(0xF3F6FB), DIRT = hex(0x8B6D55);

// Draws a detail of a ground tile so that what crosses one edge comes back in at the opposite one: a
// field of tiles then shows no empty band along the seams, and so no grid.
void wrapped(cairo_t* cr, const std::function<void(double, double)>& detail) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 48, 48);
    cairo_clip(cr);
    for (double dx : {-48.0, 0.0, 48.0})
        for (double dy : {-48.0, 0.0, 48.0})
            detail(dx, dy);
    cairo_restore(cr);
}

// A full tile with speckles anywhere on it, wrapped round its edges, so neighbours join without seams.
DrawFn tile(Rgb base, Rgb speck, uint32_t seed, int specks, double speckSize, double speckAlpha) {
    return [=](cairo_t* cr) {
        source(cr, base);
        cairo_rectangle(cr, 0, 0, 48, 48);
        cairo_fill(cr);
        Random r(seed);
        for (int i = 0; i < specks; ++i) {
            double x = r.range(0, 48), y = r.range(0, 48);
            double rx = speckSize * r.range(0.6, 1.2), ry = speckSize * r.range(0.4, 0.8);
            wrapped(cr, [&](double dx, double dy) {
                ellipse(cr, x + dx, y + dy, rx, ry);
                source(cr, speck, speckAlpha);
                cairo_fill(cr);
            });
        }
    };
}

// A patterned floor has one picture, which rests on every cell: it is drawn to repeat without a seam or
// a mark that would stamp the grid on the ground. Within this many pixels of the tile's edge its details
// come from a scatter of their own, wrapped round the tile; inside it from another.
constexpr double BAND = 6;

bool inBand(double x, double y) {
    return x < BAND || x > 48 - BAND || y < BAND || y > 48 - BAND;
}

// Details spread evenly over the tile from `seed`, in a grid of n x n cells with a random spot in each:
// `edge` keeps those in the band, otherwise those inside it. `detail` draws one at (x, y), wrapped.
void scatter(uint32_t seed, int n, bool edge, const std::function<void(Random&, double, double)>& detail) {
    Random r(seed);
    const double cell = 48.0 / n;
    for (int i = 0; i < n * n; ++i) {
        double x = (i % n) * cell + r.range(0, cell), y = (i / n) * cell + r.range(0, cell);
        Random own(seed * 31u + static_cast<uint32_t>(i));
        if (inBand(x, y) == edge) detail(own, x, y);
    }
}

// A speckled tile, its speckles spread evenly: those near the edge from `seed`, the inner ones from
// another.
DrawFn evenTile(Rgb base, Rgb speck, uint32_t seed, int perSide, double speckSize, double speckAlpha) {
    return [=](cairo_t* cr) {
        source(cr, base);
        cairo_rectangle(cr, 0, 0, 48, 48);
        cairo_fill(cr);
        auto one = [&](Random& r, double x, double y) {
            double rx = speckSize * r.range(0.6, 1.2), ry = speckSize * r.range(0.4, 0.8);
            wrapped(cr, [&](double dx, double dy) {
                ellipse(cr, x + dx, y + dy, rx, ry);
                source(cr, speck, speckAlpha);
                cairo_fill(cr);
            });
        };
        scatter(seed, perSide, true, one);
        scatter(seed + 1000u, perSide, false, one);
    };
}

DrawFn grassTile() {
    return [](cairo_t* cr) {
        source(cr, GRASS);
        cairo_rectangle(cr, 0, 0, 48, 48);
        cairo_fill(cr);
        // Many small, faint marks spread evenly read as a lawn; a few bold ones would read as a
        // stamp repeated on every cell.
        auto speck = [&](Random& r, double x, double y) {
            double rx = 1.2 * r.range(0.6, 1.2), ry = 1.2 * r.range(0.4, 0.8);
            wrapped(cr, [&](double dx, double dy) {
                ellipse(cr, x + dx, y + dy, rx, ry);
                source(cr, lighter(GRASS, 0.2), 0.45);
                cairo_fill(cr);
            });
        };
        auto blades = [&](Random& r, double x, double y) {
            double lean = r.range(-1.5, 0.5), tall = r.range(2.5, 4);
            double alpha = r.range(0.3, 0.55);
            wrapped(cr, [&](double dx, double dy) {
                cairo_move_to(cr, x + dx, y + dy);
                cairo_line_to(cr, x + dx + lean, y + dy - tall);
                cairo_move_to(cr, x + dx + 1.5, y + dy);
                cairo_line_to(cr, x + dx + 2.2 + lean * 0.5, y + dy - tall * 0.8);
                stroke(cr, darker(GRASS, 0.16), 0.8, alpha);
            });
        };
        scatter(11, 4, true, speck);
        scatter(18, 4, true, blades);
        scatter(101, 4, false, speck);
        scatter(108, 4, false, blades);
        // No feature of its own: a tuft or a flower repeated on every cell reads as a grid.
    };
}

// Grass reaches a few pixels past its cell in soft tufts of its ground colour. The game draws every grass
// cell after the snow cells around it, so where grass meets snow the tufts give the snow a ragged, soft edge;
// on grass next door they fall on grass of the same colour.
constexpr double FRINGE = 6;
DrawFn grassWithFringe(DrawFn inner) {
    return [inner](cairo_t* cr) {
        Random r(29);
        for (int side = 0; side < 4; ++side)
            for (double along = r.range(0, 4); along < 48; along += r.range(3, 7)) {
                double out = r.range(0.5, 4), rad = r.range(2, 4);
                double x = side == 0 ? -out + rad * 0.6 : side == 1 ? 48 + out - rad * 0.6 : along;
                double y = side == 2 ? -out + rad * 0.6 : side == 3 ? 48 + out - rad * 0.6 : along;
                // The tile's own ground colour, so tufts falling on grass leave no seam.
                const Rgb c = GRASS;
                cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, rad);
                cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 1);
                cairo_pattern_add_color_stop_rgba(p, 0.55, c.r, c.g, c.b, 0.85);
                cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
                cairo_set_source(cr, p);
                ellipse(cr, x, y, rad, rad);
                cairo_fill(cr);
                cairo_pattern_destroy(p);
            }
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, 48, 48);
        cairo_clip(cr);
        inner(cr);
        cairo_restore(cr);
    };
}

DrawFn snowTile() {
    return [](cairo_t* cr) {
        source(cr, SNOWC);
        cairo_rectangle(cr, 0, 0, 48, 48);
        cairo_fill(cr);
        // Small, faint hollows and glints spread evenly and wrapped round the edges: the one picture
        // lies on every cell, where a few long hollows lined up in rows would draw the grid.
        const uint32_t seed = 5;
        auto hollow = [&](Random& r, double x, double y) {
            const double rx = r.range(2.5, 4.5), ry = r.range(1, 1.8);
            wrapped(cr, [&](double dx, double dy) {
                ellipse(cr, x + dx, y + dy, rx, ry);
                source(cr, hex(0xE1E8F3), 0.5);
                cairo_fill(cr);
            });
        };
        auto glint = [&](Random& r, double x, double y) {
            const Rgb c = r.range(0, 1) < 0.5 ? hex(0xFFFFFF) : hex(0xC9D6EA);
            wrapped(cr, [&](double dx, double dy) {
                ellipse(cr, x + dx, y + dy, 0.8, 0.8);
                source(cr, c, 0.9);
                cairo_fill(cr);
            });
        };
        for (bool edge : {true, false}) {
            scatter(seed, 3, edge, hollow);
            scatter(seed + 1, 3, edge, glint);
        }
    };
}

// The dream's marks: a soft strip along +x from the origin, centred on the origin's row.
std::string dreamTrackTexture(Pack& pack, double width) {
    std::string name = "Track/dream_" + std::to_string(static_cast<int>(width));
    return pack.texture(name, "Floor", 0, -width / 2 - 1, 48, width + 2, [=](cairo_t* cr) {
        roundRect(cr, 0, -width / 2, 48, width, width / 2 - 0.5);
        source(cr, hex(0xC9B6E8), 0.55);
        cairo_fill(cr);
        Random r(static_cast<uint32_t>(width));
        for (int i = 0; i < 6; ++i) {
            ellipse(cr, r.range(4, 44), r.range(-width / 3, width / 3), 1.2, 1.2);
            source(cr, hex(0xFFFFFF), 0.8);
            cairo_fill(cr);
        }
    });
}

// The strip from the tile's entry edge, `progress` of the way across, for a ball moving along d.
Element dreamTrackElement(const std::string& tex, int d, double progress) {
    switch (d) {
    case 0:
        return Element{tex, 1, -progress, 0, 0, 1, 48, 24}; // left: from the right edge
    case 1:
        return Element{tex, 1, progress, 0, 0, 1, 0, 24}; // right: from the left edge
    case 2:
        return Element{tex, 1, 0, -progress, 1, 0, 24, 48}; // up: from the bottom edge
    default:
        return Element{tex, 1, 0, progress, -1, 0, 24, 0}; // down: from the top edge
    }
}

double dreamTrackWidth(const std::string& prefix) {
    if (prefix.rfind("large", 0) == 0) return 30;
    if (prefix.rfind("medium", 0) == 0) return 22;
    return 14;
}

// The garden's tracks. A ball rolling over snow takes the snow up, so where it went the grass shows
// through, as wide as the ball, between torn edges of snow. The track is the ground the ball's
// picture swept over in the push: from where its middle stood on the cell behind to where it stands
// now, widening as the ball grows. It is drawn along +x in a frame of its own ("along" the roll,
// "across" it) and laid on each direction by the frame's matrix, so one picture serves all four.
//
// The balls' radii and the line they touch the ground on, as the snowball sheet draws them.
const double BALL_RADIUS[] = {9, 13.5, 18.5};
const double BALL_GROUND = 41;
const double DIR_X[] = {-1, 1, 0, 0};
const double DIR_Y[] = {0, 0, -1, 1};
constexpr int TRACK_FRAMES = 8; // as many as the ball's push
constexpr double TRACK_LENGTH = 48;

struct TrackShape {
    double r0, r1; // the ball's radius at the start and the end of the push
    double start;  // the share of the push gone by before the ball is on the ground
    uint32_t seed;
};

// "<ball>[_on_<below>]_to_<what it becomes>_": a ball rolling off a stack drops through the air from the
// top of the stack and takes snow up only where it lands, near the end of the push.
TrackShape trackShape(const std::string& prefix) {
    auto size = [](const std::string& w) {
        return w.rfind("large", 0) == 0 ? 2 : w.rfind("medium", 0) == 0 ? 1 : 0;
    };
    const std::string from = prefix.substr(0, prefix.find("_to_"));
    const std::string to = prefix.substr(prefix.find("_to_") + 4);
    const bool rollOff = from.find("_on_") != std::string::npos;
    return {BALL_RADIUS[size(from)], BALL_RADIUS[size(to)], rollOff ? 0.75 : 0.0, hashText(prefix.c_str())};
}

// A torn edge: the snow breaks off unevenly, in small lumps and now and then a deeper bite, a pixel or
// two either side of the ball's width, in a jagged line rather than a smooth wave. `at` is a distance
// along the edge, from -40 to 150.
class TornEdge {
  public:
    explicit TornEdge(uint32_t seed) {
        Random r(seed);
        double at = -40;
        for (auto& k : knots_) {
            k.at = at;
            k.out = r.next() < 0.2 ? r.range(-2.6, -1.4) : r.range(-0.8, 0.9);
            at += r.range(1.6, 4.2);
        }
        wave_ = r.range(0, 2 * PI);
    }
    double operator()(double at) const {
        size_t i = 1;
        while (i + 1 < knots_.size() && knots_[i].at < at)
            ++i;
        const Knot &a = knots_[i - 1], &b = knots_[i];
        const double f = std::clamp((at - a.at) / (b.at - a.at), 0.0, 1.0);
        return a.out + (b.out - a.out) * f + 0.8 * std::sin(at / 7.0 + wave_);
    }

  private:
    struct Knot {
        double at = 0, out = 0;
    };
    std::array<Knot, 120> knots_{};
    double wave_ = 0;
};

// The track's outline in its own frame: the ball's middle runs from (along0, 0) to (TRACK_LENGTH, 0),
// and the outline is round where it set off and where it stopped. `side` -1 and 1 trace only that
// long side (from the start to the end), 0 the whole outline.
void trackOutline(cairo_t* cr, const TrackShape& t, int side = 0) {
    const double along0 = t.start * TRACK_LENGTH;
    auto radius = [&](double along) { return t.r0 + (t.r1 - t.r0) * along / TRACK_LENGTH; };
    const TornEdge upper(t.seed), lower(t.seed + 1), ends(t.seed + 2);
    // The sides draw in toward the round end, which stays inside the ball where it stops.
    auto across = [&](const TornEdge& edge, double a) {
        const double near = std::max(0.0, 1 - (TRACK_LENGTH - a) / t.r1);
        return radius(a) + edge(a) - 2 * near;
    };
    const double step = 0.5;
    cairo_new_path(cr);
    if (side != 0) {
        for (double a = along0; a <= TRACK_LENGTH; a += step)
            cairo_line_to(cr, a, side * across(side < 0 ? upper : lower, a));
        return;
    }
    for (double a = along0; a <= TRACK_LENGTH; a += step)
        cairo_line_to(cr, a, -across(upper, a));
    // Round the stopping place, then back along the other side and round the starting place.
    const double rEnd = radius(TRACK_LENGTH), rStart = radius(along0);
    for (double k = -PI / 2; k <= PI / 2; k += step / rEnd) {
        // Kept a little inside the ball's outline, so the ball at rest hides the end of its track.
        double rr = rEnd - 2 + ends(k * rEnd);
        cairo_line_to(cr, TRACK_LENGTH + std::cos(k) * rr, std::sin(k) * rr);
    }
    for (double a = TRACK_LENGTH; a >= along0; a -= step)
        cairo_line_to(cr, a, across(lower, a));
    for (double k = PI / 2; k <= 1.5 * PI; k += step / rStart) {
        double rr = rStart + ends(60 + (k - PI / 2) * rStart);
        cairo_line_to(cr, along0 + std::cos(k) * rr, std::sin(k) * rr);
    }
    cairo_close_path(cr);
}

// The grass inside the track: the lawn's own colour and marks, so a track on grass is only pressed
// grass, with a few blades laid flat along the roll and a soft shade under the snow's torn edges along
// both sides (not round the ends, where the next cell's track overlaps this one).
void drawTrack(cairo_t* cr, const TrackShape& t) {
    const double rMax = std::max(t.r0, t.r1) + 3;
    const double along0 = t.start * TRACK_LENGTH;
    cairo_save(cr);
    trackOutline(cr, t);
    cairo_clip_preserve(cr);
    source(cr, GRASS);
    cairo_fill(cr);
    for (int side : {-1, 1})
        for (double w : {7.0, 3.5}) {
            trackOutline(cr, t, side);
            stroke(cr, darker(GRASS, 0.25), w, 0.14);
        }
    Random r(t.seed + 7);
    const double x0 = along0 - rMax, x1 = TRACK_LENGTH + rMax;
    const int marks = static_cast<int>((x1 - x0) * rMax * 2 / 40);
    for (int i = 0; i < marks; ++i) {
        double x = r.range(x0, x1), y = r.range(-rMax, rMax);
        ellipse(cr, x, y, 1.2 * r.range(0.6, 1.2), 1.2 * r.range(0.4, 0.8));
        source(cr, lighter(GRASS, 0.2), 0.45);
        cairo_fill(cr);
        double lie = r.range(2.5, 4), tilt = r.range(-0.3, 0.3);
        double bx = r.range(x0, x1), by = r.range(-rMax, rMax);
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, bx + std::cos(tilt) * lie, by + std::sin(tilt) * lie);
        stroke(cr, darker(GRASS, 0.16), 0.8, r.range(0.3, 0.5));
    }
    cairo_restore(cr);
}

// Where the ball's picture has its middle on the cell it arrives at, `along` of the way through the
// push along d (0: on the cell behind, 1: here).
void ballMiddle(const TrackShape& t, int d, double along, double& x, double& y) {
    const double r = t.r0 + (t.r1 - t.r0) * along;
    x = 24 + DIR_X[d] * (along - 1) * 48;
    y = BALL_GROUND - r + DIR_Y[d] * (along - 1) * 48;
}

// Lays the track's own frame on the cell for a push along d.
Element trackPlacement(const std::string& tex, const TrackShape& t, int d) {
    double x0, y0, x1, y1;
    ballMiddle(t, d, 0, x0, y0);
    ballMiddle(t, d, 1, x1, y1);
    const double ux = (x1 - x0) / TRACK_LENGTH, uy = (y1 - y0) / TRACK_LENGTH;
    const double n = std::hypot(ux, uy);
    return Element{tex, 1, ux, uy, -uy / n, ux / n, x0, y0};
}

// The track in the pieces the push uncovers, frame by frame: piece k runs from where the ball's middle
// was at frame k - 1 to where it is at frame k, so the track grows exactly under the ball and the ball
// hides its cut front. The first piece has the round start, the last the round end; each overlaps the
// one before by a pixel and a half so no seam shows between them.
std::vector<std::string> trackPieces(Pack& pack, const std::string& prefix) {
    const TrackShape t = trackShape(prefix);
    const double rMax = std::max(t.r0, t.r1) + 4;
    const double along0 = t.start * TRACK_LENGTH;
    std::vector<std::string> pieces;
    for (int k = 1; k <= TRACK_FRAMES; ++k) {
        double from = TRACK_LENGTH * (k - 1) / TRACK_FRAMES, to = TRACK_LENGTH * k / TRACK_FRAMES;
        if (to <= along0) {
            pieces.push_back("");
            continue;
        }
        const bool first = from <= along0;
        from = first ? along0 - rMax : from - 1.5;
        if (k == TRACK_FRAMES) to += rMax;
        std::ostringstream name;
        name << "Track/" << prefix << k;
        pieces.push_back(pack.texture(name.str(), "Floor", from, -rMax, to - from, 2 * rMax,
                                      [t, from, to, rMax](cairo_t* cr) {
                                          cairo_rectangle(cr, from, -rMax, to - from, 2 * rMax);
                                          cairo_clip(cr);
                                          drawTrack(cr, t);
                                      }));
    }
    return pieces;
}

} // namespace

void addFloor(Pack& pack) {
    SheetDef& sheet = pack.sheet("Floor");
    auto still = [&](const std::string& name, const std::string& tex) {
        sheet.add(name).frames.push_back({place(tex, 0, 0)});
    };
    // Grass under a resting ball is the same lawn with the ball's pressed ring over it, so the cell keeps
    // its picture when a ball comes or goes.
    auto withOverlay = [&](const std::string& name, const std::string& tex, const std::string& overlay) {
        sheet.add(name).frames.push_back({place(tex, 0, 0), place(overlay, 0, 0)});
    };
    const std::string grass = pack.texture("Floor/grass_0", "Floor", -FRINGE, -FRINGE, 48 + 2 * FRINGE,
                                           48 + 2 * FRINGE, grassWithFringe(grassTile()));
    still("grass", grass);
    still("snow", pack.texture("Floor/snow_0", "Floor", 0, 0, 48, 48, snowTile(), true));
    still("dirt", pack.texture("Floor/dirt", "Floor", 0, 0, 48, 48,
                               tile(DIRT, darker(DIRT, 0.2), 3, 14, 1.6, 0.6), true));
    still("ice", pack.texture(
                     "Floor/ice", "Floor", 0, 0, 48, 48,
                     [](cairo_t* cr) {
                         tile(hex(0xCFE6F2), hex(0xFFFFFF), 8, 0, 1, 1)(cr);
                         for (int i = 0; i < 3; ++i) {
                             cairo_move_to(cr, 8 + i * 12, 40);
                             cairo_line_to(cr, 18 + i * 12, 8);
                         }
                         stroke(cr, hex(0xFFFFFF), 2, 0.6);
                     },
                     true));
    still("blobs", pack.texture(
                       "Floor/blobs_0", "Floor", 0, 0, 48, 48,
                       [](cairo_t* cr) {
                           tile(hex(0x9C8BC9), hex(0xB9A9E3), 21, 0, 1, 1)(cr);
                           auto blob = [&](Random& r, double x, double y) {
                               double rr = r.range(3, 6);
                               wrapped(cr, [&](double dx, double dy) {
                                   shadedCircle(cr, hex(0xB7A5E6), x + dx, y + dy, rr, 0.8);
                               });
                           };
                           scatter(4, 3, true, blob);
                           scatter(40u, 3, false, blob);
                       },
                       true));
    still("sludge", pack.texture("Floor/sludge_0", "Floor", 0, 0, 48, 48,
                                 evenTile(hex(0x6E6490), hex(0x8C7FB3), 31, 4, 2.4, 0.5), true));
    still("green", pack.texture("Floor/green", "Floor", 0, 0, 48, 48,
                                tile(darker(GRASS, 0.1), darker(GRASS, 0.2), 41, 6, 1.5, 0.5), true));
    // Grass under a resting ball: pressed flat in a ring the size of the ball.
    const char* sizes[] = {"small", "medium", "large"};
    const double radius[] = {10, 14, 19};
    for (int i = 0; i < 3; ++i) {
        double r = radius[i];
        std::string ring = pack.texture(std::string("Floor/pressed_") + sizes[i], "Floor", 24 - r - 1,
                                        36 - r * 0.45 - 1, 2 * r + 2, r * 0.9 + 2, [=](cairo_t* cr) {
                                            ellipse(cr, 24, 36, r, r * 0.45);
                                            source(cr, darker(GRASS, 0.15), 0.5);
                                            cairo_fill(cr);
                                        });
        withOverlay(sizes[i], grass, ring);
    }
    // Tracks grow with the ball, then rest complete.
    for (const auto& prefix : AssetNames::floorTrackPrefixes()) {
        const TrackShape shape = trackShape(prefix);
        const auto pieces = trackPieces(pack, prefix);
        for (int d = 0; d < 4; ++d) {
            auto& a = sheet.add(prefix + DIRS[d]);
            Frame uncovered;
            for (const auto& piece : pieces) {
                if (!piece.empty()) uncovered.push_back(trackPlacement(piece, shape, d));
                a.frames.push_back(uncovered);
            }
            sheet.add(prefix + "done_" + DIRS[d]).frames.push_back(uncovered);
        }
    }
    for (const auto& prefix : AssetNames::floorDreamPrefixes()) {
        std::string tex = dreamTrackTexture(pack, dreamTrackWidth(prefix));
        for (int d = 0; d < 4; ++d) {
            auto& a = sheet.add(prefix + DIRS[d]);
            for (int i = 1; i <= 8; ++i)
                a.frames.push_back({dreamTrackElement(tex, d, i / 8.0)});
            sheet.add(prefix + "done_" + DIRS[d]).frames.push_back({dreamTrackElement(tex, d, 1)});
        }
    }

    SheetDef& grid = pack.sheet("Grid");
    grid.add("still").frames.push_back({place(pack.texture("Grid/cell", "Floor", 0, 0, 48, 48,
                                                           [](cairo_t* cr) {
                                                               roundRect(cr, 1.5, 1.5, 45, 45, 4);
                                                               stroke(cr, hex(0xFFFFFF), 1, 0.35);
                                                           }),
                                              0, 0)});
}

void addPaths(Pack& pack) {
    // The walk preview: a dotted line through the cells, turning at corners.
    SheetDef& player = pack.sheet("PlayerPathAsset");
    auto dots = [](cairo_t* cr) { source(cr, hex(0xFFFFFF), 0.85); };
    std::string straight = pack.texture("Path/straight", "Floor", 0, -4, 48, 8, [=](cairo_t* cr) {
        dots(cr);
        for (int x = 6; x < 48; x += 12)
            ellipse(cr, x, 0, 2.6, 2.6), cairo_fill(cr);
    });
    std::string corner = pack.texture("Path/corner", "Floor", 0, 0, 48, 48, [=](cairo_t* cr) {
        // From the middle of the left edge round to the middle of the top edge.
        dots(cr);
        for (int i = 0; i < 4; ++i) {
            double a = PI / 2 - (i + 0.5) * (PI / 2) / 4;
            ellipse(cr, 24 * std::cos(a), 24 * std::sin(a), 2.6, 2.6);
            cairo_fill(cr);
        }
    });
    std::string ring = pack.texture("Path/seat", "Floor", -12, -12, 24, 24, [](cairo_t* cr) {
        ellipse(cr, 0, 0, 9, 9);
        stroke(cr, hex(0xFFFFFF), 2.2, 0.85);
    });
    player.add("left").frames.push_back({place(straight, 0, 24)});
    player.add("right").frames.push_back({place(straight, 0, 24)});
    player.add("up").frames.push_back({Element{straight, 1, 0, 1, -1, 0, 24, 0}});
    player.add("down").frames.push_back({Element{straight, 1, 0, 1, -1, 0, 24, 0}});
    // Corners: the curve joins the side the walk came in from to the side it leaves by.
    auto corner4 = [&](const std::string& name, double a, double b, double c, double d, double tx,
                       double ty) {
        player.add(name).frames.push_back({Element{corner, 1, a, b, c, d, tx, ty}});
    };
    // Corner texture joins left edge and top edge (quarter circle round the top-left corner).
    corner4("right_to_up", 1, 0, 0, 1, 0, 0);      // in from the left, out at the top
    corner4("down_to_left", 1, 0, 0, 1, 0, 0);     // in from the top, out at the left
    corner4("left_to_up", -1, 0, 0, 1, 48, 0);     // in from the right, out at the top
    corner4("down_to_right", -1, 0, 0, 1, 48, 0);  // in from the top, out at the right
    corner4("right_to_down", 1, 0, 0, -1, 0, 48);  // in from the left, out at the bottom
    corner4("up_to_left", 1, 0, 0, -1, 0, 48);     // in from the bottom, out at the left
    corner4("left_to_down", -1, 0, 0, -1, 48, 48); // in from the right, out at the bottom
    corner4("up_to_right", -1, 0, 0, -1, 48, 48);  // in from the bottom, out at the right
    std::string half = pack.texture("Path/half", "Floor", 0, -4, 24, 8, [=](cairo_t* cr) {
        dots(cr);
        for (int x = 6; x < 24; x += 12)
            ellipse(cr, x, 0, 2.6, 2.6), cairo_fill(cr);
    });
    // Up to a bench: half a line from the side the walk comes from, ending in a ring on the seat.
    player.add("right_in_front_of_sittable").frames.push_back({place(half, 0, 24), place(ring, 24, 24)});
    player.add("left_in_front_of_sittable").frames.push_back({place(half, 24, 24), place(ring, 24, 24)});

    // The push preview: where the ball goes, with an arrow on the step the player takes and a ghost of
    // the ball where it comes to rest.
    SheetDef& balls = pack.sheet("SnowballPathAsset");
    for (bool dream : {false, true}) {
        Rgb c = dream ? hex(0xD9C6FF) : hex(0xFFFFFF);
        std::string tag = dream ? "dream_" : "";
        std::string trail =
            pack.texture("SPath/" + tag + "trail", "Snowball", 0, -3, 48, 6, [=](cairo_t* cr) {
                for (int x = 4; x < 48; x += 8)
                    ellipse(cr, x, 0, 1.8, 1.8);
                source(cr, c, 0.8);
                cairo_fill(cr);
            });
        std::string arrow =
            pack.texture("SPath/" + tag + "arrow", "Snowball", -10, -10, 20, 20, [=](cairo_t* cr) {
                cairo_move_to(cr, 8, 0);
                cairo_line_to(cr, -5, -7.5);
                cairo_line_to(cr, -2, 0);
                cairo_line_to(cr, -5, 7.5);
                cairo_close_path(cr);
                source(cr, c, 0.9);
                cairo_fill(cr);
            });
        const char* sizeNames[] = {"small", "medium", "large"};
        const double radius[] = {9, 13.5, 18.5};
        std::map<std::string, std::string> ghost, outline;
        for (int i = 0; i < 3; ++i) {
            double r = radius[i];
            ghost[sizeNames[i]] = pack.texture("SPath/" + tag + "ghost_" + sizeNames[i], "Snowball", -r - 2,
                                               -r - 2, 2 * r + 4, 2 * r + 4, [=](cairo_t* cr) {
                                                   ellipse(cr, 0, 0, r, r);
                                                   source(cr, c, 0.35);
                                                   cairo_fill_preserve(cr);
                                                   stroke(cr, c, 1.2, 0.8);
                                               });
            outline[sizeNames[i]] = pack.texture("SPath/" + tag + "ring_" + sizeNames[i], "Snowball", -r - 2,
                                                 -r - 2, 2 * r + 4, 2 * r + 4, [=](cairo_t* cr) {
                                                     ellipse(cr, 0, 0, r - 0.5, r - 0.5);
                                                     cairo_set_dash(cr, (const double[]){3, 3}, 2, 0);
                                                     stroke(cr, c, 1.2, 0.8);
                                                 });
        }
        const double angle[] = {PI, 0, -PI / 2, PI / 2};
        for (const auto& prefix : AssetNames::snowballMovePrefixes()) {
            std::string to = prefix.substr(prefix.find("_to_") + 4);
            std::string size = to.substr(0, to.find('_'));
            if (!ghost.count(size)) size = prefix.substr(0, prefix.find('_'));
            for (int d = 0; d < 4; ++d) {
                double c0 = std::cos(angle[d]), s0 = std::sin(angle[d]);
                // The trail crosses the cell along the move, centred on the cell.
                Element t{trail, 1, c0, s0, -s0, c0, 24 - c0 * 24, 24 - s0 * 24};
                std::string base = prefix + DIRS[d];
                std::string mode = dream ? "_dream" : "";
                balls.add(base + mode).frames.push_back({t});
                balls.add(base + "_with_arrow" + mode)
                    .frames.push_back({t, placeRotated(arrow, 24, 24, angle[d])});
                balls.add(base + "_snowball" + mode)
                    .frames.push_back({t, place(ghost[size], 24, 24), place(outline[size], 24, 24)});
            }
        }
    }
}

} // namespace packgen
