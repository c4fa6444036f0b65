// Lays out each animation as a row of frames drawn from the rendered textures, with a tile grid behind
// world sheets so motion across cells can be judged.
#include "Contact.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "base/AssetNames.h"
#include "model/HedgeVariant.h"

namespace packgen {

namespace {

// Paints preview PNGs from the surfaces that Atlases has kept. A composed garden is drawn once
// plain and once tinted for night, and each sheet gets a page with one row per animation. Both
// routes end in drawFrame, which looks textures up by name and throws if one is not among the kept
// ones, so rendering and keeping must come first. The sheet pages are made in two passes: Box
// collects the extent of each animation, then zoom and page size follow from those extents before
// anything is painted.
struct Box {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    void add(double x, double y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// Here ox and oy are output pixels where the sheet origin lands, and zoom is output pixels per
// sheet unit. With S = 2, zoom = 2, r.ox = 10 and a plain shift of tx = 5, surface pixel 30
// becomes (30 - 10) / 2 + 5 = 15 sheet units, then 30 output pixels right of ox.
void drawFrame(cairo_t* cr, const Frame& frame, const std::map<std::string, Rendered>& kept, int S, double ox,
               double oy, double zoom) {
    for (const auto& e : frame) {
        const Rendered& r = kept.at(e.texture);
        // Save and restore keep one element's transform from piling onto the next.
        cairo_save(cr);
        cairo_translate(cr, ox, oy);
        cairo_scale(cr, zoom, zoom);
        // Cairo takes the fields in the order xx, yx, xy, yy, x0, y0, so x becomes a*x + c*y + tx.
        // The extent measuring in writeContactSheets uses the same formula and must stay in step
        // with this.
        cairo_matrix_t m{e.a, e.b, e.c, e.d, e.tx, e.ty};
        cairo_transform(cr, &m);
        // The transform added last acts first on the picture, so surface pixels become sheet units
        // before the element's matrix sees them.
        cairo_scale(cr, 1.0 / S, 1.0 / S);
        cairo_set_source_surface(cr, r.surface, -r.ox, -r.oy);
        cairo_paint_with_alpha(cr, e.alpha);
        cairo_restore(cr);
    }
}

// The index wraps around, so asking for frame 5 of a four-frame animation gives frame 1. The
// result refers into the pack and is not a copy.
const Frame& frameOf(Pack& pack, const std::string& sheetFile, const std::string& anim, size_t index = 0) {
    for (auto& sheet : pack.sheets())
        if (sheet->file == sheetFile)
            for (auto& a : sheet->animations)
                if (a.name == anim) return a.frames.at(index % a.frames.size());
    throw std::runtime_error("no " + sheetFile + ":" + anim);
}

// A small piece of garden built from the sheets, drawn in the game's row order, to judge how the
// pictures sit together.
void writeScene(Pack& pack, const Atlases& atlases, const std::string& dir, bool night) {
    const int W = 16, H = 12, S = atlases.keptScale();
    // With zoom equal to S the two scalings in drawFrame cancel, so an untransformed texture is
    // painted pixel for pixel.
    const double zoom = S;
    // A cell position plus a z that orders things within a row; items that leave out the frame
    // show frame 0.
    struct Item {
        std::string sheet, anim;
        int x, y, z;
        size_t frame = 0;
    };
    std::vector<Item> items;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            bool border = x == 0 || y == 0 || x == W - 1 || y == H - 1;
            // A patch of five by five cells, so snow meets grass on all four sides.
            bool snow = !border && x >= 2 && x <= 6 && y >= 2 && y <= 6;
            // These z values lie 101 apart, one more than the 100 a row counts for, so the order
            // of floor kinds also holds between neighbouring rows. Grass in row 3 has key 502 and
            // snow in row 4 has 501, so the grass is still painted after the snow.
            items.push_back({"Floor",
                             border ? "dirt"
                             : snow ? "snow"
                                    : "grass",
                             x, y,
                             border ? 303
                             : snow ? 101
                                    : 202});
            // The hedges the game would draw on these cells, so the open entrance is judged beside them.
            if (border && !(y == H - 1 && x == 5) && !(x == W - 1 && y == 4))
                items.push_back({std::string("Hedge") + HedgeVariant::at(x, y), "still", x, y, 109});
        }
    // The next two items fill the border cells that the hedge loop leaves out, (5, H - 1) and (W -
    // 1, 4). Moving one means changing the loop's condition as well.
    items.push_back({"IronGateVertical", "closed", 5, H - 1, 100});
    items.push_back({"HedgeGapVertical", "open", W - 1, 4, 100});
    // This has the same key as the grass already in its cell, 3 * 100 + 202. It lands on top only
    // because it is pushed later and the sort is stable.
    items.push_back({"Floor", "small_to_medium_done_right", 8, 3, 202});
    // Balls stacked in one cell rely on z: the large one at 102 is painted before the medium one
    // at 104.
    items.push_back({"Snowball", "large", 8, 6, 102});
    items.push_back({"Snowball", "medium_on_large", 8, 6, 104});
    items.push_back({"Snowball", "small", 3, 3, 106});
    items.push_back({"Snowball", "medium", 5, 4, 104});
    items.push_back({"Snowball", "small_on_medium", 5, 4, 106});
    const char* heads[] = {"tophat", "bucket", "acorn", "twig", "bobble"};
    const char* bodies[] = {"scarf", "pebbles", "leaves", "bowtie", "buttons"};
    for (int i = 0; i < 5; ++i) {
        int x = 2 + i * 2, y = 9;
        // The three parts share a cell and are painted from the bottom up through z 102, 110 and
        // 111.
        items.push_back({"Snowball", "large_dizedur_a", x, y, 102});
        items.push_back({"Snowball", std::string("medium_dizedur_") + bodies[i], x, y, 110});
        items.push_back({"Snowball", std::string("small_dizedur_") + heads[i], x, y, 111});
    }
    items.push_back({"Player", "stand_down", 7, 5, 108});
    items.push_back({"Player", "sitting_right", 10, 1, 108, 3});
    // With z 112 it is painted after the hedge of its own cell, which has 109.
    items.push_back({"Butterfly", "perch_on_hedge_right", W - 1, 8, 112, 5});
    items.push_back({"Player", "walk_left", 4, 6, 108, 2});
    items.push_back({"Player", "hugging_up", 12, 10, 108, 2});
    items.push_back({"Fir", "still", 10, 6, 100});
    items.push_back({"Tree", "still", 13, 3, 100});
    items.push_back({"PottedPlantC", "still", 10, 4, 100});
    items.push_back({"PottedPlantD", "still", 11, 4, 100});
    items.push_back({"Telescope", "left", 12, 6, 100});
    items.push_back({"Statue", "still", 14, 8, 100});
    items.push_back({"GardenBenchHorizontal", "still", 9, 1, 100});
    items.push_back({"BirdBath", "still", 12, 1, 100});
    items.push_back({"GardenBenchVerticalLeft", "still", 1, 3, 100});
    items.push_back({"GardenTable", "still", 13, 9, 100});
    items.push_back({"GardenBenchVerticalRight", "still", 1, 7, 100});
    items.push_back({"WateringCan", "still", 2, 7, 100});
    items.push_back({"TopiaryArchLeft", "still", 9, 7, 109});
    items.push_back({"TopiaryArchRight", "still", 11, 7, 109});
    items.push_back(
        {"Butterfly", "perch_on_hedge_up", 4, 0, 112, 5}); // on the hedge's cell, as the game has it
    // Floors are a layer of their own under everything else; each layer is drawn in row order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        bool fa = a.sheet == "Floor", fb = b.sheet == "Floor";
        // Without this test the floor of a lower row would cover objects above it: grass in row 5
        // has key 702, a player in row 4 only 508.
        if (fa != fb) return fa;
        // Object z values run from 100 to 112, so the row decides first: row 4 ends at 512 and row
        // 5 starts at 600.
        return a.y * 100 + a.z < b.y * 100 + b.z;
    });
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(W * 48 * zoom),
                                                       static_cast<int>(H * 48 * zoom));
    cairo_t* cr = cairo_create(surf);
    // An opaque ground colour, which shows through wherever the pictures are transparent.
    cairo_set_source_rgb(cr, 0.3, 0.45, 0.3);
    cairo_paint(cr);
    for (const auto& it : items)
        drawFrame(cr, frameOf(pack, it.sheet, it.anim, it.frame), atlases.kept(), S, it.x * 48 * zoom,
                  it.y * 48 * zoom, zoom);
    if (night) {
        // The garden after dark: everything sinks into a deep blue.
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        // Multiplying scales each channel, so white turns into exactly this colour and a red of
        // 0.5 drops to 0.16. It has to come after all items to tint them too.
        cairo_set_source_rgb(cr, 0.32, 0.38, 0.62);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    std::string name = dir + "/scene-" + (night ? "night" : "day") + "@" + std::to_string(S) + "x.png";
    cairo_surface_write_to_png(surf, name.c_str());
    cairo_surface_destroy(surf);
}

} // namespace

