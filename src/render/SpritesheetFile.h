// The sprite-sheet file as plain data: what the reader takes out of a ".spritesheet" file and what
// the writer (used by the asset pack generator) puts into one. Nothing here looks up textures.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class SpritesheetFile {
  public:
    static constexpr std::uint8_t VERSION = 2;

    // One textured quad: the texture's rectangle mapped by (a, b, c, d, tx, ty), stated in pixels
    // at asset scale 1. Alpha exactly 0 marks an element the loader skips.
    struct Element {
        std::string texture;
        float alpha = 1;
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    };
    struct Frame {
        std::uint16_t index = 0; // position in its animation, below the animation's frame count
        std::vector<Element> elements;
    };
    // The frame count stored in the file is frames.size().
    struct Animation {
        std::string name;
        std::vector<Frame> frames;
    };

    std::string name;
    std::vector<Animation> animations;

    // Reads a whole file. fileName names the file in every error: a wrong version byte gives
    // "Unsupported spritesheet version: N"; a file that ends early or a frame index at or beyond its
    // animation's frame count is rejected before anything is returned.
    static SpritesheetFile read(std::span<const std::uint8_t> bytes, const std::string& fileName);

    // Writes the file; throws when a count, string or index cannot be stored or would be rejected
    // by read.
    std::vector<std::uint8_t> write() const;
};
