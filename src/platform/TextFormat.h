// How a run of text looks: font file, size in pixels, colour, weight, line spacing, alignment.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Justified text is laid out as left-aligned.
enum class TextAlign { Left, Center, Right, Justify };

struct TextFormat {
    std::string font;        // path of a TrueType / OpenType file
    double size = 12;        // em size in pixels (rounded to whole pixels)
    std::uint32_t color = 0; // 0xRRGGBB
    bool bold = false;       // synthesised from the regular face
    double leading = 0;      // extra pixels between lines; may be negative
    TextAlign align = TextAlign::Left;
    double letterSpacing = 0; // extra pixels after each character but the last

    bool operator==(const TextFormat&) const = default;
};

} // namespace platform
