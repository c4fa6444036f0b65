// What the garden needs of the game around it: the shared thought bubble, the HUD, the input modes,
// the menus, the screen it is drawn on, the worlds beside it, the game that holds the worlds, and the
// saved state of its levels. Each is a small interface the game above implements; start-up connects
// them once (GameHooks::install). A garden alone (tests, tools, benchmarks) connects GardenAlone
// for the first six, which shows nothing, and the shell's game and records. Asking for one before it
// is connected throws.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {
class DisplayObject;
class Sprite;
} // namespace platform

class Entity;
class InputMode;
class Level;
class Menu;
class Overworld;
class Transition;

// The thought bubble every world shares.
class GardenBubble {
  public:
    virtual ~GardenBubble() = default;
    // Opens the bubble on the text over the world.
    virtual void showText(Overworld& world, const std::string& text) = 0;
    // Opens the bubble on a picture (a hint, the title) with its scale and padding.
    virtual void showImage(Overworld& world, const std::shared_ptr<platform::DisplayObject>& image,
                           double scale, double padding) = 0;
    // The title's bubble stays where it is put and opens at once, without the radius tween.
    virtual void fixOpen() = 0;
    // Closes the bubble, at once or with its closing animation.
    virtual void close(bool immediately) = 0;
    // Hides the bubble at once: no closing animation or sound carries into the next world.
    virtual void hide() = 0;
    virtual bool visible() = 0;
    virtual bool showsText() = 0;
    // The bubble shows a picture (a hint) rather than text.
    virtual bool showsImage() = 0;
    // The picture shown is the hint to push several times in one swipe.
    virtual bool showsSwipeMultiple() = 0;
    // The picture the bubble shows, or null.
    virtual std::shared_ptr<platform::DisplayObject> image() = 0;
    // The bubble (when visible) and the world's open menu move to the player's bubble point on the stage.
    virtual void place(Overworld& world, const platform::Point& stagePoint) = 0;
    // How far the bubble's trail, and the world's open menu, start from the player.
    virtual void setOffset(Overworld& world, double offset) = 0;
    // The bubble turns towards free space by itself.
    virtual void setAutoOrient(bool on) = 0;
};

// The HUD's controls and labels.
class GardenHud {
  public:
    virtual ~GardenHud() = default;
    virtual void setUndoEnabled(bool enabled) = 0;
    virtual void setResetEnabled(bool enabled) = 0;
    // Undo and reset lose their highlight; the version label fades out.
    virtual void clearButtonHighlights() = 0;
    virtual void hide(double seconds) = 0;
    virtual void show(double seconds) = 0;
    // The HUD follows the stage's new size.
    virtual void resize() = 0;
    // Shows or hides the undo control over the seconds, or at once without them.
    virtual void showUndo(bool shown, std::optional<double> seconds) = 0;
    // The touch screens' skip button of the ending.
    virtual void showSkip(std::optional<double> seconds) = 0;
    virtual void hideSkip(std::optional<double> seconds) = 0;
    // The version label fades to the alpha over the seconds.
    virtual void fadeVersion(double alpha, double seconds) = 0;
};

// The input modes a world switches between.
class GardenInputModes {
  public:
    virtual ~GardenInputModes() = default;
    // Makes the world's four input modes (its idle mode and the three previews).
    virtual void makeModes(Overworld& world) = 0;
    // The world's idle mode, made current when nothing else is; null for a world without modes.
    virtual std::shared_ptr<InputMode> idleMode(Overworld& world) = 0;
    // The world waits for input in its idle mode (a world without modes always counts as waiting).
    virtual bool idle(const Overworld& world) = 0;
    virtual void activate(InputMode& mode) = 0;
    virtual void deactivate(InputMode& mode) = 0;
};

// The menus shown over a world.
class GardenMenus {
  public:
    virtual ~GardenMenus() = default;
    // Shows the menu over the world, which it then serves.
    virtual void show(Overworld& world, Menu& menu) = 0;
    virtual void remove(Menu& menu) = 0;
    // The camera centres on the menu when it opens.
    virtual bool centresCamera(Menu& menu) = 0;
    // The menu's origin on the stage; none while no menu can be placed.
    virtual std::optional<platform::Point> origin(Menu& menu) = 0;
};

