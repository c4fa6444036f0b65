// Follows the figures across the animations the game chains one after another, with the cell moves the
// game makes between them, and checks that no hand-over makes the figure jump.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PackFiles.h"
#include "base/AssetNames.h"

using namespace packcheck;

namespace {

constexpr double TILE = 48;
constexpr double FEW_PIXELS = 8; // a walking step is about 7 pixels a frame

struct Point {
    double x, y;
};

class Figure {
  public:
    // The figure's place in a frame: the anchor element's transform applied to a point of its texture
    // (the hotspot's own position when the anchor is a hotspot).
    Figure(const std::string& sheetFile, std::string anchor, Point within)
        : anchor_(std::move(anchor)), within_(within) {
        auto ids = manifest();
        SheetFile sheet = readSheet(packRoot() / ids.at(AssetNames::sheetId(sheetFile)));
        for (auto& [name, frames] : sheet.animations)
            frames_[name] = frames;
    }
    bool has(const std::string& anim) const { return frames_.count(anim) != 0; }
    Point at(const std::string& anim, bool last) const {
        const auto& frames = frames_.at(anim);
        const auto& frame = last ? frames.back() : frames.front();
        for (const auto& e : frame) {
            if (e.alpha == 0 || e.texture.find(anchor_) == std::string::npos) continue;
            return {e.a * within_.x + e.c * within_.y + e.tx, e.b * within_.x + e.d * within_.y + e.ty};
        }
        ADD_FAILURE() << anim << " has no " << anchor_;
        return {0, 0};
    }

  private:
    std::string anchor_;
    Point within_;
    std::map<std::string, std::vector<std::vector<SheetElement>>> frames_;
};

struct HandOver {
    std::string from, to;
    int dx = 0, dy = 0; // the cell move the game makes between the two, in tiles
};

void expectSmooth(const Figure& figure, const std::vector<HandOver>& chains) {
    for (const auto& h : chains) {
        if (!figure.has(h.from) || !figure.has(h.to)) {
            ADD_FAILURE() << "no " << (figure.has(h.from) ? h.to : h.from);
            continue;
        }
        Point a = figure.at(h.from, true), b = figure.at(h.to, false);
        // Seen from the cell the figure stood in during the first animation.
        double bx = b.x + h.dx * TILE, by = b.y + h.dy * TILE;
        double jump = std::hypot(bx - a.x, by - a.y);
        EXPECT_LE(jump, FEW_PIXELS) << h.from << " -> " << h.to << " jumps " << jump << " pixels";
    }
}

const std::vector<std::pair<std::string, Point>> WAYS = {
    {"left", {-1, 0}}, {"right", {1, 0}}, {"up", {0, -1}}, {"down", {0, 1}}};

} // namespace

