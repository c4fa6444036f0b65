// One named font as the bubbles use it: the font file, its size, the extra space between lines,
// and the step from one laid-out line to the next.
#pragma once

#include <string>

struct FontDefinition {
    std::string filename;
    int size = 0;
    int leading = 0;
    double lineSize = 0;
};
