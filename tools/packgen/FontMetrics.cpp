// The font metrics rewrite: big-endian table edits and the sfnt checksums.
#include "FontMetrics.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

namespace packgen {

namespace {

// Patches the metrics of a font held wholly in memory. The table directory is read into a map from
// tag to Table, whose members are byte positions and sizes within the file; fields are then
// overwritten in place, so no table moves or grows. Checksums are renewed last, and the output is
// opened only once all checks have passed.
struct Table {
    size_t entry, offset, length;
};

// The readers and writers do no bounds checks; the caller checks sizes first.
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}
uint16_t get16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}
// Keeps the low 16 bits, so negative values come out in two's complement: -200 is stored as FF 38.
void put16(std::vector<uint8_t>& b, size_t at, int v) {
    b[at] = static_cast<uint8_t>((v >> 8) & 0xFF);
    b[at + 1] = static_cast<uint8_t>(v & 0xFF);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The sum of the big-endian 32-bit words of a range, the last one padded with zeros.
uint32_t checksum(const std::vector<uint8_t>& b, size_t offset, size_t length) {
    // Overflow wraps modulo 2^32, as the sfnt checksum requires.
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < length ? b[offset + i + k] : 0);
        sum += word;
    }
    return sum;
}

} // namespace

void writeFontWithMetrics(const std::string& from, const std::string& to, const FontMetrics& m) {
    std::ifstream in(from, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12) throw std::runtime_error("not a font: " + from);
    const size_t count = get16(b, 4);
    if (b.size() < 12 + 16 * count) throw std::runtime_error("not a font: " + from);
    std::map<std::string, Table> tables;
    for (size_t i = 0; i < count; ++i) {
        const size_t e = 12 + 16 * i;
        // A directory entry holds tag, checksum, offset and length, four bytes each.
        Table t{e, get32(b, e + 8), get32(b, e + 12)};
        if (t.offset + t.length > b.size()) throw std::runtime_error("damaged font: " + from);
        tables[std::string(b.begin() + static_cast<long>(e), b.begin() + static_cast<long>(e) + 4)] = t;
    }
    for (const char* needed : {"head", "hhea", "OS/2"})
        if (!tables.count(needed))
            throw std::runtime_error(std::string("font without ") + needed + ": " + from);
    const Table head = tables["head"], hhea = tables["hhea"], os2 = tables["OS/2"];
    // These minimums cover each field written below; the last OS/2 write fills bytes 76 and 77.
    if (head.length < 54 || hhea.length < 36 || os2.length < 78)
        throw std::runtime_error("short tables in " + from);

    // The outlines are not rescaled, so a new value here changes the size at which glyphs appear.
    put16(b, head.offset + 18, m.unitsPerEm);
    put16(b, hhea.offset + 4, m.ascender);
    put16(b, hhea.offset + 6, m.descender);
    put16(b, hhea.offset + 8, 0); // no gap: the line box is exactly ascender to descender
    put16(b, os2.offset + 68, m.ascender);
    put16(b, os2.offset + 70, m.descender);
    put16(b, os2.offset + 72, 0);
    put16(b, os2.offset + 74, m.ascender);
    // This field counts downwards as positive, so a descender of -200 is stored as 200.
    put16(b, os2.offset + 76, -m.descender);

    // Every table's checksum, then the whole file's, which head holds as a difference from a constant
    // (counted with that field at zero).
    put32(b, head.offset + 8, 0);
    for (const auto& [tag, t] : tables)
        put32(b, t.entry + 4, checksum(b, t.offset, t.length));
    // Must follow the loop, because the sum over the file includes the directory's new checksums.
    put32(b, head.offset + 8, 0xB1B0AFBAu - checksum(b, 0, b.size()));

    std::ofstream out(to, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (!out) throw std::runtime_error("cannot write " + to);
}

} // namespace packgen