TEST(PackMotion, PlayerChainsHandOverWithoutAJump) {
    // The figure stands where its feet are: the pose picture's ground point.
    Figure player("Player", "Player/", {24, 42});
    std::vector<HandOver> chains;
    for (const auto& [w, step] : WAYS) {
        int dx = static_cast<int>(step.x), dy = static_cast<int>(step.y);
        const std::string stand = "stand_" + w, toWalk = "stand_" + w + "_to_walk_" + w,
                          walkOn = "walk_" + w + "_to_walk_" + w, toStand = "walk_" + w + "_to_stand_" + w;
        // A step moves the figure's cell first and then walks it in from the cell behind.
        chains.insert(chains.end(), {{stand, stand},
                                     {stand, toWalk, dx, dy},
                                     {toWalk, walkOn, dx, dy},
                                     {walkOn, walkOn, dx, dy},
                                     {walkOn, toStand},
                                     {toWalk, toStand},
                                     {toStand, stand},
                                     {stand, "walk_cancel_" + w},
                                     {"walk_cancel_" + w, stand},
                                     {stand, "kick_" + w},
                                     {"kick_" + w, stand},
                                     {stand, "lean_" + w},
                                     {"lean_" + w, "leaning_" + w},
                                     {"leaning_" + w, "leaning_" + w},
                                     {"leaning_" + w, "unlean_" + w},
                                     {"unlean_" + w, stand},
                                     {stand, "view_telescope_" + w},
                                     {"view_telescope_" + w, "viewing_telescope_" + w},
                                     {"viewing_telescope_" + w, "viewing_telescope_" + w},
                                     {"viewing_telescope_" + w, "unview_telescope_" + w},
                                     {"unview_telescope_" + w, stand}});
        // A hug moves onto the snowman's cell first (not from below), and back once it lets go.
        int hx = w == "up" ? 0 : dx, hy = w == "up" ? 0 : dy;
        chains.insert(chains.end(), {{stand, "hug_" + w, hx, hy},
                                     {"hug_" + w, "hugging_" + w},
                                     {"hugging_" + w, "hugging_" + w},
                                     {"hugging_" + w, "unhug_" + w},
                                     {"unhug_" + w, stand, -hx, -hy}});
        for (const char* gesture :
             {"scratch_head_", "wave_", "shrug_", "push_fir_", "push_plant_", "prise_hedge_gap_"})
            chains.insert(chains.end(), {{stand, gesture + w}, {gesture + w, stand}});
        for (const auto& prefix : AssetNames::playerPushPrefixes()) {
            bool rollOff =
                prefix.find("_on_") != std::string::npos && prefix.rfind("_to_") > prefix.find("_on_");
            chains.insert(chains.end(),
                          {{stand, prefix + w, rollOff ? 0 : dx, rollOff ? 0 : dy}, {prefix + w, toStand}});
        }
    }
    for (const std::string w : {"left", "right"}) {
        // Sitting: onto the bench's cell, walked in, then the seat; standing up moves off first.
        int dx = w == "left" ? -1 : 1;
        const std::string other = w == "left" ? "right" : "left";
        chains.insert(chains.end(), {{"stand_" + w + "_to_walk_" + w, "sit_" + w},
                                     {"sit_" + w, "sitting_" + w},
                                     {"sitting_" + w, "sitting_" + w},
                                     {"sitting_" + w, "sitting_to_snoozing_" + w},
                                     {"sitting_to_snoozing_" + w, "snoozing_" + w},
                                     {"snoozing_" + w, "snoozing_" + w},
                                     {"snoozing_" + w, "snoozing_to_sitting_" + w},
                                     {"snoozing_to_sitting_" + w, "sitting_" + w},
                                     {"sitting_" + w, "stand_up_" + w, dx, 0},
                                     {"sitting_" + w, "stand_up_" + other, -dx, 0},
                                     {"stand_up_" + w, "walk_" + w + "_to_stand_" + w}});
    }
    chains.insert(chains.end(), {{"stand_up", "inspect_up"},
                                 {"inspect_up", "inspecting_up"},
                                 {"inspecting_up", "inspecting_up"},
                                 {"inspecting_up", "uninspect_up"},
                                 {"uninspect_up", "stand_up"}});
    expectSmooth(player, chains);
}

TEST(PackMotion, ButterflyChainsHandOverWithoutAJump) {
    Figure butterfly("Butterfly", "Butterfly Body", {0, 0});
    // Between idle rounds the butterfly circles, draws an eight, flies a cell or lands; each of those
    // can follow any other, and flights and hedge landings move its cell first.
    std::vector<HandOver> chains;
    std::vector<HandOver> ends = {{"circle", ""}, {"figure_of_eight", ""}, {"alight_from_player", ""}};
    std::vector<HandOver> starts = {{"", "circle"}, {"", "figure_of_eight"}, {"", "land_on_player"}};
    for (const auto& [w, step] : WAYS) {
        int dx = static_cast<int>(step.x), dy = static_cast<int>(step.y);
        ends.push_back({"fly_" + w, ""});
        ends.push_back({"alight_from_hedge_" + w, ""});
        starts.push_back({"", "fly_" + w, dx, dy});
        starts.push_back({"", "land_on_hedge_" + w, dx, dy});
        chains.insert(chains.end(), {{"land_on_hedge_" + w, "perch_on_hedge_" + w},
                                     {"perch_on_hedge_" + w, "perch_on_hedge_" + w},
                                     {"perch_on_hedge_" + w, "alight_from_hedge_" + w, -dx, -dy},
                                     {"land_on_hedge_" + w, "alight_from_hedge_" + w, -dx, -dy}});
    }
    for (const auto& e : ends)
        for (const auto& s : starts)
            chains.push_back({e.from, s.to, s.dx, s.dy});
    chains.insert(chains.end(), {{"land_on_player", "perch_on_player"},
                                 {"perch_on_player", "perch_on_player"},
                                 {"perch_on_player", "alight_from_player"}});
    expectSmooth(butterfly, chains);
}
