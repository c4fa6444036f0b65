// A saved game with every room complete, left in the last room on the tile before the final gate:
// where the tests of the ending start.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

inline std::string finishedGarden() {
    nlohmann::json levels = nlohmann::json::object();
    for (int i = 0; i < 28; ++i)
        levels[std::to_string(i)] = {{"completed", true}};
    levels["27"]["entities"] = {{"1", {{"type", "player"}, {"x", 6}, {"y", 6}}}};
    return nlohmann::json{{"version", 6},
                          {"hugged", nlohmann::json::array()},
                          {"hasPlayed", true},
                          {"level", 27},
                          {"levels", levels}}
        .dump();
}
