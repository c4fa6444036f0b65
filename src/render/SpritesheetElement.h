// One textured quad of a sprite-sheet frame, its four corners already transformed at load time in
// the order right-bottom, left-bottom, right-top, left-top.
#pragma once

#include <array>
#include <memory>

class AtlasTexture;

class SpritesheetElement {
  public:
    SpritesheetElement(const std::array<double, 8>& vertices_, std::shared_ptr<AtlasTexture> texture_,
                       double alpha_)
        : alpha(alpha_), texture(std::move(texture_)), vertices(vertices_) {}

    double alpha;
    std::shared_ptr<AtlasTexture> texture;
    std::array<double, 8> vertices;
};
