// A small garden for the fuzz targets that go on from a parse into the code that applies it: three
// small rooms from level texts of its own, on the headless back end, with a stand-in sprite sheet
// for every sheet of the built pack (its animations' names, each one empty frame), so no picture is
// read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "level/LevelData.h"
#include "model/EntityType.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "render/Frames.h"
#include "render/SpritesheetFile.h"
#include "shell/GardenSide.h"
#include "storage/Progress.h"
// The stand-in sheets, each animation one empty frame.
#include "../tests/support/StubSheets.h"

namespace fuzzgarden {

// Three rooms: a snowman's worth of balls, a stack on snow, and one with hedges and two snowman
// records. Small, so a garden is built in well under a millisecond.
inline const char* LEVELS = "Pond\nbald buttons\n1\n#####\n#'1'#\n#.2Q#\n#'4'#\n#####\n\n"
                            "Stack\ntwig scarf\n1\n#####\n#.3.#\n#Q'6#\n#####\n\n"
                            "Hedge\nacorn pebbles,cap coat\n2\n######\n#''5'#\n#'##'#\n#Q'.1#\n######";
// The same pieces in rooms of six cells or nine, for a target that builds many rooms per input (a
// layout places any number of them): a room of these costs a third of one above to build.
inline const char* SMALL_LEVELS = "Pond\nbald buttons\n1\n'1'\n.2Q\n#4'\n\n"
                                  "Stack\ntwig scarf\n1\n.3.\nQ'6\n\n"
                                  "Hedge\nacorn pebbles,cap coat\n2\n'5#\nQ.1";
// The rooms side by side with a strip of garden ground between them.
inline const char* LAYOUT = "LAYOUT VERSION 1\n\n0,0\n6,0\n12,0\n\ngrass,5,2\ngrass,11,2\ngrass,4,6\n";

// A garden whose layout is given as text instead of read from the pack.
class Garden : public Overworld {
  public:
    explicit Garden(std::string layout) : layout_(std::move(layout)) {}
    void load() override { loadLayout(layout_); }

  private:
    std::string layout_;
};

// The built pack's folder: TARNWICK_ASSETS, or the build's own.
inline std::filesystem::path packRoot() {
    if (const char* env = std::getenv("TARNWICK_ASSETS")) return env;
    return std::filesystem::path(TARNWICK_BINARY_DIR) / "assets";
}

// Every sheet of the built pack, with its animations' names but no pictures; false without a pack.
inline bool addPackSheets() {
    const auto folder = packRoot() / "spritesheets";
    if (!std::filesystem::is_directory(folder)) return false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        const SpritesheetFile file = SpritesheetFile::read(bytes, entry.path().string());
        std::vector<std::string> names;
        for (const auto& animation : file.animations)
            names.push_back(animation.name);
        stubsheets::add(file.name, names);
    }
    return true;
}

// Once per process: the services a garden asks for, the level texts (those of the first call) and the
// stand-in sheets. Log lines are dropped (a damaged record logs one per input).
inline platform::Application& setUp(const char* levels = LEVELS) {
    static std::unique_ptr<platform::Application> app = [levels] {
        platform::setLogSink([](const std::string&) {});
        auto made = platform::Application::createHeadless(756, 504);
        Frames::init();
        LevelData::loadLevelsFromText(levels);
        Progress::useLevelTexts(LevelData::textSizes());
        GardenAlone::connect();
        GardenSide::connectGame();
        if (std::filesystem::is_directory(packRoot())) {
            platform::Assets::setRoot(packRoot().string());
            EntityType::initFromText(platform::Assets::getText("assetsizes"),
                                     platform::Assets::getText("assetlist"));
        }
        if (!addPackSheets()) {
            std::fprintf(stderr, "fuzz garden: no built pack at %s (set TARNWICK_ASSETS)\n",
                         packRoot().c_str());
            std::abort();
        }
        return made;
    }();
    return *app;
}

// A garden built from the layout as start-up builds one: every room put back from the record in
// Progress::data.
inline std::shared_ptr<Overworld> build(const std::string& layout = LAYOUT) {
    setUp();
    auto garden = std::make_shared<Garden>(layout);
    garden->init();
    return garden;
}

} // namespace fuzzgarden
