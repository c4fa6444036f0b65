// A one-texture atlas for window tests: "red", a 6 x 6 red square cut from an 8 x 8 bitmap, loaded,
// and baked into a freshly started renderer.
#pragma once

#include <string>

#include "platform/BitmapData.h"
#include "render/AssetBytes.h"
#include "render/AtlasBitmap.h"
#include "render/AtlasFile.h"
#include "render/Atlases.h"
#include "render/Renderer.h"

// The bitmap must outlive the atlas: the reader hands it over when the atlas is baked. Answers
// whether baking worked.
inline bool loadRedTestAtlas(const platform::BitmapData& bitmap) {
    const platform::BitmapData* source = &bitmap;
    AssetBytes::setBitmapReader(
        [source](const std::string&) { return AtlasBitmap::fromBitmapData(*source); });
    AtlasFile file;
    file.bitmap = "Red.png";
    file.width = 8;
    file.height = 8;
    file.textures = {{"red", 1, 1, 6, 6, 0, 0}};
    Atlases::reset();
    Atlases::loadFromBytes("Red", file.write(), "atlases/Red@1x.atlas");
    Renderer::reset();
    Renderer::init();
    return Atlases::bake();
}
