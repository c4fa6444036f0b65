// One named image of an atlas: where it lies in the bitmap (uv, 0..1) and where its quad lies
// around the sprite's origin (xy, pixels of the asset scale). Both take in a one-pixel ring.
#pragma once

#include <memory>
#include <string>

#include "platform/geom/Rectangle.h"

class Atlas;

class AtlasTexture {
  public:
    AtlasTexture(std::string name_, std::shared_ptr<Atlas> atlas_, platform::Rectangle uv_,
                 platform::Rectangle xy_)
        : atlas(std::move(atlas_)), name(std::move(name_)), uv(uv_), xy(xy_) {}

    std::shared_ptr<Atlas> atlas;
    std::string name;
    platform::Rectangle uv;
    platform::Rectangle xy;
};
