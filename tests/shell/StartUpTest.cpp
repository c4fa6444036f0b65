// Start-up's order and hand-offs: the load processes may finish in either order, the game is built
// once and on the main thread, a failure on a start-up thread ends the program instead of leaving
// the preloader up, and the real start-up hands over from the preloader to the game's world.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "ShellRig.h"
#include "audio/AudioAlias.h"
#include "audio/AudioInstance.h"
#include "base/AssetNames.h"
#include "devices/Gamepad.h"
#include "platform/Error.h"
#include "platform/HeadlessBackend.h"
#include "platform/MainThread.h"
#include "platform/Messages.h"
#include "platform/Stage.h"
#include "render/Transition.h"
#include "shell/EmptyWorld.h"
#include "shell/LoadProcesses.h"
#include "shell/Loading.h"
#include "shell/VersionDisplay.h"
#include "support/ReadFile.h"

namespace {

using namespace std::chrono_literals;

// Runs main-thread tasks until the condition holds (bounded).
template <class Condition> bool pumpUntil(Condition done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
        platform::MainThread::runPending();
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

// Waits (bounded) until the wait process has taken every report sent to it so far: its queue is
// empty. A report still queued is taken out to look and sent back at once, keeping its place (the
// only report queued). What the wait process does with a report it has taken (post the game's
// building, or not) follows at once, before it waits for the next.
bool reportsTaken(const std::string& wait) {
    for (int i = 0; i < 2000; ++i) {
        auto report = platform::Messages::tryReceive(wait);
        if (!report) return true;
        platform::Messages::send(wait, std::move(*report));
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

} // namespace

TEST(LoadProcesses, GameIsBuiltOnceOnTheMainThreadWhicheverStepFinishesFirst) {
    for (const bool spritesFirst : {true, false}) {
        SCOPED_TRACE(spritesFirst ? "sprites first" : "audio first");
        platform::MainThread::reset();
        platform::MainThread::setCurrentAsMain();
        std::promise<void> releaseFirst, releaseSecond;
        auto first = releaseFirst.get_future().share();
        auto second = releaseSecond.get_future().share();
        std::atomic<int> built{0};
        std::atomic<bool> onMain{false};
        std::atomic<int> finished{0};
        const std::string wait = LoadProcesses::startWaitProcess(2, [&] {
            onMain = platform::MainThread::isMain();
            ++built;
        });
        auto step = [&](std::shared_future<void> gate) {
            return [&finished, gate](LoadProcesses::Done done) {
                gate.wait();
                done();
                ++finished;
            };
        };
        LoadProcesses::startLoadProcess(step(spritesFirst ? first : second), "sprites", wait);
        LoadProcesses::startLoadProcess(step(spritesFirst ? second : first), "audio", wait);

        releaseFirst.set_value();
        ASSERT_TRUE(pumpUntil([&] { return finished == 1; }));
        ASSERT_TRUE(reportsTaken(wait));
        platform::MainThread::runPending();
        EXPECT_EQ(built, 0) << "built before both steps reported";

        releaseSecond.set_value();
        ASSERT_TRUE(pumpUntil([&] { return built > 0; }));
        ASSERT_TRUE(reportsTaken(wait));
        platform::MainThread::runPending();
        EXPECT_EQ(built, 1);
        EXPECT_TRUE(onMain);
    }
}

TEST(LoadProcesses, AFailedStepReachesTheMainThreadAndTheGameIsNeverBuilt) {
    platform::MainThread::reset();
    platform::MainThread::setCurrentAsMain();
    std::atomic<int> built{0};
    const std::string wait = LoadProcesses::startWaitProcess(2, [&] { ++built; });
    std::atomic<bool> spritesReported{false};
    std::promise<void> releaseFailure;
    auto failure = releaseFailure.get_future().share();
    LoadProcesses::startLoadProcess(
        [&spritesReported](LoadProcesses::Done done) {
            done();
            spritesReported = true;
        },
        "sprites", wait);
    LoadProcesses::startLoadProcess(
        [failure](LoadProcesses::Done) {
            failure.wait();
            throw platform::Error("Alias does not exist: shrug");
        },
        "audio", wait);
    // The sprites' report is taken first, so the failure is the last thing the wait process reads.
    const bool spritesTaken = pumpUntil([&] { return spritesReported.load(); }) && reportsTaken(wait);
    releaseFailure.set_value();
    ASSERT_TRUE(spritesTaken);
    std::string message;
    for (int i = 0; i < 2000 && message.empty(); ++i) {
        try {
            platform::MainThread::runPending();
        } catch (const platform::Error& e) {
            message = e.what();
        }
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(message, "Alias does not exist: shrug");
    ASSERT_TRUE(reportsTaken(wait));
    platform::MainThread::runPending();
    EXPECT_EQ(built, 0);
}

class StartUp : public ::testing::Test {
  protected:
    // The game's prompts come with the HUD, which these starts leave out: the pad's key presses
    // reach a stand-in that shows nothing.
    class NoPrompts final : public GamepadPrompts {
      public:
        void showGamepadPrompts(bool, bool) override {}
    };
    void start(TargetPlatform platformValue = TargetPlatform::PC) {
        Gamepad::setPrompts(&prompts);
        // The settings act on the rig's window and the sound libraries, as start-up connects them.
        GameHooks::installSettings();
        rig.main = Main::create(*rig.app, platformValue);
    }
    NoPrompts prompts;
    // Through the preloader and the fade, until the game's world ticks.
    void runToGame() {
        ASSERT_TRUE(rig.frameUntil([&] { return rig.main->loaded.load(); })) << "never loaded";
        ASSERT_TRUE(rig.frameUntil([&] { return !rig.main->loading; })) << "preloader never removed";
    }
    shelltest::ShellRig rig;
};

TEST_F(StartUp, ShowsThePreloaderThenHandsOverToTheGamesWorld) {
    int initGames = 0;
    Main::worldsFactory = [&] {
        ++initGames;
        return std::make_unique<EmptyWorld::Worlds>();
    };
    start();
    auto& stage = rig.app->stage();
    // The preloader is the active world, drawn through the GL view at the stage's centre.
    ASSERT_TRUE(rig.main->loading);
    EXPECT_EQ(Main::activeWorld, rig.main->loading);
    EXPECT_EQ(rig.main->getChildAt(0), Scene::container);
    ASSERT_EQ(Scene::container->numChildren(), 1);
    EXPECT_EQ(Scene::container->getChildAt(0), Scene::game);
    EXPECT_EQ(Scene::game->matrix(), Loading::placement(756, 504));
    EXPECT_TRUE(Scene::game->render());
    EXPECT_TRUE(Main::focused);
    EXPECT_EQ(Main::platform, TargetPlatform::PC);

    runToGame();
    EXPECT_EQ(initGames, 1);
    EXPECT_FALSE(Scene::game->render()) << "the preloader's drawing stays after it went";
    const char* names[] = {"game", "overlay", "version", "hud", "bubble", "menuContainer", "light", "dark"};
    ASSERT_EQ(Scene::container->numChildren(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Scene::container->getChildAt(i)->name(), names[i]);
    EXPECT_FALSE(Scene::version->visible());
    EXPECT_FALSE(Scene::container->mouseEnabled());
    auto world = std::dynamic_pointer_cast<EmptyWorld>(Main::activeWorld);
    ASSERT_TRUE(world);
    EXPECT_EQ(rig.main->getChildAt(1), world);
    const long before = world->ticks;
    rig.frame();
    EXPECT_EQ(world->ticks, before + 1);
    // The fade falls again over the game.
    ASSERT_TRUE(rig.frameUntil([&] { return Scene::light->alpha() == 0; }, 120));
    // A resize after the hand-over no longer moves the GL view through the preloader.
    const platform::Matrix kept = Scene::game->matrix();
    stage.resize(1512, 1008);
    EXPECT_EQ(Scene::game->matrix(), kept);
}

TEST_F(StartUp, WindowKeysSwitchFullScreenAndNeverReachTheGame) {
    start();
    runToGame();
    auto& stage = rig.app->stage();
    struct Case {
        const char* name;
        int keyCode;
        bool alt, shift;
        bool toggles;
    };
    const Case cases[] = {
        {"F", 70, false, false, true},      {"Shift+F", 70, false, true, true},
        {"F11", 122, false, false, true},   {"Alt+Enter", 13, true, false, true},
        {"Enter", 13, false, false, false}, {"Z", 90, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool before = Config::fullscreen;
        stage.keyDown(c.keyCode, 0, c.alt, false, c.shift);
        EXPECT_EQ(Config::fullscreen, c.toggles ? !before : before);
        EXPECT_EQ(stage.displayState() != platform::StageDisplayState::NORMAL, Config::fullscreen);
        EXPECT_EQ(Keys::get(c.keyCode), !c.toggles) << "the game saw a window key, or missed a game key";
        stage.keyUp(c.keyCode, 0, c.alt, false, c.shift);
        rig.frame();
    }
}

TEST_F(StartUp, WindowKeysAreLeftAloneOffTheDesktop) {
    start(TargetPlatform::iOS);
    const bool before = Config::fullscreen;
    rig.app->stage().keyDown(70);
    EXPECT_EQ(Config::fullscreen, before);
    EXPECT_TRUE(Keys::get(70));
}

// The window's size is stored after each resize; its place is not stored, but full screen and back
// leaves the window where the player put it.
TEST_F(StartUp, FullScreenAndWindowSizeAreStoredInTheSettingsAndThePlaceIsKept) {
    start();
    runToGame();
    auto& stage = rig.app->stage();
    auto& backend = static_cast<platform::HeadlessBackend&>(rig.app->backend());
    if (Config::fullscreen) stage.keyDown(70); // the desktop starts in full screen
    ASSERT_FALSE(Config::fullscreen);
    backend.setWindowSize(900, 600);
    rig.frame();
    Files::flush();
    const std::string beforeTheMove = testsupport::readFile(rig.storage() / "config.json");
    // The player moves the window: nothing to store.
    backend.moveWindow(100, 80);
    rig.frame();
    Files::flush();
    EXPECT_EQ(testsupport::readFile(rig.storage() / "config.json"), beforeTheMove);

    stage.keyDown(70);
    ASSERT_TRUE(Config::fullscreen);
    rig.frame();
    EXPECT_EQ(stage.stageWidth(), backend.displayResolution().width);
    Files::flush();
    auto stored = Files::loadConfig();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->dump(),
              R"({"fullscreen":true,"windowWidth":900,"windowHeight":600,"stopEveryTile":false,)"
              R"("overshootThreshold":2,"musicVolume":0.7,"soundVolume":0.7,"language":"auto",)"
              R"("version":1})");

    stage.keyDown(70);
    rig.frame();
    EXPECT_FALSE(Config::fullscreen);
    EXPECT_EQ(stage.stageWidth(), 900);
    EXPECT_EQ(stage.stageHeight(), 600);
    EXPECT_EQ(backend.windowPosition(), (platform::Place{100, 80}));
}

TEST_F(StartUp, LosingFocusStopsSoundPausesTweensAndReleasesKeys) {
    start();
    // While the preloader shows, deactivation pauses nothing: the hand-over still happens.
    rig.app->stage().windowFocus(false);
    EXPECT_FALSE(Main::focused);
    runToGame();
    rig.app->stage().windowFocus(true);
    EXPECT_TRUE(Main::focused);

    auto sound = Audio::play("walk_onto_grass");
    ASSERT_TRUE(sound);
    ASSERT_FALSE(Audio::sounds.get().empty());
    auto marker = std::make_shared<platform::Sprite>();
    auto tween = platform::Tween::tween(marker, 10, marker->tweenProperties({{"x", 100}}));
    rig.app->stage().keyDown(37);
    rig.frame();
    ASSERT_TRUE(Keys::get(37)) << "held";

    rig.app->stage().windowFocus(false);
    EXPECT_TRUE(Audio::sounds.get().empty());
    EXPECT_TRUE(tween->paused());
    EXPECT_FALSE(Keys::get(37));
    rig.app->stage().windowFocus(true);
    EXPECT_FALSE(tween->paused());
}

// Loading no longer waits for the sounds: they load on the libraries' loader threads while the
// game starts. Each one asked for the moment loading is done plays, whether its turn came or not.
TEST_F(StartUp, SoundsAskedForBeforeTheLoaderReachesThemStillPlay) {
    start();
    ASSERT_TRUE(rig.frameUntil([&] { return rig.main->loaded.load(); }));
    struct Family {
        audio::AudioLibrary& library;
        const std::vector<std::string>& ids;
    };
    const Family families[] = {{Audio::music, AssetNames::musicCachedNow()},
                               {Audio::sounds, AssetNames::soundsCachedNow()},
                               {Audio::sounds, AssetNames::soundsCachedLater()}};
    for (const Family& family : families)
        for (const std::string& id : family.ids) {
            auto instance = family.library.play(id);
            ASSERT_TRUE(instance) << id;
            EXPECT_FALSE(instance->finished) << id << " found nothing to play";
        }
    Audio::music.get().stop();
    Audio::sounds.get().stop();
}

// The audio step reports only once the music and the sounds of pushing and walking are in memory;
// the rest may still be loading behind it.
TEST_F(StartUp, TheAudioStepReportsWithItsImmediateAliasesInMemory) {
    struct Family {
        audio::AudioLibrary& library;
        const std::vector<std::string>& ids;
    };
    std::vector<std::string> notLoaded;
    int reports = 0;
    Main::initAudio([&] {
        ++reports;
        const Family families[] = {{Audio::music, AssetNames::musicCachedNow()},
                                   {Audio::sounds, AssetNames::soundsCachedNow()}};
        for (const Family& family : families)
            for (const std::string& id : family.ids) {
                const auto alias = family.library.aliases.find(id);
                if (alias == family.library.aliases.end() || !alias->second->loaded())
                    notLoaded.push_back(id);
            }
    });
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(AssetNames::musicCachedNow().size() + AssetNames::soundsCachedNow().size(), 39u);
    EXPECT_TRUE(notLoaded.empty()) << notLoaded.size() << " not in memory, the first " << notLoaded.front();
    Audio::sounds.stopLoader();
}

TEST_F(StartUp, StoredAchievementsAreReportedAgainInOrder) {
    std::filesystem::create_directories(rig.storage());
    std::ofstream(rig.storage() / "progress.json") << R"({"version": 6, "achieved": ["completed", "hugs"]})";
    struct Recorder : StoreClient {
        void init(int) override {}
        bool setAchievement(const std::string& id) override {
            ids.push_back(id);
            return false;
        }
        void onEnterFrame() override {}
        std::vector<std::string> ids;
    };
    auto store = std::make_shared<Recorder>();
    Achievements::setStoreClient(store);
    start();
    EXPECT_EQ(store->ids, (std::vector<std::string>{"completed", "hugs"}));
}

TEST(StartUpSettings, StoredWindowSizeAndVolumesReachTheWindowAndTheSoundLibraries) {
    struct Case {
        const char* settings;
        int width, height;
        double music, sounds;
    };
    const Case cases[] = {
        {R"({"fullscreen": false, "windowWidth": 900, "windowHeight": 600, "musicVolume": 0.25})", 900, 600,
         0.25, 0.7},
        // A size no screen could show is left alone; the libraries clamp what the settings keep.
        {R"({"fullscreen": false, "windowWidth": -5, "windowHeight": 600, "musicVolume": 3})", 756, 504, 1,
         0.7},
        {R"({"fullscreen": false, "windowWidth": 5000, "windowHeight": 600, "soundVolume": 0})", 756, 504,
         0.7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        shelltest::ShellRig each;
        std::filesystem::create_directories(each.storage());
        std::ofstream(each.storage() / "config.json") << c.settings;
        GameHooks::installSettings();
        each.main = Main::create(*each.app, TargetPlatform::PC);
        each.frame();
        EXPECT_EQ(each.app->stage().stageWidth(), c.width);
        EXPECT_EQ(each.app->stage().stageHeight(), c.height);
        EXPECT_DOUBLE_EQ(Audio::music.get_volume(), c.music);
        EXPECT_DOUBLE_EQ(Audio::sounds.get_volume(), c.sounds);
    }
}
