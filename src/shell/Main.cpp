// Start-up, the hand-over from the preloader to the game, and the frame loop's handlers.
#include "shell/Main.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

#include "audio/Audio.h"
#include "base/AssetNames.h"
#include "base/Fonts.h"
#include "base/Strings.h"
#include "devices/Gamepad.h"
#include "devices/Keys.h"
#include "devices/SafeArea.h"
#include "devices/Touch.h"
#include "input/AwaitingInput.h"
#include "input/PreviewingPush.h"
#include "input/PreviewingSwipeFromPlayer.h"
#include "input/Tutorial.h"
#include "level/LevelData.h"
#include "model/EntityType.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/CrashWriter.h"
#include "platform/Error.h"
#include "platform/FocusEvent.h"
#include "platform/HugePages.h"
#include "platform/KeyboardEvent.h"
#include "platform/Log.h"
#include "platform/Stage.h"
#include "platform/StartUpTimes.h"
#include "platform/System.h"
#include "platform/TextRenderer.h"
#include "platform/Tween.h"
#include "platform/gl/GL.h"
#include "render/Atlases.h"
#include "render/Frames.h"
#include "render/Renderer.h"
#include "render/Spritesheets.h"
#include "render/Transition.h"
#include "shell/EmptyWorld.h"
#include "shell/LoadProcesses.h"
#include "shell/Loading.h"
#include "shell/Scene.h"
#include "shell/TouchScreenSwitch.h"
#include "shell/WorldAssets.h"
#include "storage/Achievements.h"
#include "storage/CloudSave.h"
#include "storage/Config.h"
#include "storage/Files.h"
#include "storage/Progress.h"

using extension::safearea::SafeArea;

namespace {

constexpr int KEY_ENTER = 13;
constexpr int KEY_F = 70;
constexpr int KEY_F11 = 122;
constexpr double HANDOVER_SECONDS = 0.5;

// Opens every font file of the pack once, so a missing or damaged font stops the start with its
// name instead of leaving texts blank whenever they are first drawn.
void checkFonts() {
    for (const auto& font : AssetNames::fonts()) {
        if (!platform::Assets::exists(font.file))
            throw platform::Error("Font file does not exist: " + font.file);
        platform::TextFormat format;
        format.font = platform::Assets::getFont(font.file);
        format.size = 12;
        platform::TextRenderer::layout("A", format);
    }
}

platform::Application* currentApp() {
    return platform::Application::current();
}

} // namespace

void Main::resetStatics() {
    MainFlags::reset();
    fps.reset();
    activeWorld.reset();
    overworld.reset();
    dreamWorld.reset();
    startTime = 0;
    worldsFactory = nullptr;
    onGameStarted = nullptr;
}

std::shared_ptr<Main> Main::create(platform::Application& app, TargetPlatform platformValue) {
    auto main = std::make_shared<Main>();
    main->start(app, platformValue);
    // Only from here on does the main object receive enter-frame.
    app.stage().addChild(main);
    return main;
}

Main::~Main() {
    if (app_ && currentApp() == app_)
        for (auto token : stageTokens_)
            app_->stage().removeEventListener(token);
}

void Main::start(platform::Application& app, TargetPlatform platformValue) {
    app_ = &app;
    // The desktop's key-repeat preference is left alone: this platform repeats keys without it.
    verbose = false;
    platform::CrashWriter::install(CRASH_PREFIX, Files::getStorageDirectory());
    startTime = platform::Clock::now();
    setPlatformFlags(platformValue);
    Spritesheets::maxScale = maxScaleFor(app.backend().maxTextureSize());
    initMisc();
    Scene::initPreloader();
    addChildAt(Scene::container, 0);
    initPreloader();
    const std::string wait = startWaitProcess(2, [this] { initGame(); });
    const double scale = spritesheetScale;
    startLoadProcess([scale](std::function<void()> done) { initSprites(scale, std::move(done)); }, "sprites",
                     wait);
    startLoadProcess([](std::function<void()> done) { initAudio(std::move(done)); }, "audio", wait);
    bakeToken_ =
        addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event& e) { checkLoadedAndBake(e); });
    frameToken_ =
        addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event& e) { onEnterFrame(e); });
    platform::StartUpTimes::mark("preloader");
}

