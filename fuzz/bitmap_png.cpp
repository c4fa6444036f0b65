// Feeds arbitrary bytes to the image decoder (atlas pictures come from files on disk): it must
// either decode or throw platform::Error, and a decoded bitmap must survive a PNG round trip.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/BitmapData.h"
#include "platform/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        platform::BitmapData bmp = platform::BitmapData::decodePNG(std::span<const std::uint8_t>(data, size));
        if (!bmp.empty() && static_cast<std::size_t>(bmp.width()) * bmp.height() <= 1 << 20) {
            platform::BitmapData again = platform::BitmapData::decodePNG(bmp.encodePNG());
            if (again.width() != bmp.width() || again.height() != bmp.height()) __builtin_trap();
        }
    } catch (const platform::Error&) {
    }
    return 0;
}
