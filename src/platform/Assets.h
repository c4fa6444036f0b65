// The asset pack by id: the folder `assets` beside the executable (TARNWICK_ASSETS overrides it)
// holds manifest.json, {"version": 1, "assets": {"<id>": "<path under the root>"}}. Thread-safe:
// the loader threads read sprite sheets, atlases and sounds through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/BitmapData.h"

namespace platform {

class Assets {
  public:
    // The asset root folder.
    static std::string root();
    // Uses another root (tests); an empty string goes back to the default. Drops the manifest.
    static void setRoot(const std::string& root);

    static bool exists(const std::string& id);
    // Absolute path of the asset's file. Every getter throws platform::Error
    // "Asset does not exist: <id>" for an id the manifest does not list, and names the file when
    // it cannot be read.
    static std::string getPath(const std::string& id);
    static std::string getText(const std::string& id);
    static std::vector<std::uint8_t> getBytes(const std::string& id);
    static BitmapData getBitmapData(const std::string& id);
    // The font file's path, for TextFormat.
    static std::string getFont(const std::string& id);
    // Every id in the manifest, sorted.
    static std::vector<std::string> list();
};

} // namespace platform
