// The atlas file as plain data: the bitmap it names and the images cut from it. The reader feeds
// the atlas registry; the writer is used by the asset pack generator.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class AtlasFile {
  public:
    static constexpr std::uint8_t VERSION = 2;

    // One image of the bitmap at (x, y) of size width x height, in pixels of the file's asset
    // scale. The quad and texture coordinates take in one more pixel on every side, so a
    // generator leaves x, y >= 1 and a ring of extruded pixels. The offsets place the sprite's
    // origin from the widened image's top-left corner.
    struct Texture {
        std::string name;
        std::uint16_t x = 0, y = 0, width = 0, height = 0;
        float offsetX = 0, offsetY = 0;
    };

    std::string bitmap; // file name inside the asset folder "atlases/"
    std::uint16_t width = 0, height = 0;
    std::vector<Texture> textures;

    // Reads a whole file; errors name fileName. A wrong version byte gives "Unsupported atlas
    // version: N"; a file that ends early, or a bitmap of zero width or height (every texture
    // coordinate is divided by them), is rejected.
    static AtlasFile read(std::span<const std::uint8_t> bytes, const std::string& fileName);

    std::vector<std::uint8_t> write() const;
};