// The screen the world is drawn on.
class GardenScreen {
  public:
    virtual ~GardenScreen() = default;
    // The world now drawn into the game view (null: none), with its screen colours, its keys and the
    // stage's resize.
    virtual void attach(Overworld* world) = 0;
    // The gradient overlay's alpha.
    virtual void setOverlay(double alpha) = 0;
    // The game view's transform: the camera's.
    virtual void setGameTransform(const platform::Matrix& matrix) = 0;
    // The screen's safe area; none: the whole screen.
    virtual std::optional<platform::Rectangle> safeArea() = 0;
    // The full-screen light and dark fades; null where the screen has none.
    virtual std::shared_ptr<Transition> light() = 0;
    virtual std::shared_ptr<Transition> dark() = 0;
    // The container the ending text shows in; null: the text shows nowhere.
    virtual std::shared_ptr<platform::Sprite> endingTextParent() = 0;
    // The string table's text for the key in the language.
    virtual std::string text(const std::string& key, const std::string& language) = 0;
};

// The dream beside the garden, as the garden's ending and waking meet it.
class OtherWorlds {
  public:
    virtual ~OtherWorlds() = default;
    // The dream the garden's ending wakes into; null: none, the player stays in the garden.
    virtual std::shared_ptr<Overworld> dreamWorld() = 0;
    // The dream's ending takes the player back to the garden (the dark cover lifts there).
    virtual void dreamGotoOverworld(Overworld& dream) = 0;
    // The dream world's player when the dream asks the garden to wake on its tile (the player fell
    // asleep on a dream bench), else null; either way the request is used up.
    virtual std::shared_ptr<Entity> takeDreamPosition() = 0;
};

// The game that holds the worlds and ticks one of them.
class GardenGame {
  public:
    virtual ~GardenGame() = default;
    // The garden the game holds (null while there is none).
    virtual std::shared_ptr<Overworld> garden() = 0;
    // Whether the dream the game holds is complete (false while there is none). A dream not yet entered
    // this run first brings in what the garden gives it (its copies of the snowmen built there).
    virtual bool dreamCompleted() = 0;
    // Where a world that takes another's place goes among the displayed worlds.
    enum class Place { Back, Top };
    // `next` is shown where `leaving` is and becomes the world the frame loop ticks; the caller keeps
    // `leaving` alive while it still runs inside it.
    virtual void swapWorld(Overworld& leaving, const std::shared_ptr<Overworld>& next, Place place) = 0;
    // Milliseconds since the game started.
    virtual double uptime() = 0;
    // The frame-rate display (when there is one) counts a frame, drawn in the colour.
    virtual void countFrame(uint32_t color) = 0;
};

// A level's state in the saved progress: restored when the garden is built, written when the player
// rests.
class GardenRecords {
  public:
    virtual ~GardenRecords() = default;
    virtual void loadLevel(Level& level) = 0;
    virtual void saveLevel(Level& level) = 0;
};

class GardenSurroundings {
  public:
    GardenSurroundings() = delete;

    static void useBubble(GardenBubble& bubble);
    static void useHud(GardenHud& hud);
    static void useInputModes(GardenInputModes& modes);
    static void useMenus(GardenMenus& menus);
    static void useScreen(GardenScreen& screen);
    static void useOtherWorlds(OtherWorlds& worlds);
    static void useGame(GardenGame& game);
    static void useRecords(GardenRecords& records);
    // Every one is connected (start-up checks it).
    static bool connected();
    // Nothing connected (tests).
    static void reset();

    // Each throws platform::Error while nothing is connected.
    static GardenBubble& bubble();
    static GardenHud& hud();
    static GardenInputModes& inputModes();
    static GardenMenus& menus();
    static GardenScreen& screen();
    static OtherWorlds& otherWorlds();
    static GardenGame& game();
    static GardenRecords& records();
};

// The garden alone: no bubble, HUD, menus or input modes, a screen that shows nothing (no fades, no
// safe area, the string table's keys as their texts) and no dream beside it. Headless runs, tools
// and tests connect it; the game never does.
class GardenAlone {
  public:
    GardenAlone() = delete;

    // Connects the bubble, HUD, input modes, menus, screen and other worlds of the garden alone.
    static void connect();
};