void Main::initMisc(std::function<void()> done) {
    if (verbose) done = addTimer("misc", done);
    auto& app = *app_;
    const auto stage = app.stagePtr();
    SafeArea::init(stage);
    Fonts::addGameFonts();
    Config::init();
    Strings::load(platform::Assets::getText("strings"));
    // Without its first language every text of the game would show as its key: a damaged table.
    if (!Strings::languages.count(Strings::DEFAULT_LANGUAGE))
        throw platform::Error("String table has no \"" + Strings::DEFAULT_LANGUAGE + "\" column: strings");
    Strings::chooseLanguage(Config::language, platform::System::language());
    Files::init();
    // Without a GL context (the headless back end) nothing is drawn, so there is no shader to build.
    if (platform::gl::isInstalled()) Renderer::init();
    LevelData::loadLevelsFromText(platform::Assets::getText("levels"));
    // An empty block (a blank line at the end) is an empty level that nothing places; a text in which
    // no level has a grid (an empty file) leaves the garden no room to start in.
    if (std::all_of(LevelData::levels.begin(), LevelData::levels.end(),
                    [](const std::string& level) { return level.empty(); }))
        throw platform::Error("Level texts hold no level: levels");
    checkFonts();
    Frames::init();
    Keys::init(stage);
    Gamepad::init(stage);
    // A desktop whose screen takes touches plays by touch as well as by keys, changing form as the
    // player changes; on the development platform the mouse is the finger.
    const bool touchDevice = !mobile && app.backend().supportsTouch();
    Touch::init(stage, platform == TargetPlatform::Dev, mobile, touchDevice);
    if (platform == TargetPlatform::Dev || touchDevice || mobile) TouchScreenSwitch::install();
    // A swipe's length is judged in inches, so the previews need the screen's density.
    input::PreviewingSwipeFromPlayer::screenDPI = app.backend().screenDPI();
    input::PreviewingPush::screenDPI = app.backend().screenDPI();
    Progress::init();
    EntityType::initFromText(platform::Assets::getText("assetsizes"), platform::Assets::getText("assetlist"));
    // Game controllers arrive as stage events.
    Achievements::init();
    for (const std::string& id : Progress::getAchievements())
        Achievements::achieveAchievement(id);
    if (platform == TargetPlatform::PC || platform == TargetPlatform::Dev) {
        stageTokens_.push_back(stage->on<platform::KeyboardEvent>(
            platform::KeyboardEvent::KEY_DOWN, [](platform::KeyboardEvent& e) { onKeyDown(e); }, false, 100));
    }
    if (!touchscreen || app.backend().supportsTouch())
        stageTokens_.push_back(
            stage->addEventListener(platform::Event::RESIZE, [](platform::Event& e) { autoHideMouse(e); }));
    const platform::Size screen = app.backend().displayResolution();
    spritesheetScale = computeSpritesheetScale(screen.width, screen.height, LevelData::getMinLevelWidth(),
                                               LevelData::getMinLevelHeight(), mobile);
    stageTokens_.push_back(
        stage->addEventListener(platform::Event::ACTIVATE, [this](platform::Event& e) { onActivate(e); }));
    stageTokens_.push_back(stage->addEventListener(platform::Event::DEACTIVATE,
                                                   [this](platform::Event& e) { onDeactivate(e); }));
    stageTokens_.push_back(stage->addEventListener(platform::FocusEvent::FOCUS_IN,
                                                   [this](platform::Event& e) { onFocusIn(e); }));
    stageTokens_.push_back(stage->addEventListener(platform::FocusEvent::FOCUS_OUT,
                                                   [this](platform::Event& e) { onFocusOut(e); }));
    set_focused(true);
    platform::StartUpTimes::mark("misc");
    if (done) done();
}

