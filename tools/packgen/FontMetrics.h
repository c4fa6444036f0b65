// Rewrites an OpenType font's size and line metrics: the same outlines drawn smaller at a given point
// size, with the line box placed round them as the text layout that uses the font needs.
#pragma once

#include <string>

namespace packgen {

struct FontMetrics {
    int unitsPerEm; // a larger em draws every glyph smaller at the same point size
    int ascender;   // font units above the baseline in a line's box
    int descender;  // font units below it, negative
};

// Copies the font at `from` to `to` with the given metrics in its head, hhea and OS/2 tables, and
// its checksums made right again. Throws when the file is not a font with those tables.
void writeFontWithMetrics(const std::string& from, const std::string& to, const FontMetrics& metrics);

} // namespace packgen
