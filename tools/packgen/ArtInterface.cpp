// Interface pictures: the loading spinner, thought bubbles, the title, key and gamepad prompts, the
// touch buttons and their icons, and the swipe hints. Drawn light, because the game tints them.
#include <cmath>

#include "Draw.h"
#include "Pack.h"

namespace packgen {

namespace {

// LIGHT fills the bodies (bubbles, key tops, the touch button's disc); INK is the pure white of
// the touch icons.
const Rgb LIGHT = hex(0xF4F2F6), INK = hex(0xFFFFFF);

// Adds an animation of one frame holding one picture at 0, 0. Where the picture sits about its
// origin therefore depends only on the coordinates it was drawn in.
void single(Pack& pack, const std::string& file, const std::string& name, const std::string& anim,
            const std::string& tex) {
    pack.sheet(file, name).add(anim).frames.push_back({place(tex, 0, 0)});
}

// The darker slab reaches y + h + 2 and the light top stops at y + h - 1, so three pixels of the
// key's front show below it. Leave room for that in the texture: a 34-pixel key at -17 ends at 19,
// inside a box that ends at 20.
void keycap(cairo_t* cr, double x, double y, double w, double h) {
    roundRect(cr, x, y + 2, w, h, 5);
    source(cr, hex(0xBFC3CC), 0.9);
    cairo_fill(cr);
    roundRect(cr, x, y, w, h - 1, 5);
    source(cr, LIGHT);
    cairo_fill(cr);
}

// The triangle points along +x before turning, and y runs down, so -PI / 2 points up and PI / 2
// down. It reaches `size` ahead of (cx, cy) and 0.6 of that behind. The fill takes in whatever
// path is still pending, so stroke an icon's lines before calling this.
void arrowGlyph(cairo_t* cr, double cx, double cy, double angle, double size, Rgb c) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, size, 0);
    cairo_line_to(cr, -size * 0.6, -size * 0.8);
    cairo_line_to(cr, -size * 0.6, size * 0.8);
    cairo_close_path(cr);
    source(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Centres the inked shape, not the pen's advance, on (cx, cy), by taking the bearings off the pen
// position. Ink 12 high with a y bearing of -12, centred on 14, gets its baseline at 14 - 6 + 12 =
// 20 and so covers 8 to 20. The font face and size stay set on the context afterwards.
void letter(cairo_t* cr, const char* text, double cx, double cy, double size, Rgb c, bool bold = true) {
    cairo_select_font_face(cr, "Quicksand", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    source(cr, c);
    cairo_show_text(cr, text);
}

// Xbox-style face buttons: a coloured disc with its letter.
DrawFn padButton(const char* text, uint32_t colour) {
    // The capture copies the pointer, not the characters, so `text` must outlive the returned
    // function; string literals do.
    return [=](cairo_t* cr) {
        shadedCircle(cr, hex(0x30333B), 15, 14, 13);
        // The inner disc is two pixels smaller in radius than the dark one, which leaves a rim.
        // The centre (15, 14) suits the 30 by 28 glyph box, and callers wanting another centre
        // translate first.
        ellipse(cr, 15, 14, 11, 11);
        source(cr, hex(0x45484F));
        cairo_fill(cr);
        letter(cr, text, 15, 14, 15, hex(colour));
    };
}

DrawFn padView() {
    // The small "view" button left of the pad's centre: two overlapping windows.
    return [](cairo_t* cr) {
        shadedCircle(cr, hex(0x30333B), 15, 14, 13);
        roundRect(cr, 8, 7, 10, 8, 1.5);
        stroke(cr, hex(0xE8E8EE), 1.6);
        // The front window is filled with the disc's own colour to hide the corner of the one
        // behind it, from (12, 11) to (18, 15). Its path is preserved so the same outline can then
        // be stroked.
        roundRect(cr, 12, 11, 10, 8, 1.5);
        source(cr, hex(0x30333B));
        cairo_fill_preserve(cr);
        stroke(cr, hex(0xE8E8EE), 1.6);
    };
}

} // namespace

// The box given to pack.texture is x, y, width and height in the drawing's own coordinates, and
// must hold everything drawn, including stroke widths and shadows.
void addInterface(Pack& pack) {
    // Preloader: a snowball rolling round, in tile units (1 unit = 48 sheet pixels).
    {
        std::string ball = pack.texture("Loading/ball", "Preloader", -9, -9, 18, 18, [](cairo_t* cr) {
            shadedCircle(cr, hex(0xF4F7FC), 0, 0, 8);
            // This off-centre spot lets the eye see the ball turn as it goes round.
            ellipse(cr, 2, 2, 2, 1.5);
            source(cr, hex(0xAFC0DA), 0.8);
            cairo_fill(cr);
        });
        auto& a = pack.sheet("Loading").add("");
        // Frame 24 would equal frame 0, so the loop closes without a jump: in one cycle a ball
        // goes round once and spins twice, both whole turns.
        for (int i = 0; i < 24; ++i) {
            Frame f;
            for (int k = 0; k < 3; ++k) {
                double ang = 2 * PI * (i / 24.0) + k * 2 * PI / 3;
                // The size swings between 0.6 and 1. Ball 0 has 0.8 at the right (i = 0), 1 at the
                // bottom (i = 6) and 0.6 at the top (i = 18). The phase of 2 per ball is close to
                // their spacing of 2 * PI / 3, so the others also grow largest near the bottom.
                double scale = 0.6 + 0.4 * (0.5 + 0.5 * std::sin(2 * PI * i / 24.0 + k * 2));
                f.push_back(placeRotated(ball, 14 * std::cos(ang), 14 * std::sin(ang), ang * 2, scale));
            }
            a.frames.push_back(f);
        }
    }

    // Thought bubbles: the two trail puffs and the big cloud for three content widths.
    single(pack, "SmallBubble", "SmallBubble", "",
           pack.texture("Bubble/small", "Bubble", -9, -9, 18, 18,
                        [](cairo_t* cr) { shadedCircle(cr, LIGHT, 0, 0, 7.5); }));
    single(pack, "MediumBubble", "MediumBubble", "",
           pack.texture("Bubble/medium", "Bubble", -14, -14, 28, 28,
                        [](cairo_t* cr) { shadedCircle(cr, LIGHT, 0, 0, 12); }));
    {
        SheetDef& s = pack.sheet("LargeBubble");
        for (int w : {110, 150, 180}) {
            // The margins go round the content: for 110 the half width is 77, the body reaches 69
            // and the side puffs 79, within a texture that ends at 85.
            double hw = w / 2.0 + 22, hh = 44 + 12;
            std::string tex = pack.texture("Bubble/large" + std::to_string(w), "Bubble", -hw - 8, -hh - 8,
                                           2 * hw + 16, 2 * hh + 16, [=](cairo_t* cr) {
                                               // A cloud: a rounded body with puffs round its rim.
                                               roundRect(cr, -hw + 8, -hh + 8, 2 * hw - 16, 2 * hh - 16, 30);
                                               // Enough puffs to overlap at every width: 110 gives
                                               // 8, 150 gives 9 and 180 gives 11, spaced about 14
                                               // to 17 pixels apart against a diameter of 28. They
                                               // stand 6 pixels out from the body above and below.
                                               int puffs = static_cast<int>(w / 22) + 3;
                                               for (int i = 0; i < puffs; ++i) {
                                                   double t = (i + 0.5) / puffs;
                                                   double x = -hw + 20 + t * (2 * hw - 40);
                                                   // Without a new sub-path, cairo_arc would join the
                                                   // previous shape to this circle with a straight
                                                   // line.
                                                   cairo_new_sub_path(cr);
                                                   cairo_arc(cr, x, -hh + 16, 14, 0, 2 * PI);
                                                   cairo_new_sub_path(cr);
                                                   cairo_arc(cr, x + 6, hh - 16, 14, 0, 2 * PI);
                                               }
                                               for (double s : {-1.0, 1.0}) {
                                                   cairo_new_sub_path(cr);
                                                   cairo_arc(cr, s * (hw - 16), 0, 18, 0, 2 * PI);
                                               }
                                               // Body and puffs overlap in a single path. The
                                               // winding rule fills the overlaps where an even-odd
                                               // rule would cut holes in them.
                                               cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                                               source(cr, LIGHT);
                                               cairo_fill(cr);
                                           });
            s.add("<=" + std::to_string(w)).frames.push_back({place(tex, 0, 0)});
        }
    }

    // The title, centred on its origin.
    single(pack, "Title", "Title", "",
           pack.texture("Bubble/title", "Bubble", -86, -36, 172, 72, [](cairo_t* cr) {
               cairo_select_font_face(cr, "Quicksand", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
               cairo_set_font_size(cr, 30);
               cairo_text_extents_t e;
               cairo_text_extents(cr, "Tarnwick", &e);
               // The 20 covers the snowball, whose right edge lies 12 + 7 = 19 past the text's
               // width. With a width of 130 and no bearing, the name starts at -75 and the ball
               // ends at 74, so the pair is centred together.
               double x = -(e.width + 20) / 2 - e.x_bearing, y = 8; // room for the snowball after the name
               // The blue-grey shadow goes first, so that the white letters cover all but its
               // lower right rim.
               cairo_move_to(cr, x + 1.5, y + 2);
               cairo_text_path(cr, "Tarnwick");
               source(cr, hex(0x9FB0C8), 0.6);
               cairo_fill(cr);
               cairo_move_to(cr, x, y);
               cairo_text_path(cr, "Tarnwick");
               source(cr, hex(0xFFFFFF));
               cairo_fill(cr);
               // Snow settled on the letters and a small snowball at the end.
               cairo_move_to(cr, x + 4, y - 25);
               // The curve's end follows the measured width, but its control points are fixed at
               // 40 and 90, so a much shorter or longer name needs them moved. They lie 6 above
               // the ends, which lifts the middle by 4.5.
               cairo_curve_to(cr, x + 40, y - 31, x + 90, y - 31, x + e.width - 8, y - 25);
               stroke(cr, hex(0xFFFFFF), 3, 0.8);
               shadedCircle(cr, hex(0xF4F7FC), x + e.width + 12, y - 4, 7);
               letter(cr, "a garden of snow", 0, 26, 12, hex(0xE4E8F0), false);
           }));

    // Arrow keys, as one cluster and singly.
    single(pack, "Arrows", "Arrows", "",
           pack.texture("Bubble/arrows", "Bubble", -52, -36, 104, 72, [](cairo_t* cr) {
               const double k = 30, gap = 4;
               // The top left corner of a key and the angle of its arrow, in the order up, left,
               // down, right. The extra 2 in the top key's y makes room for its front, so 4 clear
               // pixels remain above the lower row as between its keys.
               struct Key {
                   double x, y, angle;
               } keys[] = {{-k / 2, -k - gap / 2 - 2, -PI / 2},
                           {-k / 2 - k - gap, 2, PI},
                           {-k / 2, 2, PI / 2},
                           {k / 2 + gap, 2, 0}};
               for (const auto& key : keys) {
                   keycap(cr, key.x, key.y, k, k);
                   arrowGlyph(cr, key.x + k / 2, key.y + k / 2 - 1, key.angle, 7, hex(0x6A6F80));
               }
           }));
    for (int side : {0, 1}) {
        const char* file = side ? "RightArrow" : "LeftArrow";
        // The sheet's name differs from its file here, unlike the other sheets made through
        // single().
        std::string name = std::string("assets:") + file;
        single(pack, file, name, "",
               pack.texture(std::string("Bubble/") + file, "Bubble", -20, -20, 40, 40, [side](cairo_t* cr) {
                   keycap(cr, -17, -17, 34, 34);
                   arrowGlyph(cr, 0, -1, side ? 0 : PI, 8, hex(0x6A6F80));
               }));
    }

    // Undo and reset hints for touch, gamepad and keyboard, centred.
    for (bool undo : {true, false}) {
        // Both sheets carry the same three animation names, one per input device, so keep the two
        // sets alike.
        SheetDef& s = pack.sheet(undo ? "UndoBubblePrompt" : "ResetBubblePrompt");
        std::string tag = undo ? "undo" : "reset";
        std::string touch =
            pack.texture("Bubble/" + tag + "_touch", "Bubble", -40, -34, 80, 68, [undo](cairo_t* cr) {
                shadedCircle(cr, LIGHT, -8, -6, 20);
                // The icon on the button and a fingertip tapping it.
                if (undo) {
                    // The negative arc runs over the top from right to left; cairo_arc with these
                    // angles would take the long way round underneath.
                    cairo_arc_negative(cr, -8, -4, 9, -0.2, -PI + 0.4);
                    stroke(cr, hex(0x6A6F80), 3);
                    arrowGlyph(cr, -17, -8, -PI / 2 - 0.5, 5, hex(0x6A6F80));
                } else {
                    // Nearly a full circle, clockwise, with a gap of 0.7 radians at the top where
                    // the arrowhead sits.
                    cairo_arc(cr, -8, -6, 9, -PI / 2 + 0.5, 1.5 * PI - 0.2);
                    stroke(cr, hex(0x6A6F80), 3);
                    arrowGlyph(cr, -4, -15, 0.3, 5, hex(0x6A6F80));
                }
                ellipse(cr, 18, 18, 9, 13);
                fillShaded(cr, hex(0xF3D3B8), 18, 18, 12);
            });
        std::string pad =
            pack.texture("Bubble/" + tag + "_gamepad", "Bubble", -20, -20, 40, 40, [undo](cairo_t* cr) {
                // padButton draws round (15, 14); this shift brings its middle to the origin, as
                // the prompt needs.
                cairo_translate(cr, -15, -14);
                // The letters and colours are repeated for GamepadUndo and GamepadReset below;
                // change both places together.
                padButton(undo ? "B" : "Y", undo ? 0xE05A4F : 0xF0C23C)(cr);
            });
        std::string key =
            pack.texture("Bubble/" + tag + "_keyboard", "Bubble", -20, -20, 40, 40, [undo](cairo_t* cr) {
                keycap(cr, -17, -17, 34, 34);
                letter(cr, undo ? "Z" : "R", 0, -1, 18, hex(0x6A6F80));
            });
        s.add("touch").frames.push_back({place(touch, 0, 0)});
        s.add("gamepad").frames.push_back({place(pad, 0, 0)});
        s.add("keyboard").frames.push_back({place(key, 0, 0)});
    }

    // Touch buttons: a frame and an icon on top, 64 pixels square from the origin.
    auto buttonSheet = [&](const std::string& file, const std::string& tex) {
        // The frame and the icons go through the same three animations, so an icon stays in place
        // on its button while it is pressed and released.
        SheetDef& s = pack.sheet(file);
        s.add("up").frames.push_back({place(tex, 0, 0)});
        // Shrinks about the centre and sinks by two pixels: the offset 32 - 32 * 0.92 = 2.56 puts
        // the middle back at 32 across, and starting from 34 puts it at 34 down.
        s.add("down").frames.push_back({placeScaled(tex, 32 - 32 * 0.92, 34 - 32 * 0.92, 0.92, 0.92)});
        auto& a = s.add("down_to_up");
        for (int i = 1; i <= 4; ++i) {
            // The scales are 0.94, 0.96, 1 and 1: the extra 0.02 brings the third frame to full
            // size early. The sink shrinks by 1.5, 1, 0.5 and 0, so the last frame matches "up".
            double k = 0.92 + 0.08 * i / 4.0 + (i == 3 ? 0.02 : 0);
            a.frames.push_back({placeScaled(tex, 32 - 32 * k, 32 + 2 * (1 - i / 4.0) - 32 * k, k, k)});
        }
    };
    buttonSheet("Button", pack.texture("HUD/button", "HUD", 0, 0, 64, 64, [](cairo_t* cr) {
        shadedCircle(cr, LIGHT, 32, 32, 28);
        ellipse(cr, 32, 32, 28, 28);
        stroke(cr, hex(0xC9CCD6), 1.5);
    }));
    auto icon = [&](const std::string& file, DrawFn draw) {
        buttonSheet(file, pack.texture("HUD/icon_" + file, "HUD", 0, 0, 64, 64, std::move(draw)));
    };
    icon("Menu", [](cairo_t* cr) {
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, 21, 32 + i * 8);
            cairo_line_to(cr, 43, 32 + i * 8);
        }
        stroke(cr, INK, 4);
    });
    icon("Undo", [](cairo_t* cr) {
        // The arc starts at the left and runs clockwise over the top to near the bottom. The
        // arrowhead sits at its start, pointing down, so the whole reads as a turn anticlockwise.
        cairo_arc(cr, 34, 34, 11, -PI, 0.9 * PI / 2);
        stroke(cr, INK, 4.5);
        arrowGlyph(cr, 23, 30, PI / 2 + 0.2, 7, INK);
    });
    icon("Reset", [](cairo_t* cr) {
        // The arc starts 0.6 past the top, where its direction is also 0.6, hence the same angle
        // for the arrowhead there.
        cairo_arc(cr, 32, 33, 12, -PI / 2 + 0.6, 1.5 * PI - 0.1);
        stroke(cr, INK, 4.5);
        arrowGlyph(cr, 38, 22, 0.6, 7, INK);
    });
    icon("Skip", [](cairo_t* cr) {
        // The heads are 14.4 long and 12 apart, so they overlap a little and read as one sign.
        arrowGlyph(cr, 27, 32, 0, 9, INK);
        arrowGlyph(cr, 39, 32, 0, 9, INK);
    });
    icon("Drag", [](cairo_t* cr) {
        // The heads are drawn before the cross is begun, as their fill would swallow its path.
        // Their bases lie 9.4 from the centre and the arms reach 10, so no gap shows.
        for (int k = 0; k < 4; ++k)
            arrowGlyph(cr, 32 + 13 * std::cos(k * PI / 2), 32 + 13 * std::sin(k * PI / 2), k * PI / 2, 6,
                       INK);
        cairo_move_to(cr, 22, 32);
        cairo_line_to(cr, 42, 32);
        cairo_move_to(cr, 32, 22);
        cairo_line_to(cr, 32, 42);
        stroke(cr, INK, 3);
    });
    icon("Remove", [](cairo_t* cr) {
        cairo_move_to(cr, 23, 23);
        cairo_line_to(cr, 41, 41);
        cairo_move_to(cr, 41, 23);
        cairo_line_to(cr, 23, 41);
        stroke(cr, INK, 5);
    });

    // Gamepad glyphs for the prompts, about 30 by 28 from the origin.
    single(pack, "GamepadMenu", "GamepadMenu", "xbox360",
           pack.texture("HUD/pad_menu", "HUD", 0, 0, 30, 28, padView()));
    single(pack, "GamepadUndo", "GamepadUndo", "xbox360",
           pack.texture("HUD/pad_undo", "HUD", 0, 0, 30, 28, padButton("B", 0xE05A4F)));
    single(pack, "GamepadReset", "GamepadReset", "xbox360",
           pack.texture("HUD/pad_reset", "HUD", 0, 0, 30, 28, padButton("Y", 0xF0C23C)));

    // Swipe hints (touch screens): a fingertip and the stroke it makes.
    for (bool multiple : {false, true}) {
        std::string file = multiple ? "SwipeMultiple" : "SwipeOffStack";
        std::string finger = pack.texture("Tutorial/finger", "Tutorial", -10, -14, 20, 28, [](cairo_t* cr) {
            ellipse(cr, 0, 0, 8, 12);
            fillShaded(cr, hex(0xF3D3B8), 0, 0, 12);
        });
        std::string trail = pack.texture("Tutorial/" + file + "_trail", "Tutorial", -46, -30, 92, 60,
                                         [multiple](cairo_t* cr) {
                                             // These points are repeated in the finger's motion
                                             // below; move both together or the finger leaves its
                                             // line.
                                             if (multiple) {
                                                 cairo_move_to(cr, -40, 20);
                                                 cairo_line_to(cr, 20, 20);
                                                 cairo_line_to(cr, 20, -24);
                                             } else {
                                                 // The lower ball comes first, so the small one
                                                 // overlaps it and reads as resting on top.
                                                 shadedCircle(cr, hex(0xF4F7FC), -24, 6, 13);
                                                 shadedCircle(cr, hex(0xF4F7FC), -24, -12, 9);
                                                 cairo_move_to(cr, -24, -12);
                                                 cairo_line_to(cr, 34, -12);
                                             }
                                             // The dash stays set on the context, so it comes
                                             // after the balls and just before the last stroke.
                                             cairo_set_dash(cr, (const double[]){5, 5}, 2, 0);
                                             stroke(cr, hex(0xFFFFFF), 3, 0.85);
                                         });
        auto& a = pack.sheet(file).add("");
        // The stroke ends at frame 22 and the finger rests there through frame 25. In the last
        // four frames its final argument drops to 0.8, 0.6, 0.4 and 0.2.
        for (int i = 0; i < 30; ++i) {
            double t = smooth(std::min(1.0, i / 22.0));
            double fx, fy;
            if (multiple) {
                // The bend comes at t = 0.6, where both branches give (20, 20). The legs of 60 and
                // 44 pixels share the time as 0.6 to 0.4, so the pace hardly changes there; at 0.8
                // the finger is halfway up, at y = -2.
                fx = t < 0.6 ? -40 + 60 * t / 0.6 : 20;
                fy = t < 0.6 ? 20 : 20 - 44 * (t - 0.6) / 0.4;
            } else {
                fx = -24 + 58 * t;
                fy = -12;
            }
            // The finger's ellipse reaches 12 above its middle, so lowering it by 10 lays the
            // fingertip, not the middle of the finger, on the stroke.
            a.frames.push_back(
                {place(trail, 0, 0), place(finger, fx + 4, fy + 10, i < 26 ? 1 : 1 - (i - 25) / 5.0)});
        }
    }
}

} // namespace packgen
