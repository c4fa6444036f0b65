// Little-endian writers for the sprite-sheet and atlas files (version 2).
#include "Writers.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace packgen {

namespace {

class Out {
  public:
    void u8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    void u16(unsigned v) {
        if (v > 0xFFFF) throw std::runtime_error("value does not fit 16 bits: " + std::to_string(v));
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void f32(double v) {
        float f = static_cast<float>(v);
        uint32_t u;
        std::memcpy(&u, &f, 4);
        for (int i = 0; i < 4; ++i)
            u8((u >> (8 * i)) & 0xFF);
    }
    void str(const std::string& s) {
        u16(static_cast<unsigned>(s.size()));
        bytes.append(s);
    }
    void save(const std::string& path) const {
        std::ofstream f(path, std::ios::binary);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f) throw std::runtime_error("cannot write " + path);
    }
    std::string bytes;
};

} // namespace

void writeSpritesheetFile(const std::string& path, const SheetDef& sheet) {
    Out o;
    o.u8(2);
    o.str(sheet.name);
    o.u16(static_cast<unsigned>(sheet.animations.size()));
    for (const auto& anim : sheet.animations) {
        o.str(anim.name);
        o.u16(static_cast<unsigned>(anim.frames.size()));
        for (size_t i = 0; i < anim.frames.size(); ++i) {
            o.u16(static_cast<unsigned>(i));
            o.u16(static_cast<unsigned>(anim.frames[i].size()));
            for (const auto& e : anim.frames[i]) {
                o.str(e.texture);
                for (double v : {e.alpha, e.a, e.b, e.c, e.d, e.tx, e.ty})
                    o.f32(v);
            }
        }
    }
    o.save(path);
}

void writeAtlasFile(const std::string& path, const std::string& bitmapFile, int width, int height,
                    const std::vector<AtlasEntry>& entries) {
    Out o;
    o.u8(2);
    o.str(bitmapFile);
    o.u16(static_cast<unsigned>(width));
    o.u16(static_cast<unsigned>(height));
    o.u16(static_cast<unsigned>(entries.size()));
    for (const auto& e : entries) {
        o.str(e.name);
        for (int v : {e.x, e.y, e.w, e.h})
            o.u16(static_cast<unsigned>(v));
        o.f32(e.offX);
        o.f32(e.offY);
    }
    o.save(path);
}

} // namespace packgen
