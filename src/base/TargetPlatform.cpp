// Names of the target platforms, in index order.
#include "base/TargetPlatform.h"

#include <array>

#include "platform/Error.h"

namespace TargetPlatforms {
namespace {
// Converts platforms to and from text by position, so the order must match the enumerators: "iOS"
// at index 3 is TargetPlatform::iOS.
constexpr std::array<const char*, 6> kNames = {"Web", "Dev", "PC", "iOS", "Android", "Blackberry"};
}

std::string toString(TargetPlatform platform) {
    // at() throws std::out_of_range for a value cast from outside 0 to 5.
    return kNames.at(static_cast<size_t>(platform));
}

int indexOf(const std::string& text) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (text == kNames[i]) return static_cast<int>(i);
    }
    return -1;
}

TargetPlatform fromString(const std::string& text) {
    int index = indexOf(text);
    if (index < 0) throw platform::Error("No such target platform: " + text);
    return static_cast<TargetPlatform>(index);
}

} // namespace TargetPlatforms
