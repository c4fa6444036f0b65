// A garden on the headless back end for tests: the built default pack (loaded once per program),
// a fresh HOME for the saved progress, the one manual clock, keys injected on the stage, the sounds
// that played, and a bounded wait that says what it waited for.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "audio/SoundEffects.h"
#include "base/AssetNames.h"
#include "devices/Keys.h"
#include "devices/Touch.h"
#include "entities/Entity.h"
#include "input/AwaitingInput.h"
#include "input/InputModes.h"
#include "level/Level.h"
#include "level/LevelData.h"
#include "model/EntityType.h"
#include "overworld/Overworld.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/Tween.h"
#include "render/Atlases.h"
#include "render/Frames.h"
#include "render/Spritesheets.h"
#include "shell/Main.h"
#include "shell/WorldAssets.h"
#include "storage/Achievements.h"
#include "storage/CloudSave.h"
#include "storage/Config.h"
#include "storage/Files.h"
#include "storage/Progress.h"
#include "support/FreshStart.h"
#include "support/ReadFile.h"
#include "support/TextLayoutWorld.h"

namespace gardenrig {

inline std::string packRoot() {
    if (const char* env = std::getenv("TARNWICK_ASSETS")) return env;
    return std::string(TARNWICK_BINARY_DIR) + "/assets";
}

// The pack's world sheets at scale 1. They are read once per program and put back after each
// fresh start (which forgets them), since reading them is the slow part of a garden.
inline void loadPack() {
    struct Loaded {
        decltype(Spritesheets::spritesheets) sheets;
        decltype(Atlases::atlases) atlases;
        decltype(Atlases::textures) textures;
    };
    static std::optional<Loaded> loaded;
    platform::Assets::setRoot(packRoot());
    Spritesheets::set_scale(1);
    if (!loaded) {
        WorldAssets::load();
        loaded = Loaded{Spritesheets::spritesheets, Atlases::atlases, Atlases::textures};
        return;
    }
    Spritesheets::spritesheets = loaded->sheets;
    Atlases::atlases = loaded->atlases;
    Atlases::textures = loaded->textures;
}

// The rig's garden: its layout given as text, its hugs counted, its way-back search answerable.
class FixtureGarden : public testsupport::TextLayoutWorld<Overworld> {
  public:
    using TextLayoutWorld::TextLayoutWorld;

