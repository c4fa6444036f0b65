// Renders every used texture at each asset scale, shares identical images, packs them into one bitmap
// per atlas and writes the bitmaps and atlas files.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Pack.h"

namespace packgen {

struct Rendered {
    cairo_surface_t* surface = nullptr; // premultiplied ARGB
    int w = 0, h = 0;
    double ox = 0, oy = 0; // where the texture's origin lies inside the surface, in pixels
};

class Atlases {
  public:
    explicit Atlases(Pack& pack);
    ~Atlases();

    // Drops unused textures and makes textures whose pictures are the same at the largest scale share
    // one name, in the sheets as well.
    void shareIdentical();

    // Writes "atlases/NAME@Sx.atlas" and its PNG for every atlas; returns bitmap bytes (4 per pixel).
    uint64_t write(const std::string& outDir, int scale, std::map<std::string, std::string>& manifest,
                   bool keep);

    const std::map<std::string, Rendered>& kept() const { return kept_; }
    int keptScale() const { return keptScale_; }
    size_t textureCount() const { return pack_.textures().size(); }

  private:
    std::map<std::string, Rendered> renderAll(int scale);
    Pack& pack_;
    std::map<std::string, Rendered> kept_;
    int keptScale_ = 0;
};

void parallelFor(size_t count, const std::function<void(size_t)>& body);

} // namespace packgen
