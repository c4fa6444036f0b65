// Loading the garden's atlases and sprite sheets.
#include "shell/WorldAssets.h"

#include "render/Atlases.h"
#include "render/Spritesheets.h"
#include "shell/AssetNames.h"

const std::vector<std::string>& WorldAssets::atlases() {
    static const std::vector<std::string> names = {"Floor", "Obstacles", "Player", "Shared", "Snowball"};
    return names;
}

void WorldAssets::load() {
    Atlases::load(atlases());
    for (const auto& sheet : AssetNames::worldSheets())
        Spritesheets::load(sheet.file, sheet.hotspots, sheet.elementScale);
}
