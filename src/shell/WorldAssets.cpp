// Loading the garden's atlases and sprite sheets.
#include "shell/WorldAssets.h"

#include "base/AssetNames.h"
#include "render/Atlases.h"
#include "render/Spritesheets.h"

// Reads the atlases first and then each world sheet in turn, starting from one fixed list of
// names.
const std::vector<std::string>& WorldAssets::atlases() {
    static const std::vector<std::string> names = {"Floor", "Obstacles", "Player", "Shared", "Snowball"};
    return names;
}

void WorldAssets::load() {
    load({});
}

void WorldAssets::load(const std::vector<std::string>& moreAtlases) {
    std::vector<std::string> names = atlases();
    // Appends to a copy, so the shared static list stays unchanged and a later load does not
    // inherit these extras.
    names.insert(names.end(), moreAtlases.begin(), moreAtlases.end());
    Atlases::load(names);
    for (const auto& sheet : AssetNames::worldSheets())
        Spritesheets::load(sheet.file, sheet.hotspots, sheet.elementScale);
}
