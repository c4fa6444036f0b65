// Feeds arbitrary text to the asset-size reader: it either fills the maps or raises a clear error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/EntityType.h"
#include "platform/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EntityType::reset();
    try {
        EntityType::loadAssetSizes(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const platform::Error&) {
    }
    // Left as it was found: every input then frees what it allocates, so libFuzzer does not rerun
    // it under its leak check.
    EntityType::reset();
    return 0;
}
