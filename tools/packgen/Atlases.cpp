// Atlas rendering and packing: one bitmap per atlas and scale, every image with its own one-pixel ring.
#include "Atlases.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>
#include <thread>

#include "Writers.h"
#include "base/AssetNames.h"

namespace packgen {

// Turns the pack's textures into atlas bitmaps, each with a description file and manifest entries.
// parallelFor spreads an indexed job over a few threads and serves renderAll, which draws every
// texture at one scale into its own surface. shareIdentical drops textures no frame uses and folds
// equal pictures into one, changing the pack and its frames; it belongs before write, which packs
// whatever textures the pack still holds. Rendered carries a plain surface pointer, so a map of
// them has to be released with freeAll or handed on to kept_.
void parallelFor(size_t count, const std::function<void(size_t)>& body) {
    // hardware_concurrency may answer 0 when the number is not known, so the result is lifted to
    // at least one thread.
    unsigned n = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    std::exception_ptr failure;
    std::mutex m;
    for (unsigned t = 0; t < n; ++t)
        threads.emplace_back([&] {
            // The atomic increment gives each index to one thread only. A body that throws does
            // not stop the remaining indices.
            for (size_t i; (i = next++) < count;) {
                try {
                    body(i);
                } catch (...) {
                    std::lock_guard<std::mutex> lock(m);
                    // An exception leaving the thread's function would end the program, so it is
                    // stored under the lock. If several bodies throw, the last one stored is
                    // reported.
                    failure = std::current_exception();
                }
            }
        });
    // The threads use this function's locals by reference, so they must have ended before it
    // returns or throws.
    for (auto& t : threads)
        t.join();
    if (failure) std::rethrow_exception(failure);
}

namespace {

// Cuts a picture down to its visible pixels plus one clear pixel all round (so a quad's edge fades
// out cleanly), moving the origin with it: the sheets place the texture exactly where they did.
Rendered trimmed(Rendered r) {
    // Takes over the surface in `r`: it is either handed back or destroyed once its visible part
    // is copied.
    const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(r.surface));
    const int stride = cairo_image_surface_get_stride(r.surface) / 4;
    // An inside-out box: if no pixel shows, x1 stays at -1.
    int x0 = r.w, y0 = r.h, x1 = -1, y1 = -1;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            if (px[y * stride + x] >> 24) {
                // The top byte of an ARGB32 pixel is its alpha, so even the faintest pixel counts
                // as visible.
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return r; // nothing drawn (a hotspot): keep it as it is
    // The clear pixel is taken only where the picture has room for it. Visible columns 5 to 9 of
    // 20 give x0 = 4 and x1 = 10: seven columns, with the origin 4 less from the left.
    x0 = std::max(0, x0 - 1);
    y0 = std::max(0, y0 - 1);
    x1 = std::min(r.w - 1, x1 + 1);
    y1 = std::min(r.h - 1, y1 + 1);
    if (x0 == 0 && y0 == 0 && x1 == r.w - 1 && y1 == r.h - 1) return r;
    Rendered out;
    out.w = x1 - x0 + 1;
    out.h = y1 - y0 + 1;
    out.ox = r.ox - x0;
    out.oy = r.oy - y0;
    out.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.w, out.h);
    auto* dst = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(out.surface));
    const int dstStride = cairo_image_surface_get_stride(out.surface) / 4;
    for (int y = 0; y < out.h; ++y)
        std::memcpy(dst + y * dstStride, px + (y + y0) * stride + x0, static_cast<size_t>(out.w) * 4);
    // Cairo has to be told that the pixels were written past it.
    cairo_surface_mark_dirty(out.surface);
    cairo_surface_destroy(r.surface);
    return out;
}