    // How often a level told the garden of a hug.
    int hugsTold = 0;
    // When set, the answer of the way-back search instead of the real one.
    std::optional<bool> reachAnswer;
    void snowmanHugged() override {
        ++hugsTold;
        Overworld::snowmanHugged();
    }
    bool canReach(int32_t x, int32_t y, const std::vector<std::pair<int32_t, int32_t>>& blocked) override {
        return reachAnswer ? *reachAnswer : Overworld::canReach(x, y, blocked);
    }
};

struct Options {
    // Layout text; the pack's "layout" when absent.
    std::optional<std::string> layout;
    // Level texts; the pack's "levels" when absent.
    std::optional<std::string> levels;
    // Keeps only this level of the texts, as level 0.
    std::optional<int> onlyLevel;
};

// A garden of one room, given as its level text, placed at (0, 0) and nothing else around it.
inline Options oneRoom(const std::string& levelText) {
    Options o;
    o.layout = "LAYOUT VERSION 1\n\n0,0\n\n";
    o.levels = levelText;
    return o;
}

class Garden {
  public:
    explicit Garden(Options options = {}) : options_(std::move(options)) {
        char pattern[] = "/tmp/tarnwick-garden-XXXXXX";
        home_ = mkdtemp(pattern);
        previousHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", home_.c_str(), 1);
        loadPack();
        app_ = platform::Application::createHeadless(756, 504);
        Keys::init(app_->stagePtr());
        Frames::init();
        EntityType::initFromText(platform::Assets::getText("assetsizes"),
                                 platform::Assets::getText("assetlist"));
        LevelData::loadLevelsFromText(options_.levels ? *options_.levels
                                                      : platform::Assets::getText("levels"));
        if (options_.onlyLevel) {
            const auto i = static_cast<size_t>(*options_.onlyLevel);
            LevelData::levels = {LevelData::levels.at(i)};
            LevelData::levelGroup = {LevelData::levelGroup.at(i)};
        }
        Main::focused = true;
        SoundEffects::heard = [this](const std::string& alias) { sounds.push_back(alias); };
        frameToken_ = app_->stage().addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) {
            Frames::tick();
            if (world) world->tick();
        });
    }

    ~Garden() {
        world.reset();
        Main::overworld.reset();
        SoundEffects::heard = nullptr;
        app_.reset();
        Files::flush();
        setenv("HOME", previousHome_.c_str(), 1);
        std::filesystem::remove_all(home_);
    }
    Garden(const Garden&) = delete;
    Garden& operator=(const Garden&) = delete;

    // Reads the saved progress (as start-up does) and builds the garden.
    Overworld& build() {
        Progress::init();
        if (options_.layout) {
            auto w = std::make_shared<FixtureGarden>(*options_.layout);
            w->init();
            world = w;
        } else {
            world = Overworld::create();
        }
        Main::overworld = world;
        return *world;
    }

    // The garden built with its real input modes and the development platform's touch hub (touch 0
    // and the mouse), on the stage, where its idle mode becomes current, after it has run a while
    // (the camera frames the player meanwhile).
    Overworld& buildOnStage(int framesToRun = 120) {
        InputModes::install();
        Touch::init(app_->stagePtr(), true, false);
        build();
        app_->stage().addChild(world);
        frames(framesToRun);
        return *world;
    }

    // Drops the garden and everything the process holds in memory, as quitting does; the saved
    // files stay.
    void quit() {
        Files::flush();
        world.reset();
        Main::overworld.reset();
        Progress::resetForTests();
        Files::resetForTests();
    }

    // One frame of 1/60 s.
    void frame() {
        fresh_.clock.advance(1.0 / 60.0);
        app_->frame();
        ++frames_;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }

    // Steps frames until `condition` holds, at most `limit` frames.
    ::testing::AssertionResult stepUntil(const std::string& what, const std::function<bool()>& condition,
                                         int limit = 600) {
        for (int i = 0; i <= limit; ++i) {
            if (condition()) return ::testing::AssertionSuccess();
            if (i < limit) frame();
        }
        return ::testing::AssertionFailure()
               << "waited " << limit << " frames for \"" << what << "\"; the player is at " << tile() << ", "
               << stateName() << ", animation \"" << world->player->get_animation() << "\"";
    }

    ::testing::AssertionResult settle(int limit = 600) {
        return stepUntil(
            "player still with nothing queued",
            [this] { return world->state == PlayerState::Still && world->inputQueue.empty(); }, limit);
    }

    // A key held down on the stage.
    void keyDown(int code) { app_->stage().keyDown(code); }
    void keyUp(int code) { app_->stage().keyUp(code); }
    // A key pressed and released within one frame. The world's idle input mode takes it when it is
    // current; otherwise (the modes are not made, or another is current) the key is handed to the
    // world as that mode would hand it.
    void press(int code) {
        keyDown(code);
        const bool idle = world->inputMode && world->inputMode == world->awaitingInput;
        if (!idle) world->takeInput(code);
        frame();
        keyUp(code);
    }

    std::string tile() const {
        std::ostringstream s;
        s << "(" << world->player->x << ", " << world->player->y << ")";
        return s.str();
    }

    std::string stateName() const {
        switch (world->state) {
        case PlayerState::Still:
            return "Still";
        case PlayerState::Moving:
            return "Moving";
        case PlayerState::Hugging:
            return "Hugging";
        }
        return "?";
    }

    // Writes the saved progress file that build() reads.
    void saveProgress(const std::string& json) {
        std::filesystem::create_directories(std::filesystem::path(progressFile()).parent_path());
        std::ofstream(progressFile(), std::ios::binary) << json;
    }

    std::string progressFile() const {
        return home_ + "/Library/Application Support/Quillmere/" + Files::PROGRESS;
    }

    platform::Application& app() { return *app_; }
    platform::ManualClock& clock() { return fresh_.clock; }

    std::shared_ptr<Overworld> world;
    std::vector<std::string> sounds;

  private:
    // First member: every static service fresh before the garden is made, and after it is gone.
    testsupport::FreshStart fresh_;
    Options options_;
    std::string home_;
    std::string previousHome_;
    std::unique_ptr<platform::Application> app_;
    platform::ListenerToken frameToken_;
    long frames_ = 0;

  public:
    long frameCount() const { return frames_; }
};

// Loose snowballs of a level: balls not part of a snowman.
inline int looseBalls(const Level& level) {
    int n = 0;
    for (const auto& e : level.entities->array)
        if ((e->type & EntityType::snowball) && !(e->type & EntityType::obstacle)) ++n;
    return n;
}

} // namespace gardenrig
