// The asset sources of the sprite readers.
#include "render/AssetBytes.h"

#include "platform/Assets.h"
#include "platform/BitmapData.h"
#include "render/AtlasBitmap.h"

namespace {

std::vector<std::uint8_t> platformBytes(const std::string& id) {
    return platform::Assets::getBytes(id);
}

// Decoded (and premultiplied) on the calling thread: the loading thread, never the main one.
std::shared_ptr<AtlasBitmap> platformBitmap(const std::string& id) {
    return AtlasBitmap::fromBitmapData(platform::Assets::getBitmapData(id));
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
