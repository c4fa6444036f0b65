// The atlas registry: reads atlas files at the current asset scale, keeps every atlas and every
// texture by name, and bakes read atlases into GL textures one per call on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/AtlasQueue.h"

class Atlas;
class AtlasTexture;

class Atlases {
  public:
    static inline std::unordered_map<std::string, std::shared_ptr<Atlas>> atlases;
    static inline std::unordered_map<std::string, std::shared_ptr<AtlasTexture>> textures;
    static inline AtlasQueue unbaked;
    // Goes up whenever a picture that sprites may show changes or goes (an atlas baked or disposed,
    // a sprite sheet deleted): renderers that keep their drawing between frames then draw afresh.
    static inline std::uint64_t generation = 0;

    // Reads "atlases/" + name + "@" + scale + "x.atlas".
    static void load(const std::string& name);
    // Reads several, their bitmaps decoded side by side, and registers them in the order given
    // (a later atlas takes over a texture name from an earlier one, as one load after another
    // would). A failure is that of the first failing atlas in the list.
    static void load(const std::vector<std::string>& names);
    // The same from bytes already read; fileName names the file in errors.
    static void loadFromBytes(const std::string& name, std::span<const std::uint8_t> bytes,
                              const std::string& fileName);
    static std::shared_ptr<AtlasTexture> getTexture(const std::string& name);
    // Bakes at most one queued atlas; true when it took one.
    static bool bake();
    // Removes the atlas and the texture names it still owns, then disposes it.
    static void delete_(const std::string& name);

    // Empties the registry (tests).
    static void reset();

  private:
    struct Read;
    // Reading and decoding only, safe on any thread; add() then registers on the calling thread.
    static Read read(const std::string& name, std::span<const std::uint8_t> bytes,
                     const std::string& fileName);
    static void add(const Read& read);
    static std::string fileNameOf(const std::string& name, int scale);
};
