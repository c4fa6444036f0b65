// Feeds arbitrary text to the obstacle-list reader, then names every listed kind back and forth.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/EntityType.h"
#include "platform/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EntityType::reset();
    try {
        EntityType::loadObstacleList(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const platform::Error&) {
    }
    for (int32_t code : EntityType::obstacleIDs)
        EntityType::fromString(EntityType::toString(code));
    // Left as it was found: every input then frees what it allocates, so libFuzzer does not rerun
    // it under its leak check.
    EntityType::reset();
    return 0;
}
