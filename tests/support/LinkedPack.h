// A pack made of links to the built one, for tests that change or damage a few of its files: every
// file of the built pack is linked under `under`/pack except the ones named (paths inside the pack,
// such as "data/levels.txt"), which the test writes itself.
//   const fs::path pack = testsupport::linkedPack(home, {"data/audio.json"});
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace testsupport {

// The pack the build made.
inline std::filesystem::path builtPack() {
    return std::filesystem::path(TARNWICK_BINARY_DIR) / "assets";
}

inline std::filesystem::path linkedPack(const std::filesystem::path& under,
                                        const std::set<std::string>& except = {}) {
    namespace fs = std::filesystem;
    const fs::path real = builtPack();
    const fs::path pack = under / "pack";
    fs::create_directories(pack);
    for (const auto& entry : fs::recursive_directory_iterator(real)) {
        const fs::path inside = fs::relative(entry.path(), real);
        const fs::path to = pack / inside;
        if (entry.is_directory())
            fs::create_directories(to);
        else if (!except.count(inside.generic_string()))
            fs::create_symlink(entry.path(), to);
    }
    return pack;
}

} // namespace testsupport
