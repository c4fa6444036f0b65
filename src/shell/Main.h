// The main object and the process-wide flags and worlds. Constructing the main object runs the
// whole start-up: flags, crash reports, the services in their order, the preloader and the load
// threads; its frame listeners then bake atlases while loading, hand over to the game, and tick the
// active world every frame. Every subsystem reads the statics.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/MainFlags.h"
#include "platform/Sprite.h"
#include "shell/GameWorlds.h"

class World;
class Overworld;
class DreamWorld;
class FPSCounter;
class Loading;

namespace platform {
class Application;
class DisplayObject;
class Event;
class KeyboardEvent;
} // namespace platform

class Main : public platform::Sprite, public MainFlags {
  public:
    static constexpr int TILE_SIZE = 48;
    // Start of every crash report's file name: the product's short name in lower case.
    static constexpr const char* CRASH_PREFIX = "tarnwick_";

    // The platform flags (mobile, touchscreen, trailer ...) are MainFlags', read here as Main's.
    static inline std::shared_ptr<FPSCounter> fps;
    static inline std::shared_ptr<World> activeWorld;
    static inline std::shared_ptr<Overworld> overworld;
    static inline std::shared_ptr<DreamWorld> dreamWorld;
    static inline double startTime = 0;

    // Optional (a test seam): makes the worlds start-up hands over to. The program sets the garden's
    // (ApplicationMain, and the tests that start the game); tests of start-up alone set their own or
    // leave it empty: one empty world.
    static inline std::function<std::unique_ptr<GameWorlds>()> worldsFactory;
    // Optional (a listener): called at the end of the hand-over, once the game's world is on the
    // stage (the command line's screenshots and tests).
    static inline std::function<void()> onGameStarted;

    // Back to the values the program starts with (tests).
    static void resetStatics();

    // Where a world that takes another's place goes among its parent's children.
    enum class WorldPlace { Back, Top, Same };
    // Puts `shown` where `leaving` is displayed (nothing moves when `leaving` has no parent; nothing
    // is added when `shown` is null) and makes `world` the one the frame loop ticks. The caller keeps
    // `leaving` alive while it still runs inside it.
    static void swapWorld(platform::DisplayObject* leaving, const std::shared_ptr<World>& world,
                          const std::shared_ptr<platform::DisplayObject>& shown, WorldPlace place);

    // --- The main object ---

    // Runs the whole start-up on the application's stage and adds the main object to the stage.
    static std::shared_ptr<Main> create(platform::Application& app, TargetPlatform platformValue);

    Main() = default;
    ~Main() override;

    std::shared_ptr<Loading> loading;
    // Set on the main thread once the worlds are built while the preloader still shows.
    std::atomic<bool> loaded{false};
    double spritesheetScale = 0;
    // The worlds made by worldsFactory (or the empty world), once initGame has run.
    std::unique_ptr<GameWorlds> worlds;

    void initMisc(std::function<void()> done = nullptr);
    void initPreloader();
    static std::string startWaitProcess(int count, std::function<void()> callback);
    static void startLoadProcess(std::function<void(std::function<void()>)> process, const std::string& name,
                                 const std::string& waitThread);
    // Main thread, once both load processes have reported.
    void initGame();
    void checkLoadedAndBake(platform::Event& event);
    void removePreloader();
    void startGame();
    // The load steps; they run on their own threads and only read and decode.
    static void initSprites(double spritesheetScale, std::function<void()> done);
    static void initAudio(std::function<void()> done);
    void testAchievements();

    void onEnterFrame(platform::Event& event);
    void onActivate(platform::Event& event);
    void onDeactivate(platform::Event& event);
    void onFocusIn(platform::Event& event);
    void onFocusOut(platform::Event& event);
    // F, F11 and Alt+Enter switch full screen; the key goes no further.
    static void onKeyDown(platform::KeyboardEvent& event);
    static void autoHideMouse(platform::Event& event);
    // Losing focus stops every sound at once; gaining it starts nothing.
    static bool set_focused(bool value);
    // Milliseconds since the main object was made.
    static double uptime();
    // A function that logs name + ": " + seconds + " seconds" when called, then calls callback.
    static std::function<void()> addTimer(const std::string& name, std::function<void()> callback);

    // The asset scale the world's sheets are read at: the smallest level's width plus `padding`
    // tiles, or its height likewise, fits the screen.
    static double computeSpritesheetScale(double screenWidth, double screenHeight, int minWidth,
                                          int minHeight, bool mobile);
    // The largest asset scale a GL maximum texture size allows (0: no answer).
    static int maxScaleFor(int maxTextureSize);
    // Whether a key-down event is one of the window keys.
    static bool isWindowKey(int keyCode, bool altKey);

  private:
    void start(platform::Application& app, TargetPlatform platformValue);

    platform::Application* app_ = nullptr;
    std::vector<platform::ListenerToken> stageTokens_;
    platform::ListenerToken bakeToken_;
    platform::ListenerToken frameToken_;
};