Rendered render(const TextureDef& def, int scale) {
    Rendered r;
    // The small allowance keeps rounding noise from adding a pixel: 40.0000001 stays 40. A box of
    // no size still gets one pixel.
    r.w = std::max(1, static_cast<int>(std::ceil(def.w * scale - 1e-6)));
    r.h = std::max(1, static_cast<int>(std::ceil(def.h * scale - 1e-6)));
    // The origin in pixels from the top left corner: a box starting at -10 puts it at 20 for scale
    // 2.
    r.ox = -def.x0 * scale;
    r.oy = -def.y0 * scale;
    r.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.w, r.h);
    cairo_t* cr = cairo_create(r.surface);
    // With the scale set first, the shift is in drawing units, and the routines draw in the same
    // coordinates at any scale.
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -def.x0, -def.y0);
    def.draw(cr);
    cairo_destroy(cr);
    // Finishes pending drawing before the pixels are read directly.
    cairo_surface_flush(r.surface);
    return def.opaqueEdges ? r : trimmed(r);
}

// A quick key for finding candidates. samePixels has the last word, so a collision never merges
// different pictures. The origin goes in as 64ths of a pixel because the hash works on whole
// numbers.
uint64_t hashSurface(const Rendered& r) {
    uint64_t h = 1469598103934665603ull;
    auto mixIn = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mixIn(static_cast<uint64_t>(r.w));
    mixIn(static_cast<uint64_t>(r.h));
    mixIn(static_cast<uint64_t>(std::llround(r.ox * 64)));
    mixIn(static_cast<uint64_t>(std::llround(r.oy * 64)));
    const unsigned char* data = cairo_image_surface_get_data(r.surface);
    int stride = cairo_image_surface_get_stride(r.surface);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w * 4; ++x)
            mixIn(data[y * stride + x]);
    return h;
}

bool samePixels(const Rendered& a, const Rendered& b) {
    // The origin has to agree too: pictures with equal pixels but another origin would shift when
    // one stands in for the other.
    if (a.w != b.w || a.h != b.h || a.ox != b.ox || a.oy != b.oy) return false;
    const unsigned char* da = cairo_image_surface_get_data(a.surface);
    const unsigned char* db = cairo_image_surface_get_data(b.surface);
    // One stride serves both, as width and format are the same.
    int stride = cairo_image_surface_get_stride(a.surface);
    for (int y = 0; y < a.h; ++y)
        if (std::memcmp(da + y * stride, db + y * stride, static_cast<size_t>(a.w) * 4) != 0) return false;
    return true;
}

void freeAll(std::map<std::string, Rendered>& m) {
    for (auto& [name, r] : m)
        cairo_surface_destroy(r.surface);
    m.clear();
}

} // namespace

Atlases::Atlases(Pack& pack) : pack_(pack) {}

Atlases::~Atlases() {
    freeAll(kept_);
}

std::map<std::string, Rendered> Atlases::renderAll(int scale) {
    std::vector<const TextureDef*> defs;
    for (auto& [name, def] : pack_.textures())
        defs.push_back(&def);
    // Sized beforehand, so each thread writes only its own slot and needs no lock. The map is
    // filled afterwards on one thread.
    std::vector<Rendered> out(defs.size());
    parallelFor(defs.size(), [&](size_t i) { out[i] = render(*defs[i], scale); });
    std::map<std::string, Rendered> result;
    // The name in the definition must equal its key in the pack, since shareIdentical and write
    // look one up with the other.
    for (size_t i = 0; i < defs.size(); ++i)
        result[defs[i]->name] = out[i];
    return result;
}

void Atlases::shareIdentical() {
    std::set<std::string> used;
    for (auto& sheet : pack_.sheets())
        for (auto& anim : sheet->animations)
            for (auto& frame : anim.frames)
                for (auto& e : frame) {
                    // An unknown name stops the run here, before anything is erased.
                    if (!pack_.hasTexture(e.texture))
                        throw std::runtime_error("sheet " + sheet->file +
                                                 " names a texture never drawn: " + e.texture);
                    used.insert(e.texture);
                }
    // erase returns the next iterator, which keeps the loop valid. Dropping unused textures first
    // also saves rendering them.
    for (auto it = pack_.textures().begin(); it != pack_.textures().end();)
        it = used.count(it->first) ? std::next(it) : pack_.textures().erase(it);

    // Pictures are compared at MAX_SCALE alone, and the outcome holds for whatever scale is
    // written later.
    auto rendered = renderAll(AssetNames::MAX_SCALE);
    std::map<std::pair<std::string, uint64_t>, std::vector<std::string>> byHash;
    std::map<std::string, std::string> alias;
    for (auto& [name, r] : rendered) {
        const std::string& atlas = pack_.textures().at(name).atlas;
        // The atlas is part of the key, so equal pictures in different atlases both stay.
        auto& bucket = byHash[{atlas, hashSurface(r)}];
        std::string same;
        for (const auto& other : bucket)
            if (samePixels(r, rendered.at(other))) same = other;
        // Only pictures without a match enter the bucket, so an alias points at a name that stays,
        // never at another alias, and one lookup per element is enough.
        if (same.empty())
            bucket.push_back(name);
        else
            alias[name] = same;
    }
    freeAll(rendered);
    for (auto& sheet : pack_.sheets())
        for (auto& anim : sheet->animations)
            for (auto& frame : anim.frames)
                for (auto& e : frame)
                    if (auto a = alias.find(e.texture); a != alias.end()) e.texture = a->second;
    for (auto& [name, target] : alias)
        pack_.textures().erase(name);
}

