// Lays out and renders text with SDL_ttf: word wrap at a width or none, explicit newlines,
// alignment, leading. Returns a premultiplied bitmap plus the measurements a text field needs
// (text width and height, lines and their widths). Fonts stay open, one per (file, size, bold).
// Every function may be called from any thread (one lock guards the font library).
#pragma once

#include <string>
#include <vector>

#include "platform/BitmapData.h"
#include "platform/TextFormat.h"

namespace platform {

struct TextLayout {
    double textWidth = 0;  // widest line
    double textHeight = 0; // all lines, with leading between them (0 for no text)
    double lineHeight = 0; // font height plus leading: the distance between line tops
    double ascent = 0;     // baseline below the top of a line
    std::vector<std::string> lines;
    std::vector<double> lineWidths;
    std::vector<double> lineX; // where each line starts after alignment
    BitmapData bitmap;         // empty unless rendered
    int lineCount() const { return static_cast<int>(lines.size()); }
};

class TextRenderer {
  public:
    // Breaks text into lines: at every "\n" ("\r\n" and "\r" count as one), and, when wordWrap
    // is set and boxWidth > 0, between words so no line is wider than boxWidth (a word longer
    // than that is broken between characters). Lines are aligned within boxWidth, or within the
    // widest line when boxWidth <= 0. Empty text has no lines. Throws platform::Error when the
    // font cannot be opened.
    static TextLayout layout(const std::string& utf8, const TextFormat& format, double boxWidth = 0,
                             bool wordWrap = false);
    // The same, plus the bitmap: the text in format.color on transparent pixels, as wide as the
    // box or the widest line (whichever is wider) and as tall as the text, whole pixels.
    static TextLayout render(const std::string& utf8, const TextFormat& format, double boxWidth = 0,
                             bool wordWrap = false);
    // Closes every cached font (tests; the end of the program).
    static void closeFonts();
};

} // namespace platform
