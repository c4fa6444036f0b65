// Starts every static service of the game afresh for a test, and again when the test is done, with
// the game's one clock on a manual time source and the uniform random draws on a fixed seed.
// A new static service joins the list in resetStaticServices() in the commit that creates it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>

#include "audio/Audio.h"
#include "audio/SoundEffects.h"
#include "base/Fonts.h"
#include "base/Strings.h"
#include "devices/Gamepad.h"
#include "devices/Keys.h"
#include "devices/SafeArea.h"
#include "devices/Touch.h"
#include "dream/DreamSurroundings.h"
#include "editor/LevelArranger.h"
#include "entities/Dizedur.h"
#include "hud/HUD.h"
#include "input/AwaitingInput.h"
#include "input/PreviewingPush.h"
#include "input/PreviewingSwipeFromPlayer.h"
#include "input/Tutorial.h"
#include "level/LevelData.h"
#include "level/LevelScene.h"
#include "menus/Bubble.h"
#include "menus/Credits.h"
#include "menus/Menu.h"
#include "menus/MenuHooks.h"
#include "model/EntityType.h"
#include "model/Random.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "overworld/PathFinding.h"
#include "overworld/WorldChanges.h"
#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/CrashWriter.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Messages.h"
#include "platform/Tween.h"
#include "platform/sound/SoundEngine.h"
#include "render/AssetBytes.h"
#include "render/Atlases.h"
#include "render/CentredText.h"
#include "render/Frames.h"
#include "render/Renderer.h"
#include "render/Screenshots.h"
#include "render/Spritesheets.h"
#include "shell/DreamSide.h"
#include "shell/EditorSide.h"
#include "shell/GameHooks.h"
#include "shell/GardenSide.h"
#include "shell/Main.h"
#include "shell/MenuSide.h"
#include "shell/Scene.h"
#include "shell/TouchScreenSwitch.h"
#include "storage/Achievements.h"
#include "storage/CloudSave.h"
#include "storage/Config.h"
#include "storage/Files.h"
#include "storage/Progress.h"

namespace testsupport {

// The seed of the uniform random draws in a fresh start.
constexpr std::uint64_t FRESH_RANDOM_SEED = 20261216;

// Every static service back to the state the program starts in. Worlds go first (they hold views,
// tweens and sounds), the tweens next (so no completion reaches a service being cleared), then the
// services from the top of the game down to the platform. The clock is left on the steady source.
inline void resetStaticServices() {
    Main::resetStatics();
    Scene::reset();
    platform::Tween::reset();

    // Storage: the saving thread ends before the records it writes are forgotten.
    Files::resetForTests();
    Config::resetForTests();
    CloudSave::resetForTests();
    Progress::resetForTests();
    // The record counts the level data's texts, as in the game.
    Progress::useLevelTexts(LevelData::textSizes());
    Achievements::setStoreClient(nullptr);

    Strings::reset();
    Fonts::reset();
    extension::safearea::SafeArea::reset();
    Audio::reset();
    TouchScreenSwitch::reset();
    Keys::reset();
    Touch::reset();
    // A garden runs alone, on the worlds Main holds and the saved progress, as in the game.
    GardenSurroundings::reset();
    GardenAlone::connect();
    GardenSide::connectGame();
    PathFinding::resetForTests();
    input::AwaitingInput::gameView = nullptr;
    input::PreviewingSwipeFromPlayer::screenDPI = 96;
    input::PreviewingPush::screenDPI = 96;
    Gamepad::reset();
    Tutorial::reset();
    Overworld::resetStatics();
    LevelScene::reset();
    // The dream and the world changes play on the worlds Main holds, as in the game.
    DreamSurroundings::reset();
    WorldChanges::reset();
    DreamSide::connect();
    Dizedur::setGarden(nullptr);
    SoundEffects::heard = nullptr;
    Bubble::disconnect();
    Menu::resetStatics();
    // The menus play on the worlds Main holds, as in the game.
    MenuSide::connect();
    MenuHooks::reset();
    Credits::resetForTests();
    HUD::resetStatics();
    LevelArranger::disconnectView();
    EditorSide::resources = "resources";

    Screenshots::desktopDirectory.clear();
    Screenshots::stageColor = nullptr;
    Renderer::reset();
    Spritesheets::reset();
    Atlases::reset();
    AssetBytes::setReader(nullptr);
    AssetBytes::setBitmapReader(nullptr);

    Frames::reset();
    LevelData::reset();
    EntityType::reset();
    Random::setGenerator(nullptr);

    platform::SoundEngine::reset();
    platform::Messages::reset();
    platform::MainThread::reset();
    platform::Assets::setRoot("");
    platform::setLogSink(nullptr);
    platform::CrashWriter::uninstall();
    platform::Clock::reset();
}

namespace detail {
struct FreshServices {
    FreshServices() { resetStaticServices(); }
    ~FreshServices() { resetStaticServices(); }
    FreshServices(const FreshServices&) = delete;
    FreshServices& operator=(const FreshServices&) = delete;
};
} // namespace detail

// RAII: everything fresh on construction, the clock on `clock` (at 0) and the random draws seeded;
// everything fresh again (and the steady clock back) on destruction.
//   testsupport::FreshStart fresh;
//   fresh.clock.advance(0.5);
class FreshStart : private detail::FreshServices {
  public:
    FreshStart() {
        auto engine = std::make_shared<std::mt19937_64>(FRESH_RANDOM_SEED);
        Random::setGenerator([engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); });
    }

    platform::ManualClock clock;
};

// A fixture for tests that need nothing else: TEST_F(FreshStartTest, ...) or derive from it.
class FreshStartTest : public ::testing::Test {
  protected:
    FreshStart fresh;
};

} // namespace testsupport
