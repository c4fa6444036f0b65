// Where a sound file was found: nowhere, in the packaged asset library, or on disk.
#pragma once

#include <string>

namespace audio {

struct FilePath {
    enum class Kind { Missing, InAssetLibrary, OnFileSystem };

    Kind kind = Kind::Missing;
    std::string value; // the asset id or the path

    static FilePath Missing() { return {}; }
    static FilePath InAssetLibrary(std::string id) { return {Kind::InAssetLibrary, std::move(id)}; }
    static FilePath OnFileSystem(std::string path) { return {Kind::OnFileSystem, std::move(path)}; }
    bool operator==(const FilePath&) const = default;
};

} // namespace audio
