// Readers for the pack check: plain, strict and independent of the generator's writers, so a writer
// fault shows up as a failed read here.
#include "PackFiles.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace packcheck {

namespace fs = std::filesystem;

// The environment variable wins whenever it is set, even if empty; otherwise the assets folder of
// the build directory is used.
fs::path packRoot() {
    if (const char* env = std::getenv("TARNWICK_ASSETS")) return env;
    return fs::path(TARNWICK_BINARY_DIR) / "assets";
}

// Binary mode keeps every byte as stored, which the sheet, atlas and PNG readers depend on. An
// empty file gives an empty string, not an error.
std::string readText(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    if (!f) throw std::runtime_error("cannot open " + p.string());
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Empty pieces are kept: "a,,b" split at "," gives "a", "" and "b", and an empty input gives one
// empty piece. The separator must not be empty, or the search would never advance.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + sep.size())
        out.push_back(s.substr(start, at - start));
    out.push_back(s.substr(start));
    return out;
}

// Maps each asset id to its path relative to packRoot(). A missing key or a path that is not a
// string throws from the JSON library.
std::map<std::string, std::string> manifest() {
    auto j = nlohmann::json::parse(readText(packRoot() / "manifest.json"));
    if (j.at("version") != 1) throw std::runtime_error("manifest version");
    std::map<std::string, std::string> out;
    for (auto& [id, path] : j.at("assets").items())
        out[id] = path.get<std::string>();
    return out;
}

namespace {

// A cursor over the whole file in memory. Reads check the remaining length before touching bytes
// and then move p_ past them, so p_ never exceeds the size and the order of calls is the file
// format.
class In {
  public:
    explicit In(std::string bytes) : b_(std::move(bytes)) {}
    uint8_t u8() {
        need(1);
        return static_cast<uint8_t>(b_[p_++]);
    }
    unsigned u16() {
        // The low byte is read in its own statement because the operands of | have no fixed
        // evaluation order. Bytes 0x34, 0x12 give 0x1234.
        unsigned lo = u8();
        return lo | (static_cast<unsigned>(u8()) << 8);
    }
    float f32() {
        need(4);
        uint32_t u = 0;
        // Low byte first on any host; bytes 00 00 80 3F give 1.0. The inner cast stops a negative
        // char from spreading its sign into the higher bits.
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(static_cast<uint8_t>(b_[p_ + i])) << (8 * i);
        p_ += 4;
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    // The text has a 16-bit length in front and no terminator, so it holds at most 65535 bytes and
    // may be empty.
    std::string str() {
        unsigned n = u16();
        need(n);
        std::string s = b_.substr(p_, n);
        p_ += n;
        return s;
    }
    bool atEnd() const { return p_ == b_.size(); }

  private:
    void need(size_t n) {
        if (p_ + n > b_.size()) throw std::runtime_error("file ends early");
    }
    std::string b_;
    size_t p_ = 0;
};

} // namespace

// Reads animations, their frames and each frame's elements in nested counted runs. A wrong count
// shifts everything after it, which the checks on length, index and leftover bytes are there to
// catch.
SheetFile readSheet(const fs::path& p) {
    In in(readText(p));
    if (in.u8() != 2) throw std::runtime_error("sheet version");
    SheetFile s;
    s.name = in.str();
    unsigned anims = in.u16();
    for (unsigned a = 0; a < anims; ++a) {
        std::string name = in.str();
        unsigned frames = in.u16();
        // Sized up front because frames carry their own index and may come in any order. If an
        // index repeats, the later frame replaces the earlier and some other slot stays empty.
        std::vector<std::vector<SheetElement>> list(frames);
        for (unsigned f = 0; f < frames; ++f) {
            unsigned index = in.u16();
            if (index >= frames) throw std::runtime_error("frame index out of range in " + name);
            unsigned count = in.u16();
            std::vector<SheetElement> els;
            for (unsigned e = 0; e < count; ++e) {
                SheetElement el;
                el.texture = in.str();
                el.alpha = in.f32();
                el.a = in.f32();
                el.b = in.f32();
                el.c = in.f32();
                el.d = in.f32();
                el.tx = in.f32();
                el.ty = in.f32();
                els.push_back(el);
            }
            list[index] = els;
        }
        s.animations.push_back({name, list});
    }
    if (!in.atEnd()) throw std::runtime_error("bytes after the last record");
    return s;
}

// After its name each texture record takes 16 bytes: four 16-bit numbers for the rectangle, then
// two floats for the offset.
AtlasFile readAtlas(const fs::path& p) {
    In in(readText(p));
    if (in.u8() != 2) throw std::runtime_error("atlas version");
    AtlasFile a;
    a.bitmap = in.str();
    a.width = static_cast<int>(in.u16());
    a.height = static_cast<int>(in.u16());
    unsigned n = in.u16();
    for (unsigned i = 0; i < n; ++i) {
        AtlasTextureRecord t;
        t.name = in.str();
        t.x = static_cast<int>(in.u16());
        t.y = static_cast<int>(in.u16());
        t.w = static_cast<int>(in.u16());
        t.h = static_cast<int>(in.u16());
        t.offX = in.f32();
        t.offY = in.f32();
        a.textures.push_back(t);
    }
    if (!in.atEnd()) throw std::runtime_error("bytes after the last record");
    return a;
}

// Width and height are the first fields of a PNG's header chunk, at bytes 16 and 20, so 24 bytes
// are enough and no pixels are decoded.
std::pair<int, int> pngSize(const fs::path& p) {
    std::string head = readText(p).substr(0, 24);
    if (head.size() < 24 || head.compare(1, 3, "PNG") != 0)
        throw std::runtime_error("not a PNG: " + p.string());
    // PNG stores numbers high byte first, unlike the pack's own files: 00 00 02 00 gives 512.
    auto be = [&](size_t at) {
        return (static_cast<uint8_t>(head[at]) << 24) | (static_cast<uint8_t>(head[at + 1]) << 16) |
               (static_cast<uint8_t>(head[at + 2]) << 8) | static_cast<uint8_t>(head[at + 3]);
    };
    return {be(16), be(20)};
}

} // namespace packcheck
