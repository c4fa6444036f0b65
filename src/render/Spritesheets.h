// The sprite-sheet registry: reads sheet files, turning every element into four transformed corners
// once, and owns the asset scale that picks the atlas files.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class Spritesheet;

class Spritesheets {
  public:
    static inline std::unordered_map<std::string, std::shared_ptr<Spritesheet>> spritesheets;
    static constexpr int MIN_SCALE = 1;
    static constexpr int MAX_SCALE = 4;
    static inline double elementScale = 1;
    static inline double elementScaleOverScale = 1;
    static inline int minScale = MIN_SCALE;
    static inline int maxScale = MAX_SCALE;
    static inline int scale = 1;

    // Reads "spritesheets/" + name + ".spritesheet" and registers it under the name in the file.
    // Hotspots are recorded for elements whose texture name, after its last "/", is listed.
    static void load(const std::string& name, const std::vector<std::string>& hotspots = {},
                     double elementScale = 1);
    // The same from bytes already read; fileName names the file in errors.
    static void loadFromBytes(std::span<const std::uint8_t> bytes, const std::string& fileName,
                              const std::vector<std::string>& hotspots = {}, double elementScale = 1);
    // Throws "Spritesheet does not exist: " + name.
    static std::shared_ptr<Spritesheet> get(const std::string& name);
    // Throws "Spritesheet does not exist to delete: " + name.
    static void delete_(const std::string& name);
    // Clamps to minScale..maxScale; later loads use it.
    static int set_scale(int value);

    static double transformX(double a, double c, double x, double y, double tx) { return a * x + c * y + tx; }
    static double transformY(double b, double d, double x, double y, double ty) { return b * x + d * y + ty; }

    // Empties the registry and restores the scale limits (tests).
    static void reset();
};
