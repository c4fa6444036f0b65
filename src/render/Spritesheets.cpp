// Loading sprite sheets: the file is read whole, then its records are built in file order.
#include "render/Spritesheets.h"

#include <algorithm>

#include "platform/Error.h"
#include "render/AssetBytes.h"
#include "render/AtlasTexture.h"
#include "render/Atlases.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetAnimation.h"
#include "render/SpritesheetElement.h"
#include "render/SpritesheetFile.h"
#include "render/SpritesheetFrame.h"

// Builds shared sheets, animations and frames from parsed files and keeps the sheets in a static
// registry, keyed by the name inside the file. Loading bakes each visible element's matrix into
// corner positions, so the scale must be set and the needed atlas textures registered beforehand.
// Lookups of an unknown sheet or hotspot throw rather than return null.
const platform::Matrix& SpritesheetFrame::get(const std::string& name) const {
    auto it = hotspots.find(name);
    if (it == hotspots.end()) throw platform::Error("Matrix does not exist: " + name);
    return it->second;
}

void Spritesheets::load(const std::string& name, const std::vector<std::string>& hotspots,
                        double elementScale_) {
    std::string id = "spritesheets/" + name + ".spritesheet";
    auto bytes = AssetBytes::read(id);
    loadFromBytes(bytes, id, hotspots, elementScale_);
}

void Spritesheets::loadFromBytes(std::span<const std::uint8_t> bytes, const std::string& fileName,
                                 const std::vector<std::string>& hotspots, double elementScale_) {
    // A damaged file is rejected whole, before anything is registered.
    SpritesheetFile file = SpritesheetFile::read(bytes, fileName);
    elementScale = elementScale_;
    // Only the linear part is divided by the asset scale. With elementScale 1 and scale 2, an
    // element with a = 1 puts a corner 100 units out at 50, while its translation stays as the
    // file has it.
    elementScaleOverScale = elementScale_ / static_cast<double>(scale);
    const double linear = elementScaleOverScale;
    const double translation = elementScale;

    auto sheet = std::make_shared<Spritesheet>(file.name);
    // A sheet already registered under this name is replaced in the registry; holders of the
    // earlier pointer keep that sheet.
    spritesheets[file.name] = sheet;
    for (const SpritesheetFile::Animation& fa : file.animations) {
        int count = static_cast<int>(fa.frames.size());
        auto animation = std::make_shared<SpritesheetAnimation>(fa.name, count);
        sheet->animations[fa.name] = animation;
        // The last frame is inclusive, so 5 frames give the range 0 to 4.
        auto range = std::make_shared<Animation>(fa.name, 0, count - 1);
        range->source = fileName;
        sheet->animationMap[fa.name] = range;
        for (const SpritesheetFile::Frame& ff : fa.frames) {
            auto frame = std::make_shared<SpritesheetFrame>(ff.index, static_cast<int>(ff.elements.size()));
            animation->frames[ff.index] = frame;
            // The same frame object also joins one list across all animations in file order; its
            // first entry is what a new view shows.
            sheet->frames.push_back(frame);
            for (std::size_t i = 0; i < ff.elements.size(); ++i) {
                const SpritesheetFile::Element& fe = ff.elements[i];
                double a = fe.a * linear, b = fe.b * linear, c = fe.c * linear, d = fe.d * linear;
                double tx = fe.tx * translation, ty = fe.ty * translation;
                // Skipping leaves the slot null, so later elements keep their file positions. It
                // also comes before the texture lookup, so a fully transparent element needs no
                // texture and records no hotspot.
                if (fe.alpha == 0) continue;
                auto found = Atlases::textures.find(fe.texture);
                if (found == Atlases::textures.end()) {
                    throw platform::Error("Texture does not exist: " + fe.texture);
                }
                const std::shared_ptr<AtlasTexture>& texture = found->second;
                double l = texture->xy.left(), r = texture->xy.right();
                double t = texture->xy.top(), bo = texture->xy.bottom();
                // Corners go right-bottom, left-bottom, right-top, left-top, each as x then y.
                // With an identity linear part, translation 10, 20 and a texture rectangle from 0,
                // 0 to 4, 2, they are 14, 22, then 10, 22, then 14, 20, then 10, 20.
                std::array<double, 8> v = {
                    transformX(a, c, r, bo, tx), transformY(b, d, r, bo, ty), transformX(a, c, l, bo, tx),
                    transformY(b, d, l, bo, ty), transformX(a, c, r, t, tx),  transformY(b, d, r, t, ty),
                    transformX(a, c, l, t, tx),  transformY(b, d, l, t, ty),
                };
                frame->elements[i] = std::make_unique<SpritesheetElement>(v, texture, fe.alpha);
                if (!hotspots.empty()) {
                    std::size_t slash = fe.texture.rfind('/');
                    std::string part = slash == std::string::npos ? fe.texture : fe.texture.substr(slash + 1);
                    if (std::find(hotspots.begin(), hotspots.end(), part) != hotspots.end()) {
                        // Uses the same scaled values as the corners, so attached things line up
                        // with the picture. If two elements in a frame share this name, the later
                        // one wins.
                        frame->hotspots[part] = platform::Matrix(a, b, c, d, tx, ty);
                    }
                }
            }
        }
    }
}

std::shared_ptr<Spritesheet> Spritesheets::get(const std::string& name) {
    auto it = spritesheets.find(name);
    if (it == spritesheets.end()) throw platform::Error("Spritesheet does not exist: " + name);
    return it->second;
}

void Spritesheets::delete_(const std::string& name) {
    auto it = spritesheets.find(name);
    if (it == spritesheets.end()) throw platform::Error("Spritesheet does not exist to delete: " + name);
    // Drops only the registry's reference; a view still holding the sheet keeps it alive.
    spritesheets.erase(it);
    ++Atlases::generation;
}

int Spritesheets::set_scale(int value) {
    // With the default limits, 0 becomes 1 and 7 becomes 4. Sheets already loaded keep the corners
    // computed at their old scale.
    scale = std::max(minScale, std::min(maxScale, value));
    return scale;
}

void Spritesheets::reset() {
    ++Atlases::generation;
    spritesheets.clear();
    minScale = MIN_SCALE;
    maxScale = MAX_SCALE;
    scale = 1;
    elementScale = elementScaleOverScale = 1;
}
