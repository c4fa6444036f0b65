// The font of a bubble's text: the font file's asset id and the metrics used with it.
#pragma once

#include <string>

struct BubbleFont {
    std::string filename; // asset id, e.g. "fonts/Mathlete-Skinny.otf"
    int size = 48;        // points
    int leading = 0;      // extra space between lines, may be negative
    double lineSize = 20; // vertical step per line when a bubble places its text
};
