// Writes the pack's sprite-sheet and atlas files with the game's own file classes, so the files are
// exactly what the game's readers take.
#include "Writers.h"

#include <fstream>
#include <stdexcept>

#include "render/AtlasFile.h"
#include "render/SpritesheetFile.h"

namespace packgen {

namespace {

// A failed open leaves the stream in a failed state and turns the write into a no-op, so the one
// check after the write covers both cases.
void save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
}

// Guards the narrowing cast, which would otherwise wrap silently: 65535 passes, while -1 and 65536
// throw with the value and its label in the message.
std::uint16_t u16(int v, const std::string& what) {
    if (v < 0 || v > 0xFFFF) throw std::runtime_error(what + " does not fit 16 bits: " + std::to_string(v));
    return static_cast<std::uint16_t>(v);
}

} // namespace

void writeSpritesheetFile(const std::string& path, const SheetDef& sheet) {
    SpritesheetFile file;
    file.name = sheet.name;
    for (const auto& anim : sheet.animations) {
        SpritesheetFile::Animation a;
        a.name = anim.name;
        for (size_t i = 0; i < anim.frames.size(); ++i) {
            SpritesheetFile::Frame f;
            // The index starts again at 0 in each animation and follows the order of the frames,
            // so one animation can hold at most 65536 of them.
            f.index = u16(static_cast<int>(i), "frame index");
            for (const auto& e : anim.frames[i])
                f.elements.push_back({e.texture, static_cast<float>(e.alpha), static_cast<float>(e.a),
                                      static_cast<float>(e.b), static_cast<float>(e.c),
                                      static_cast<float>(e.d), static_cast<float>(e.tx),
                                      static_cast<float>(e.ty)});
            a.frames.push_back(std::move(f));
        }
        file.animations.push_back(std::move(a));
    }
    // The file is opened only once the whole sheet is built, so a value that does not fit throws
    // before anything on disk is touched.
    save(path, file.write());
}

void writeAtlasFile(const std::string& path, const std::string& bitmapFile, int width, int height,
                    const std::vector<AtlasEntry>& entries) {
    AtlasFile file;
    file.bitmap = bitmapFile;
    file.width = u16(width, "atlas width");
    file.height = u16(height, "atlas height");
    // The rectangle must fit 16 unsigned bits, but the offsets go in as floats and may be negative
    // or fractional.
    for (const auto& e : entries)
        file.textures.push_back({e.name, u16(e.x, "x"), u16(e.y, "y"), u16(e.w, "width"), u16(e.h, "height"),
                                 static_cast<float>(e.offX), static_cast<float>(e.offY)});
    save(path, file.write());
}

} // namespace packgen