void Main::initPreloader() {
    const platform::Size screen = app_->backend().displayResolution();
    Spritesheets::set_scale(static_cast<int>(Loading::getScale(screen.width, screen.height)));
    Atlases::load("Preloader");
    if (platform::gl::isInstalled()) Atlases::bake();
    const auto sheet = AssetNames::preloaderSheet();
    Spritesheets::load(sheet.file, sheet.hotspots, sheet.elementScale);
    loading = std::make_shared<Loading>();
    loading->start(app_->stagePtr());
    activeWorld = loading;
}

std::string Main::startWaitProcess(int count, std::function<void()> callback) {
    return LoadProcesses::startWaitProcess(count, std::move(callback));
}

void Main::startLoadProcess(std::function<void(std::function<void()>)> process, const std::string& name,
                            const std::string& waitThread) {
    LoadProcesses::startLoadProcess(std::move(process), name, waitThread);
}

void Main::initSprites(double scale, std::function<void()> done) {
    if (verbose) done = addTimer("sprites", done);
    Spritesheets::set_scale(static_cast<int>(scale));
    // Every picture decodes side by side before the first sheet is read: pictures are most of the
    // time, and one after another the sheets would wait for each group in turn.
    const bool touchPictures = touchscreen || TouchScreenSwitch::installed();
    std::vector<std::string> interfaceAtlases = {"Bubble", "HUD"};
    if (touchPictures) interfaceAtlases.push_back("Tutorial");
    WorldAssets::load(interfaceAtlases);
    for (const auto& sheet : AssetNames::interfaceSheets())
        Spritesheets::load(sheet.file);
    if (touchPictures) {
        for (const auto& sheet : AssetNames::touchSheets())
            Spritesheets::load(sheet.file);
    }
    platform::StartUpTimes::mark("sprites");
    if (done) done();
}

void Main::initAudio(std::function<void()> done) {
    if (verbose) done = addTimer("audio", done);
    auto* app = currentApp();
    Audio::init(app ? app->stagePtr().get() : nullptr, externalAudio);
    // The music and the sounds of pushing balls and walking are in memory before this step reports,
    // so the first steps and pushes of the garden never wait for a file; the loading screen covers
    // the time, which reading them side by side keeps short. The sounds of the menus, poses,
    // obstacles and the dream go to the sounds' loader thread: one played before its turn loads at
    // once on the thread that plays it, or waits for the load under way.
    Audio::music.cacheNow(AssetNames::musicCachedNow());
    Audio::sounds.cacheNow(AssetNames::soundsCachedNow());
    for (const auto& id : AssetNames::soundsCachedLater())
        Audio::sounds.cache(id);
    platform::StartUpTimes::mark("audio");
    done();
}

void Main::initGame() {
    std::function<void()> timer;
    if (verbose) timer = addTimer("game", nullptr);
    Scene::init();
    // Touches on the game view are the world's; those on the HUD or a menu are not.
    input::AwaitingInput::gameView = Scene::game.get();
    TouchScreenSwitch::listenToBubble();
    if (touchscreen) Tutorial::init();
    worlds = worldsFactory ? worldsFactory() : std::make_unique<EmptyWorld::Worlds>();
    worlds->build();
    testAchievements();
    if (verbose) {
        timer();
        platform::log("Loaded in " + std::to_string(platform::Clock::now() - startTime) + " seconds");
    }
    platform::StartUpTimes::mark("loaded");
    if (loading) {
        loaded.store(true, std::memory_order_release);
    } else {
        startGame();
    }
}

void Main::checkLoadedAndBake(platform::Event&) {
    if (!loaded.load(std::memory_order_acquire)) {
        if (platform::gl::isInstalled()) Atlases::bake();
        return;
    }
    removeEventListener(bakeToken_);
    bakeToken_ = {};
    platform::StartUpTimes::mark("fade");
    Scene::light->transition(HANDOVER_SECONDS, [this] { removePreloader(); });
}

void Main::removePreloader() {
    platform::StartUpTimes::mark("handover");
    activeWorld.reset();
    loading->finish();
    loading.reset();
    Atlases::delete_("Preloader");
    Spritesheets::delete_("Loading");
    startGame();
}

