// Where the garden reaches the parts of the game built above or beside it: the thought bubble, the
// HUD, the input modes, menus, butterflies, the ending and a level's saved state. Whoever builds
// those fills the hooks at start-up; a hook left empty does nothing (or answers "no"), so a garden
// runs headless and alone in tests.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/Bounds.h"
#include "model/Direction.h"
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

class GardenHooks {
  public:
    GardenHooks() = delete;

    // The shared thought bubble.
    static inline std::function<void(Overworld& world, const std::string& text)> showBubbleText;
    static inline std::function<void(bool immediately)> closeBubble;
    static inline std::function<bool()> bubbleVisible;
    // The bubble shows a picture (a hint) rather than text.
    static inline std::function<bool()> bubbleShowsImage;
    // The picture shown is the hint to push several times in one swipe.
    static inline std::function<bool()> bubbleShowsSwipeMultiple;
    static inline std::function<bool()> bubbleShowsText;
    // The picture the bubble shows, or null.
    static inline std::function<std::shared_ptr<platform::DisplayObject>()> bubbleImage;
    // Opens the bubble on a picture (a hint, the title) with its scale and padding.
    static inline std::function<void(Overworld& world, const std::shared_ptr<platform::DisplayObject>& image,
                                     double scale, double padding)>
        showBubbleImage;
    // The title's bubble stays where it is put and opens at once, without the radius tween.
    static inline std::function<void()> fixBubbleOpen;
    // The version label fades to the alpha over the seconds.
    static inline std::function<void(double alpha, double seconds)> fadeVersion;
    // The world now drawn into the game view (null: none), its screen colours, the stage's resize.
    static inline std::function<void(Overworld* world)> attachWorld;
    // The bubble (when visible) and the open menu move to the player's bubble point on the stage.
    static inline std::function<void(Overworld& world, const platform::Point& stagePoint)> placeBubble;

    // The HUD's undo and reset controls.
    static inline std::function<void(bool enabled)> setUndoEnabled;
    static inline std::function<void(bool enabled)> setResetEnabled;
    static inline std::function<void()> clearButtonHighlights;
    static inline std::function<void(double seconds)> hideHud;
    static inline std::function<void(double seconds)> showHud;
    static inline std::function<void()> resizeHud;

    // Makes the world's four input modes (awaitingInput and the three previews).
    static inline std::function<void(Overworld& world)> makeInputModes;
    // The world's idle input mode (its awaitingInput), as the mode made current when nothing else is.
    static inline std::function<std::shared_ptr<InputMode>(Overworld& world)> idleMode;
    static inline std::function<void(InputMode& mode)> activateMode;
    static inline std::function<void(InputMode& mode)> deactivateMode;
    // Shows or removes a menu over the world (its container, its offset, the world it serves).
    static inline std::function<void(Overworld& world, Menu& menu)> showMenu;
    static inline std::function<void(Menu& menu)> removeMenu;
    static inline std::function<bool(Menu& menu)> menuCentresCamera;

    // Optional (a test seam): when set, it replaces the garden's own placing of a butterfly.
    static inline std::function<void(Overworld& world, Level& level)> spawnButterflyIn;
    // Optional (a test seam): when set, it replaces the garden's own startling of butterflies.
    static inline std::function<void(Overworld& world)> disturbButterflies;

    // The camera: the route finder's connected ground around the player (the search itself when
    // empty), the HUD's undo control on touch screens, a menu's origin on the stage, the screen's safe
    // area, and what scales or fades with the camera (the distance of the bubble and of the world's
    // open menu from the player, the gradient overlay, the game view's transform).
    static inline std::function<Bounds(Overworld& world)> nearbyPark;
    // Optional (a test seam): a long hug that lasted its whole zoom; empty, the garden grants "bff".
    static inline std::function<void(Overworld& world)> longHugEnded;
    // Shows or hides the undo control over the seconds, or at once without them.
    static inline std::function<void(bool shown, std::optional<double> seconds)> showUndo;
    static inline std::function<platform::Point(Menu& menu)> menuOrigin;
    static inline std::function<platform::Rectangle()> safeArea;
    static inline std::function<void(Overworld& world, double offset)> scaleBubble;
    static inline std::function<void(double alpha)> overlay;
    static inline std::function<void(const platform::Matrix& matrix)> gameTransform;

    // The dream world's player when the dream asks the garden to wake on its tile (the player fell
    // asleep on a dream bench), else null; either way the request is used up.
    static inline std::function<std::shared_ptr<Entity>()> takeDreamPosition;

    // A level's state in the saved progress: restored at start, written when the player rests.
    static inline std::function<void(Level& level)> loadLevel;
    static inline std::function<void(Level& level)> saveLevel;

    // The ending: the full-screen light and dark fades, the container the ending text shows in,
    // the string table (key, language), the touch screens' skip button, the thought bubble's turning
    // towards free space, the dream world as a garden (null while there is none) and the dream's way
    // back to the garden.
    static inline std::function<std::shared_ptr<Transition>()> light;
    static inline std::function<std::shared_ptr<Transition>()> dark;
    static inline std::function<std::shared_ptr<platform::Sprite>()> endingTextParent;
    static inline std::function<std::string(const std::string& key, const std::string& language)> text;
    static inline std::function<void(std::optional<double> seconds)> hideSkip;
    static inline std::function<void(std::optional<double> seconds)> showSkip;
    static inline std::function<void(bool on)> setBubbleAutoOrient;
    static inline std::function<std::shared_ptr<Overworld>()> dreamWorld;
    static inline std::function<void(Overworld& dream)> dreamGotoOverworld;

    // Forgets every hook (tests).
    static void reset() {
        showBubbleText = nullptr;
        closeBubble = nullptr;
        bubbleVisible = nullptr;
        bubbleShowsImage = nullptr;
        bubbleShowsSwipeMultiple = nullptr;
        bubbleShowsText = nullptr;
        bubbleImage = nullptr;
        placeBubble = nullptr;
        showBubbleImage = nullptr;
        fixBubbleOpen = nullptr;
        fadeVersion = nullptr;
        attachWorld = nullptr;
        setUndoEnabled = nullptr;
        setResetEnabled = nullptr;
        clearButtonHighlights = nullptr;
        hideHud = nullptr;
        showHud = nullptr;
        resizeHud = nullptr;
        makeInputModes = nullptr;
        idleMode = nullptr;
        activateMode = nullptr;
        deactivateMode = nullptr;
        showMenu = nullptr;
        removeMenu = nullptr;
        menuCentresCamera = nullptr;
        spawnButterflyIn = nullptr;
        disturbButterflies = nullptr;
        nearbyPark = nullptr;
        longHugEnded = nullptr;
        showUndo = nullptr;
        menuOrigin = nullptr;
        safeArea = nullptr;
        scaleBubble = nullptr;
        overlay = nullptr;
        gameTransform = nullptr;
        takeDreamPosition = nullptr;
        loadLevel = nullptr;
        saveLevel = nullptr;
        light = nullptr;
        dark = nullptr;
        endingTextParent = nullptr;
        text = nullptr;
        hideSkip = nullptr;
        showSkip = nullptr;
        setBubbleAutoOrient = nullptr;
        dreamWorld = nullptr;
        dreamGotoOverworld = nullptr;
    }
};