void writeScenes(Pack& pack, const Atlases& atlases, const std::string& dir) {
    std::filesystem::create_directories(dir);
    writeScene(pack, atlases, dir, false);
    writeScene(pack, atlases, dir, true);
}

// Measures and paints one sheet at a time, so each page has its own zoom and a large sheet does
// not shrink the others.
void writeContactSheets(Pack& pack, const Atlases& atlases, const std::string& dir) {
    std::filesystem::create_directories(dir);
    const int S = atlases.keptScale();
    const auto& kept = atlases.kept();
    for (auto& sheet : pack.sheets()) {
        bool worldSheet = false;
        for (const auto& w : AssetNames::worldSheets())
            worldSheet = worldSheet || w.file == sheet->file;
        // The extent each animation's frames cover, in sheet pixels, with its own cell at least.
        std::vector<Box> boxes;
        // The first two are in sheet units and grow with zoom; spacing is in output pixels and
        // does not.
        double totalH = 0, widest = 0, spacing = 0;
        for (const auto& anim : sheet->animations) {
            Box box;
            // Including the origin keeps the red marker inside the cell and gives an animation
            // without elements a valid, empty box instead of the inverted start values.
            box.add(0, 0);
            if (worldSheet) box.add(AssetNames::TILE, AssetNames::TILE);
            for (const auto& frame : anim.frames)
                for (const auto& e : frame) {
                    const Rendered& r = kept.at(e.texture);
                    // All four corners are transformed, because a rotated or mirrored picture may
                    // have any of them outermost. With w = 40, r.ox = 10 and S = 2 the corners lie
                    // at x = -5 and 15 before the matrix.
                    for (double cx : {-r.ox, r.w - r.ox})
                        for (double cy : {-r.oy, r.h - r.oy}) {
                            double x = cx / S, y = cy / S;
                            box.add(e.a * x + e.c * y + e.tx, e.b * x + e.d * y + e.ty);
                        }
                }
            boxes.push_back(box);
            totalH += box.y1 - box.y0;
            widest = std::max(widest, (box.x1 - box.x0) * static_cast<double>(anim.frames.size()));
            // The 12 pixels per frame are the cell's padding of 8 and the gap of 4 used when
            // painting.
            spacing = std::max(spacing, 12.0 * static_cast<double>(anim.frames.size()));
        }
        // One page per sheet: one row per animation, its name in a column on the left and its frames in
        // a row beside it, each frame in a cell with the tile grid. The figures are drawn as large as a
        // page allows, up to the scale the atlases were kept at.
        // The name column is as wide as the longest name, so no label runs under the frames.
        double longestLabel = 0;
        {
            // Text can only be measured through a context, and the page cannot be created until
            // the label width is known, so a one-pixel surface stands in.
            cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
            cairo_t* cr = cairo_create(probe);
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            // Font, size and label text must match those used on the page below, or the column
            // width will not fit.
            cairo_set_font_size(cr, 16);
            for (const auto& anim : sheet->animations) {
                cairo_text_extents_t ext;
                std::string label = "\"" + anim.name + "\" (" + std::to_string(anim.frames.size()) + ")";
                cairo_text_extents(cr, label.c_str(), &ext);
                longestLabel = std::max(longestLabel, ext.x_advance);
            }
            cairo_destroy(cr);
            cairo_surface_destroy(probe);
        }
        // Pages stay within what a PNG surface holds (32767 pixels a side), gaps and labels included.
        const double rows = static_cast<double>(sheet->animations.size());
        // The smallest of three limits wins. Ten rows with a total height of 10000 allow (30000 -
        // 180) / 10000 = 2.98, so a sheet kept at scale 4 is drawn at 2.98 if its width permits.
        // The 18 per row is 8 of padding and 10 of gap, and the floor of 1.0 avoids dividing by
        // zero.
        const double zoom = std::min({static_cast<double>(S), (30000.0 - 18 * rows) / std::max(1.0, totalH),
                                      (30000.0 - longestLabel - 40 - spacing) / std::max(1.0, widest)});
        // Labels start at x = 8, which leaves about 16 pixels before the first frame.
        const int labelW = static_cast<int>(longestLabel) + 24;
        int pageH = 8, pageW = labelW + 8;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // Rounds down per row just as cellH does below, so the page height agrees with the
            // steps of rowY.
            pageH += static_cast<int>((boxes[i].y1 - boxes[i].y0) * zoom) + 8 + 10;
            pageW = std::max(pageW, labelW + 8 +
                                        static_cast<int>(sheet->animations[i].frames.size()) *
                                            (static_cast<int>((boxes[i].x1 - boxes[i].x0) * zoom) + 12));
        }
        {
            cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageW, pageH);
            cairo_t* cr = cairo_create(surf);
            cairo_set_source_rgb(cr, 0.55, 0.6, 0.66);
            cairo_paint(cr);
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, 16);
            int rowY = 4;
            for (size_t i = 0; i < boxes.size(); ++i) {
                const Animation& anim = sheet->animations[i];
                const Box& box = boxes[i];
                const int cellW = static_cast<int>((box.x1 - box.x0) * zoom) + 8;
                const int cellH = static_cast<int>((box.y1 - box.y0) * zoom) + 8;
                cairo_set_source_rgb(cr, 0.05, 0.05, 0.1);
                // Text is placed by its baseline, so it goes a little below the middle of the row
                // to look centred.
                cairo_move_to(cr, 8, rowY + cellH / 2.0 + 5);
                std::ostringstream label;
                label << '"' << anim.name << "\" (" << anim.frames.size() << ")";
                cairo_show_text(cr, label.str().c_str());
                for (size_t f = 0; f < anim.frames.size(); ++f) {
                    double cellX = labelW + static_cast<double>(f) * (cellW + 4);
                    // A clip can only shrink, so it must be undone before the next cell is
                    // painted.
                    cairo_save(cr);
                    cairo_rectangle(cr, cellX, rowY, cellW, cellH);
                    cairo_clip(cr);
                    cairo_set_source_rgb(cr, 0.72, 0.76, 0.8);
                    cairo_paint(cr);
                    // Puts the box's top left corner 4 pixels inside the cell. With cellX = 100,
                    // box.x0 = -5 and zoom = 2, ox is 114 and the box starts at 104.
                    double ox = cellX + 4 - box.x0 * zoom, oy = rowY + 4 - box.y0 * zoom;
                    if (worldSheet) {
                        cairo_set_source_rgba(cr, 0.3, 0.35, 0.45, 0.35);
                        cairo_set_line_width(cr, 1);
                        // Rounding down matters left of the origin: x0 = -10 must start at tile
                        // -1, while a bare cast would give 0 and leave that part without a grid.
                        for (int gx = static_cast<int>(std::floor(box.x0 / 48)); gx <= box.x1 / 48; ++gx)
                            for (int gy = static_cast<int>(std::floor(box.y0 / 48)); gy <= box.y1 / 48; ++gy)
                                cairo_rectangle(cr, ox + gx * 48 * zoom + 0.5, oy + gy * 48 * zoom + 0.5,
                                                48 * zoom, 48 * zoom);
                        // One stroke for the whole grid keeps edges shared by two tiles from being
                        // blended twice and turning darker.
                        cairo_stroke(cr);
                    }
                    drawFrame(cr, anim.frames[f], kept, S, ox, oy, zoom);
                    cairo_set_source_rgb(cr, 0.9, 0.2, 0.2);
                    cairo_rectangle(cr, ox - 1.5, oy - 1.5, 3, 3); // the sheet origin
                    cairo_fill(cr);
                    cairo_restore(cr);
                }
                // The same step that pageH was summed from; change both together.
                rowY += cellH + 10;
            }
            cairo_destroy(cr);
            std::ostringstream name;
            name << dir << "/" << sheet->file << ".png";
            cairo_surface_write_to_png(surf, name.str().c_str());
            cairo_surface_destroy(surf);
        }
    }
}

} // namespace packgen
