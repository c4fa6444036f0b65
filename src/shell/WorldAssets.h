// The atlases and sprite sheets the garden draws with, loaded at the sheets' current scale. Start-up
// loads them on its sprites thread; tools and tests that run a headless garden load them the same way.
#pragma once

#include <string>
#include <vector>

class WorldAssets {
  public:
    WorldAssets() = delete;

    // The garden's atlases, in load order.
    static const std::vector<std::string>& atlases();
    // Loads those atlases, then every world sheet with its hotspots and element scale.
    static void load();
    // The same, reading more atlases side by side with the garden's (registered after them).
    static void load(const std::vector<std::string>& moreAtlases);
};
