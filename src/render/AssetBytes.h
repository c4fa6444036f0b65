// Where the sprite-sheet and atlas readers get their files and bitmaps from: the platform's asset
// access by id, or whatever a test installs in its place.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AtlasBitmap;

class AssetBytes {
  public:
    using BytesReader = std::function<std::vector<std::uint8_t>(const std::string& id)>;
    using BitmapReader = std::function<std::shared_ptr<AtlasBitmap>(const std::string& id)>;

    // The bytes of the asset with this id; throws platform::Error when there is none.
    static std::vector<std::uint8_t> read(const std::string& id);
    // The decoded, premultiplied image of the asset with this id.
    static std::shared_ptr<AtlasBitmap> readBitmap(const std::string& id);

    // Tests swap the sources; an empty function restores the platform's.
    static void setReader(BytesReader reader);
    static void setBitmapReader(BitmapReader reader);
};
