// Registers a stand-in sprite sheet for every sheet an entity can ask for, each holding every
// resting animation as one empty frame, so grid and level tests can make entities without art.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/EntityType.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetAnimation.h"
#include "render/SpritesheetFrame.h"
#include "render/Spritesheets.h"

namespace stubsheets {

inline void add(const std::string& sheetName, std::vector<std::string> animations) {
    auto sheet = std::make_shared<Spritesheet>(sheetName);
    for (const auto& name : animations) {
        auto animation = std::make_shared<SpritesheetAnimation>(name, 1);
        animation->frames[0] = std::make_shared<SpritesheetFrame>(0, 0);
        sheet->frames.push_back(animation->frames[0]);
        sheet->animations[name] = animation;
        sheet->animationMap[name] = std::make_shared<Animation>(name, 0, 0);
    }
    Spritesheets::spritesheets[sheetName] = sheet;
}

// Call after the asset lists are read, so listed obstacle kinds get their sheets too.
inline void install() {
    std::vector<std::string> resting = {"grass",
                                        "snow",
                                        "dirt",
                                        "blobs",
                                        "sludge",
                                        "ice",
                                        "green",
                                        "small",
                                        "medium",
                                        "large",
                                        "open",
                                        "closed",
                                        "still",
                                        "small_on_large",
                                        "small_on_medium",
                                        "medium_on_large",
                                        "large_dizedur_a",
                                        "shown",
                                        "small_dizedur_bald",
                                        "medium_dizedur_buttons"};
    for (const auto& [type, animation] : EntityType::animations)
        resting.push_back(animation);
    for (const char* name : {"Player", "Snowball", "Void", "Floor", "HedgeA", "HedgeB", "HedgeC",
                             "HedgeGapHorizontal", "HedgeGapVertical", "IronGateVertical",
                             "SnowballPathAsset", "PlayerPathAsset", "Butterfly", "Grid"}) {
        add(name, resting);
    }
    for (const auto& [type, name] : EntityType::assetNames)
        add(name, resting);
}

} // namespace stubsheets