void Main::startGame() {
    if (platform::gl::isInstalled())
        while (Atlases::bake()) {
        }
    // Loading is over: what it decoded into is free now, and would otherwise stay resident.
    platform::HugePages::releaseFreed();
    Scene::addChildrenToContainer();
    activeWorld = worlds->world();
    worlds->updateCameraTargetToTitle();
    addChild(worlds->displayObject());
    worlds->intro();
    platform::StartUpTimes::mark("started");
    if (onGameStarted) onGameStarted();
}

void Main::testAchievements() {
    if (Progress::canDream()) Achievements::achieveAchievement("completed");
    worlds->checkHuggedAllSnowmenAchievement();
}

void Main::onEnterFrame(platform::Event&) {
    Frames::tick();
    if (activeWorld) activeWorld->tick();
    Achievements::tick();
}

void Main::onActivate(platform::Event&) {
    set_focused(true);
    platform::Tween::resumeAll();
}

void Main::onDeactivate(platform::Event&) {
    CloudSave::save();
    set_focused(false);
    // While the preloader shows, the hand-over fade keeps running.
    if (!loading) platform::Tween::pauseAll();
}

void Main::onFocusIn(platform::Event&) {
    set_focused(true);
}

void Main::onFocusOut(platform::Event&) {
    set_focused(false);
}

bool Main::isWindowKey(int keyCode, bool altKey) {
    return keyCode == KEY_F || keyCode == KEY_F11 || (keyCode == KEY_ENTER && altKey);
}

void Main::onKeyDown(platform::KeyboardEvent& event) {
    if (!isWindowKey(event.keyCode, event.altKey)) return;
    Config::set_fullscreen(!Config::fullscreen);
    // The resize that follows stores the settings too, but a window already the size of the screen
    // sends none, and the switch must not be forgotten.
    Config::save();
    event.stopImmediatePropagation();
}

void Main::autoHideMouse(platform::Event&) {
    auto* app = currentApp();
    if (!app) return;
    if (app->stage().displayState() == platform::StageDisplayState::NORMAL) {
        app->backend().setCursorVisible(true);
    } else if (platform != TargetPlatform::Dev) {
        app->backend().setCursorVisible(false);
    }
}

bool Main::set_focused(bool value) {
    if (value == focused) return value;
    if (!value) {
        Audio::music.get().stop();
        Audio::sounds.get().stop();
    }
    focused = value;
    return value;
}

double Main::uptime() {
    return (platform::Clock::now() - startTime) * 1000;
}

std::function<void()> Main::addTimer(const std::string& name, std::function<void()> callback) {
    const double started = platform::Clock::now();
    return [name, callback, started] {
        platform::log(name + ": " + std::to_string(platform::Clock::now() - started) + " seconds");
        if (callback) callback();
    };
}

double Main::computeSpritesheetScale(double screenWidth, double screenHeight, int minWidth, int minHeight,
                                     bool isMobile) {
    const double padding = isMobile ? -0.5 : 1.0;
    const double across = screenWidth / ((minWidth + padding) * TILE_SIZE);
    const double down = screenHeight / ((minHeight + padding) * TILE_SIZE);
    if (std::isnan(across)) return across;
    return std::min(across, down);
}

int Main::maxScaleFor(int maxTextureSize) {
    return maxTextureSize < 4096 ? 2 : Spritesheets::MAX_SCALE;
}

void Main::swapWorld(platform::DisplayObject* leaving, const std::shared_ptr<World>& world,
                     const std::shared_ptr<platform::DisplayObject>& shown, WorldPlace place) {
    if (platform::DisplayObjectContainer* parent = leaving ? leaving->parent() : nullptr) {
        const int at = place == WorldPlace::Back   ? 0
                       : place == WorldPlace::Same ? parent->getChildIndex(leaving)
                                                   : -1;
        parent->removeChild(leaving);
        if (shown) {
            if (at < 0)
                parent->addChild(shown);
            else
                parent->addChildAt(shown, at);
        }
    }
    activeWorld = world;
}
