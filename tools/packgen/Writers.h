// Writes the binary sprite-sheet and atlas files the game reads.
#pragma once

#include <string>
#include <vector>

#include "Pack.h"

namespace packgen {

struct AtlasEntry {
    std::string name;
    int x, y, w, h;    // image rectangle in the bitmap
    double offX, offY; // from the widened image's top-left corner to the sprite origin
};

void writeSpritesheetFile(const std::string& path, const SheetDef& sheet);
void writeAtlasFile(const std::string& path, const std::string& bitmapFile, int width, int height,
                    const std::vector<AtlasEntry>& entries);

} // namespace packgen
