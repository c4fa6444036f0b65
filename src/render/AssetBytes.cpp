// The asset sources of the sprite readers.
#include "render/AssetBytes.h"

#include "platform/BitmapData.h"
#include "platform/Error.h"
#include "render/AtlasBitmap.h"

namespace {

std::vector<std::uint8_t> platformBytes(const std::string& id) {
    throw platform::Error("Asset not found: " + id);
}

// The image file is read like any other asset and decoded here, on the calling (loading) thread.
std::shared_ptr<AtlasBitmap> platformBitmap(const std::string& id) {
    auto bytes = AssetBytes::read(id);
    return AtlasBitmap::fromBitmapData(platform::BitmapData::decodePNG(bytes));
}

AssetBytes::BytesReader& bytesReader() {
    static AssetBytes::BytesReader r = platformBytes;
    return r;
}

AssetBytes::BitmapReader& bitmapReader() {
    static AssetBytes::BitmapReader r = platformBitmap;
    return r;
}

} // namespace

std::vector<std::uint8_t> AssetBytes::read(const std::string& id) {
    return bytesReader()(id);
}

std::shared_ptr<AtlasBitmap> AssetBytes::readBitmap(const std::string& id) {
    return bitmapReader()(id);
}

void AssetBytes::setReader(BytesReader reader) {
    bytesReader() = reader ? std::move(reader) : platformBytes;
}

void AssetBytes::setBitmapReader(BitmapReader reader) {
    bitmapReader() = reader ? std::move(reader) : platformBitmap;
}
