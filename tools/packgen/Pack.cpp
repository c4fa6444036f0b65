// Texture registry and element placement for the pack generator.
#include "Pack.h"

#include <cmath>

namespace packgen {

// The literal fills Element's fields in declaration order, with 1, 0, 0, 1 as the identity matrix,
// so reordering that struct would break all three helpers.
Element place(const std::string& texture, double x, double y, double alpha) {
    return Element{texture, alpha, 1, 0, 0, 1, x, y};
}

Element placeScaled(const std::string& texture, double x, double y, double sx, double sy, double alpha) {
    return Element{texture, alpha, sx, 0, 0, sy, x, y};
}

Element placeRotated(const std::string& texture, double x, double y, double radians, double scale,
                     double alpha) {
    // A quarter turn at scale 2 gives c near 0 and s = 2, so a, b, c, d become about 0, 2, -2, 0.
    double c = std::cos(radians) * scale, s = std::sin(radians) * scale;
    return Element{texture, alpha, c, s, -s, c, x, y};
}

const std::string& Pack::texture(const std::string& name, const std::string& atlas, double x0, double y0,
                                 double w, double h, DrawFn draw, bool opaqueEdges) {
    auto it = textures_.find(name);
    if (it == textures_.end())
        it = textures_.emplace(name, TextureDef{name, atlas, x0, y0, w, h, std::move(draw), opaqueEdges})
                 .first;
    // Returns the map's own key, which stays put as more textures are added.
    return it->first;
}

SheetDef& Pack::sheet(const std::string& file, const std::string& name) {
    // Only the file is matched; a repeat call with another name keeps the first name.
    for (auto& s : sheets_)
        if (s->file == file) return *s;
    // Held by pointer so that references already returned survive the vector's growth.
    sheets_.push_back(std::make_unique<SheetDef>());
    sheets_.back()->file = file;
    sheets_.back()->name = name;
    return *sheets_.back();
}

} // namespace packgen
