// Where a sound file's loaded sound came from; for a disk file, the modification time and size it had,
// so a later check can tell whether it changed.
#pragma once

#include <cstdint>
#include <filesystem>

namespace audio {

struct CacheType {
    enum class Kind { None, FromAssetLibrary, FromFileSystem };

    Kind kind = Kind::None;
    std::filesystem::file_time_type time{};
    std::int64_t size = 0;

    static CacheType None() { return {}; }
    static CacheType FromAssetLibrary() { return {Kind::FromAssetLibrary, {}, 0}; }
    static CacheType FromFileSystem(std::filesystem::file_time_type time, std::int64_t size) {
        return {Kind::FromFileSystem, time, size};
    }
    bool operator==(const CacheType&) const = default;
};

} // namespace audio