// Returns the size of the bitmaps at four bytes a pixel, not that of the PNG files.
uint64_t Atlases::write(const std::string& outDir, int scale, std::map<std::string, std::string>& manifest,
                        bool keep) {
    auto rendered = renderAll(scale);
    uint64_t bytes = 0;
    for (const auto& atlas : AssetNames::atlases()) {
        std::vector<std::string> names;
        for (auto& [name, def] : pack_.textures())
            if (def.atlas == atlas) names.push_back(name);
        if (names.empty()) throw std::runtime_error("atlas " + atlas + " holds no texture");
        // A stable sort leaves images of equal height in their given order, so the layout is
        // repeatable.
        std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
            return rendered.at(a).h > rendered.at(b).h;
        });
        // Each image takes its size plus its ring plus one spare pixel, so no two rings touch. Images go
        // tallest first onto a skyline, each where its top edge ends lowest; of the widths tried (steps
        // of 64 pixels round the square that would hold them) the smallest bitmap wins.
        int widest = 0;
        uint64_t area = 0;
        for (const auto& n : names) {
            const auto& r = rendered.at(n);
            // An image 10 wide takes 13 columns: the ring at 0 and 11, the image from 1 to 10 and
            // the spare one at 12.
            widest = std::max(widest, r.w + 3);
            area += static_cast<uint64_t>(r.w + 3) * (r.h + 3);
        }
        struct Spot {
            int x, y;
        };
        auto shelve = [&](int width, std::vector<Spot>& spots) {
            struct Segment {
                int x, y, w;
            };
            // The skyline lists, from left to right and without gaps, how far down each stretch is
            // filled.
            std::vector<Segment> sky = {{0, 0, width}};
            int bottom = 0;
            spots.clear();
            for (const auto& n : names) {
                const auto& r = rendered.at(n);
                const int w = r.w + 3, h = r.h + 3;
                size_t best = sky.size();
                int bestY = 0;
                for (size_t i = 0; i < sky.size(); ++i) {
                    // Segments are sorted by x, so those further right have even less room.
                    if (sky[i].x + w > width) break;
                    int y = 0;
                    // The image must clear every segment it spans, so the deepest one sets its
                    // top.
                    for (size_t j = i; j < sky.size() && sky[j].x < sky[i].x + w; ++j)
                        y = std::max(y, sky[j].y);
                    // The strict comparison keeps the leftmost of equally high places.
                    if (best == sky.size() || y < bestY) {
                        best = i;
                        bestY = y;
                    }
                }
                const int x = sky[best].x;
                // Spots hold the corner of the image itself, one pixel inside its ring.
                spots.push_back({x + 1, bestY + 1});
                bottom = std::max(bottom, bestY + h);
                // The new segment covers [x, x + w); what it covers of the old ones goes.
                std::vector<Segment> next;
                for (const auto& seg : sky) {
                    if (seg.x + seg.w <= x || seg.x >= x + w) {
                        next.push_back(seg);
                        continue;
                    }
                    if (seg.x < x) next.push_back({seg.x, seg.y, x - seg.x});
                    // An image taking 30 at the start of a stretch of 100 leaves the other 70 at
                    // their old depth.
                    if (seg.x + seg.w > x + w) next.push_back({x + w, seg.y, seg.x + seg.w - x - w});
                }
                // Any space left above the image, where it spans shallower stretches, is given up:
                // only the new bottom is remembered.
                next.push_back({x, bestY + h, w});
                std::sort(next.begin(), next.end(),
                          [](const Segment& l, const Segment& m) { return l.x < m.x; });
                sky.clear();
                // Joining neighbours of equal depth keeps the list short.
                for (const auto& seg : next)
                    if (!sky.empty() && sky.back().y == seg.y)
                        sky.back().w += seg.w;
                    else
                        sky.push_back(seg);
            }
            // Rounds the height up to a multiple of 4: 13 becomes 16, and 16 stays.
            return (bottom + 3) / 4 * 4;
        };
        std::vector<Spot> spots, trial;
        int width = 0, height = 0;
        const int side = static_cast<int>(std::sqrt(static_cast<double>(area)));
        // Starting no narrower than the widest image gives the first segment room for each one.
        // For an area of 40000 the side is 200, and narrow images are tried at widths from 64 to
        // 448.
        for (int w = std::max({64, (widest + 63) / 64 * 64, (side / 2) / 64 * 64});
             w <= std::min(4096, side * 2 + 64); w += 64) {
            int h = shelve(w, trial);
            if (h > 4096) continue;
            // Of two bitmaps with equal area, the squarer wins.
            if (width == 0 || static_cast<int64_t>(w) * h < static_cast<int64_t>(width) * height ||
                (static_cast<int64_t>(w) * h == static_cast<int64_t>(width) * height &&
                 std::abs(w - h) < std::abs(width - height))) {
                width = w;
                height = h;
                // Copied, because the next width overwrites `trial`.
                spots = trial;
            }
        }
        if (width == 0) {
            width = 4096;
            height = shelve(width, spots);
        }
        if (width > 4096 || height > 4096)
            throw std::runtime_error("atlas " + atlas + " at scale " + std::to_string(scale) + " is " +
                                     std::to_string(width) + "x" + std::to_string(height));
        // A new cairo surface starts transparent, so the space between images needs no clearing.
        cairo_surface_t* bitmap = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        auto* dst = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(bitmap));
        int dstStride = cairo_image_surface_get_stride(bitmap) / 4;
        std::vector<AtlasEntry> entries;
        for (size_t i = 0; i < names.size(); ++i) {
            const auto& r = rendered.at(names[i]);
            auto* src = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(r.surface));
            int srcStride = cairo_image_surface_get_stride(r.surface) / 4;
            // The ring repeats the image's edge pixels, so filtering at a quad's edge never blends in
            // a neighbour or a seam.
            for (int yy = -1; yy <= r.h; ++yy)
                for (int xx = -1; xx <= r.w; ++xx) {
                    int sx = std::clamp(xx, 0, r.w - 1), sy = std::clamp(yy, 0, r.h - 1);
                    dst[(spots[i].y + yy) * dstStride + spots[i].x + xx] = src[sy * srcStride + sx];
                }
            // Position and size are the image's own, without the ring; the origin is counted from
            // the ring's corner, hence the added pixel.
            entries.push_back({names[i], spots[i].x, spots[i].y, r.w, r.h, r.ox + 1, r.oy + 1});
        }
        cairo_surface_mark_dirty(bitmap);
        std::string base = atlas + "@" + std::to_string(scale) + "x";
        std::string png = outDir + "/atlases/" + base + ".png";
        if (cairo_surface_write_to_png(bitmap, png.c_str()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot write " + png);
        cairo_surface_destroy(bitmap);
        writeAtlasFile(outDir + "/atlases/" + base + ".atlas", base + ".png", width, height, entries);
        manifest[AssetNames::atlasId(atlas, scale)] = "atlases/" + base + ".atlas";
        manifest["atlases/" + base + ".png"] = "atlases/" + base + ".png";
        bytes += static_cast<uint64_t>(width) * height * 4;
    }
    // kept_ takes over the surfaces, so those of an earlier call are freed first and the new ones
    // live until the next such call or the destructor.
    if (keep) {
        freeAll(kept_);
        kept_ = std::move(rendered);
        keptScale_ = scale;
    } else {
        freeAll(rendered);
    }
    return bytes;
}

} // namespace packgen
