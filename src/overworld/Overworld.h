// The garden: every level, the ground between them, the player, the drawing machinery and the
// per-world state of input, camera, music and the ending. Built in two phases (the constructor, then
// init) so that a dream world's overrides of the layout reader and the touch grid take part.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "level/LevelWorld.h"
#include "model/Bounds.h"
#include "model/Direction.h"
#include "model/PlayerState.h"
#include "overworld/World.h"
#include "platform/Sprite.h"
#include "platform/geom/Point.h"

class CentredText;
class Entities;
class Entity;
class InputMode;
class Level;
class Menu;
class MusicChoice;
class MusicWorld;
class Node;
class Renderer;
class Screenshots;
class SignalThing;
class SpritesheetView;
class Views;

namespace camera {
class Camera;
class Pan;
} // namespace camera

namespace input {
class AwaitingInput;
class PreviewingPush;
class PreviewingWalk;
class PreviewingSwipeFromPlayer;
} // namespace input

namespace platform {
class Actuator;
class DisplayObject;
class Event;
} // namespace platform

class Overworld : public platform::Sprite, public World, public LevelWorld {
  public:
    // The colours handed to the frame-rate display; each world built takes the first one left.
    static inline std::vector<uint32_t> colors = {0xFFFF00FF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    // The empty margin the camera target may show beside the garden, as fractions of the screen.
    static inline double maxWhitespaceLeft = 0.125;
    static inline double maxWhitespaceRight = 0.125;
    static inline double maxWhitespaceTop = 0.075;
    static inline double maxWhitespaceBottom = 0.075;

    PlayerState state = PlayerState::Still;
    // By layout index; null where the layout places no level.
    std::vector<std::shared_ptr<Level>> levels;
    // The level the player is in (or blocked in front of); null on the ground.
    Level* activeLevel = nullptr;
    // Level id -1: the garden's own entities, and the player while on the ground.
    std::shared_ptr<Level> fakeLevel;
    std::shared_ptr<Entity> player;
    std::shared_ptr<::camera::Camera> camera;
    // The union of the level rectangles, in tiles.
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t tilesWide = 0;
    int32_t tilesHigh = 0;
    // Every entity of the garden: each level's grid passes its entities up to this one.
    std::shared_ptr<Entities> entities;
    std::shared_ptr<Views> views;
    // Dispatched once a frame; every entity of the world is made with it. Outlives every entity
    // (the destructor drops the grids first).
    std::unique_ptr<SignalThing> update;
    std::shared_ptr<Screenshots> screenshots;
    std::unique_ptr<Renderer> renderer;
    bool titleScreen = false;
    // Written through set_menu.
    std::shared_ptr<Menu> menu;
    std::optional<Direction> previousDirection;
    // Written through set_inputMode; null while a menu is open or a scripted sequence runs.
    std::shared_ptr<InputMode> inputMode;
    // Pending input codes: 1 marks the start of a new input, 37-40 steps, 90 undo, 82 reset.
    std::vector<int32_t> inputQueue;
    // The input modes, made by the garden's input modes at init (absent in a garden without them).
    std::shared_ptr<input::AwaitingInput> awaitingInput;
    std::shared_ptr<input::PreviewingPush> previewingPush;
    std::shared_ptr<input::PreviewingWalk> previewingWalk;
    std::shared_ptr<input::PreviewingSwipeFromPlayer> previewingSwipeFromPlayer;
    // A multi-step input (a route, several pushes) is being walked.
    bool longWalk = false;
    // The step now taken is the first of a new input.
    bool firstMove = false;
    bool mouseDown = false;
    std::optional<std::string> hugMusic;
    std::shared_ptr<platform::Actuator> huggingMusicTimer;
    // Set before construction by the dream world.
    bool dream = false;
    bool doIntroWhenAdded = false;
    // The route search's cells of this world, kept for the world's lifetime.
    std::unordered_map<int32_t, std::shared_ptr<Node>> nodeCache;
    std::shared_ptr<::camera::Camera> cameraForCalculations;
    // Camera target rectangle, in tiles.
    double cameraTargetX = 0;
    double cameraTargetY = 0;
    double cameraTargetWidth = 0;
    double cameraTargetHeight = 0;
    bool tweenCameraFromMenu = false;
    bool lookingAtExit = false;
    std::optional<std::string> music;
    std::shared_ptr<CentredText> endingText;
    bool ending = false;
    bool ended = false;
    std::shared_ptr<platform::Actuator> endingTween;
    double endingStartTime = 0;
    // The player's tile after the last finished move (written by the level).
    int32_t lastPlayerX = 0;
    int32_t lastPlayerY = 0;
    int32_t menuCameraWidth = 9;
    int32_t menuCameraHeight = 8;
    uint32_t col = 0xFFFF00FF;
    std::shared_ptr<platform::Actuator> completeAllLevelsTimer;
    // The background and overlay music, chosen from this world's state each focused frame.
    std::unique_ptr<MusicWorld> musicWorld;
    std::unique_ptr<MusicChoice> musicChoice;
    // Clock time at which a Moving step was first seen with nothing left to end it; negative while
    // the step is alive.
    double lostMoveSince = -1;
    // The stage listener now armed: "addedToStage" while off the stage, "removedFromStage" on it.
    platform::ListenerToken stageListener;

    // First phase: the world's own machinery (grid, views, renderer, signal, cameras, fake level).
    // Reads no layout; `dream` is given here so a dream world's layers are chosen before init.
    explicit Overworld(bool dream = false);
    // Second phase: the layout, the background, the player, the saved levels, camera and modes.
    // Throws the layout reader's failures. A saved active level that the layout does not place
    // falls back to the first placed level, logged and saved.
    virtual void init();
    // A complete garden: both phases.
    static std::shared_ptr<Overworld> create();
    ~Overworld() override;
    Overworld(const Overworld&) = delete;
    Overworld& operator=(const Overworld&) = delete;

    // Layout.
    virtual void load();
    virtual void loadLayout(const std::string& text);
    // The layout asset `load` read, named in the layout reader's errors.
    std::string layoutName = "layout";

    // Input driver and steps.
    void checkInput() override;
    virtual void fixPlayerOffset();
    virtual void spawnButterflyIn(Level& level);
    void disturbButterflies() override;
    virtual void onAllCompleted();
    virtual PlayerState walk(Direction direction);
    virtual void exitThroughGate(Direction direction);
    // Writes the level's state into the saved progress.
    void saveLevel(Level& level) override;
    // A move came to rest: inside a garden room (not in the dream, which keeps no rooms) the room's
    // state goes into the saved progress. Every way a move can end calls this (and marks "rest" for
    // the tests that drive the game from outside: platform/StateMarks.h).
    void saveRoomAtRest();
    // The step's floor sound: snow or grass under the player, in the player's grid.
    virtual void playFloorSound();
    // Moves the player into the grid of `level` (the ground for null) and makes it the active one.
    void movePlayerTo(Level* level);
    // Puts the player where `other` stands (a player of another world), in the level there, still
    // asleep when `other` sits or sleeps, and frames it at once.
    void takePlaceOf(const Entity& other);
    // A step whose move callback was lost (nothing left that could end it) still ends: after a
    // second with nothing pending, the level's end of move runs, so input never stays dead.
    void checkLostMove();

    virtual void clearButtonHighlights();
    virtual void updateBackgroundMusic();
    virtual void updateOverlayMusic();
    void showThoughtBubble(const std::string& text) override;
    virtual void showThoughtBubbleWithImage(const std::shared_ptr<platform::DisplayObject>& image,
                                            double scale = 1, double padding = 0);
    // Throws "Spritesheet does not exist: Title" without the title sheet.
    virtual void showTitleScreen();
    // The fixed title framing, set at once: 9 by 8 tiles, the player right of and below the centre.
    virtual void updateCameraTargetToTitle();
    // A new game walks the player in through level 0's gate and then shows the title; a game
    // already played only shows the title.
    virtual void intro();
    virtual void onRemovedFromStage(platform::Event& event);
    // Closes the shared thought bubble (at once, or with its closing animation).
    void closeBubble(bool immediately) override;
    // Hides the shared thought bubble at once: no closing animation, no closing sound.
    void hideBubble() override;

    // Grid queries.
    virtual Level& getLevelAt(int32_t x, int32_t y);
    virtual Level& getLevelByBounds(int32_t x, int32_t y);
    virtual bool areLevelsOverlappingHere(int32_t x, int32_t y);
    virtual platform::Point getTileAt(double x, double y);

    // Camera.
    virtual void updateCameraTarget(bool force = false);
    virtual Bounds getUnlockedBounds();
    // Eases the camera onto a menu or submenu: its origin at the centre, the menu framing's span.
    virtual void updateCameraTargetToMenu(Menu& menu);
    // Moves the camera's centre to (x, y) over the seconds (at once for none), replacing a running
    // move of the centre.
    virtual std::shared_ptr<platform::Actuator> panTo(double x, double y, double duration = 0);
    // The camera's screen size (the stage's) and safe area.
    void updateScreenInputs();

    // One framing: centre and span in tiles, how to ease there, and how to clamp empty margins.
    struct CameraTarget {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        double duration = 1;
        bool delayed = false;
        bool hugEnd = false;
        bool whitespaceX = false;
        bool whitespaceY = false;
        double rightShiftLimit = std::numeric_limits<double>::infinity();
        double leftShiftLimit = std::numeric_limits<double>::infinity();
        double downwardLimit = std::numeric_limits<double>::infinity();
        bool levelCompleted = false;
        bool sitting = false;
        std::string last;
    };
    // The framing rules in their order, from the current target (kept where no rule moves it).
    CameraTarget chooseCameraTarget();
    // Slides the target so the screen shows no more empty margin beyond the garden than allowed.
    void clampWhitespace(CameraTarget& target);
    // The idle input mode is current (always, in a garden without input modes).
    bool idleModeCurrent() const;
    // The connected open ground around the player.
    platform::Rectangle nearbyPark();
    virtual void initCamera();
    virtual void updateCamera();
    virtual void updateBubblePosition();
    // Where the thought bubble points on the stage: the player's "Bubble Position" hotspot, drawn
    // where the player is drawn. Throws "bubble frame is null" when the player's view shows no frame.
    platform::Point bubblePoint();
    // How far the thought bubble's trail, and an open menu's ring, start from the player: a third of a
    // tile at the camera's current zoom.
    double bubbleOffset();

    virtual void onAddedToStage(platform::Event& event);
    // Shows the HUD at once when the progress allows it and the player is not seated, else hides it.
    void showOrHideHUD();
    // Back from the dream (and on every return to the stage): the player where it fell asleep in the
    // dream, the drone at its waking volume, at night every entrance of the ground open.
    virtual void checkDreamChanges();
    virtual void setActiveLevelIfBlockedFromMovingIn(Direction direction);
    virtual void undo();
    virtual void reset();
    void updateHUD() override;
    virtual void takeInput(int32_t code);
    void tick() override;
    virtual void updateAnimators();
    virtual void updateRenderer();
    virtual void selectViewsToRender();
    virtual void animateSnowmen();
    virtual void onResize(platform::Event& event);
    virtual std::shared_ptr<InputMode> set_inputMode(std::shared_ptr<InputMode> mode);
    virtual std::shared_ptr<Menu> set_menu(std::shared_ptr<Menu> value);
    virtual bool get_allCompleted();
    bool allCompleted() { return get_allCompleted(); }
    virtual void createGrid();
    virtual void createGridAt(int32_t x, int32_t y, uint32_t color, double alpha);
    virtual void tint(const std::shared_ptr<SpritesheetView>& view);

    // Plays a sound effect by its alias through the world services (the audio facade by default).
    static void playSound(const std::string& alias);
    // Hands the snowman records the garden the game holds, whose rooms they search for the others
    // of their dream group.
    static void installServices();

    // The end of the garden (OverworldEnding.cpp): every level completed, the gates opening, the
    // walk out through a gate, and the ending tour with its text.
    // Completes every level that is not, then shows what opened (nothing when all were complete).
    virtual void completeAll();
    // Walks the player tile by tile while the tile behind it is on screen, then hides it and runs
    // onDone.
    virtual void walkOffScreen(Direction direction, std::function<void()> onDone);
    // The player back on a tile, at rest facing the direction, with no undo step for the move.
    virtual void resetPlayerTo(Direction direction, int32_t x, int32_t y);
    virtual platform::Point getLevelCenter(const Level& level) const;
    virtual ::camera::Pan createPan(const Level& from, const Level& to) const;
    // The camera jumps to the pan's start and moves to its end, beside any other camera tween.
    virtual void panCamera(const ::camera::Pan& pan);
    // Types the text into the ending text, one character every `delay` seconds.
    virtual void addEndingText(const std::string& text, double delay);
    // The player ends the ending: into the dream from the garden, back to the garden from the dream.
    virtual void stopEnding();
    // On touch screens: a tap on the skip button ends the ending; a touch that ends during the
    // ending brings the skip button up, or, once the ending text shows, ends the ending.
    virtual void onSkipButtonTap();
    virtual void onTouchEnd();
    // Bumped by every tour start and every stop: a step of the tour that finds another generation
    // belongs to an ending already stopped and does nothing.
    uint64_t endingGeneration = 0;
    // From the step onto a gate until the tour starts: the camera stays where it is, so the walk
    // out leaves the screen.
    bool walkingOut = false;

    // Starts every world static afresh (tests).
    static void resetStatics();

    // The world as its levels see it (OverworldLevels.cpp).
    Entities& worldGrid() override;
    SignalThing& frameSignal() override;
    std::shared_ptr<Entity> playerEntity() const override;
    Level* playersRoom() const override;
    Entities* outsideRoomsGrid() override;
    PlayerState playerState() const override;
    void setPlayerState(PlayerState value) override;
    bool isDream() const override;
    bool showsTitle() const override;
    const std::vector<std::shared_ptr<Level>>& roomLevels() const override;
    bool walkingLong() const override;
    bool firstMoveOfInput() const override;
    bool inputWaiting() const override;
    void takeFirst(int32_t code) override;
    void moveEnded(int32_t x, int32_t y) override;
    void dropInputMode() override;
    void hideHUD(double seconds) override;
    bool bubbleVisible() const override;
    bool bubbleShowsImage() const override;
    bool bubbleShowsSwipeHint() const override;
    // Checks whether every snowman has been hugged.
    void snowmanHugged() override;
    // The hug's music plays for a second at least.
    void playHugMusic(const std::string& alias) override;
    std::vector<std::shared_ptr<Entity>> closedDoorsNear(const std::shared_ptr<Entity>& door) override;
    bool canReach(int32_t x, int32_t y, const std::vector<std::pair<int32_t, int32_t>>& blocked) override;

    // Garden life: butterflies, achievements and the player's gestures.
    // A butterfly of the room's colour on (x, y) of the room's grid, at rest.
    std::shared_ptr<Entity> addButterfly(Level& level, int32_t x, int32_t y) override;
    // A butterfly perching on (x, y), on a hedge or on the player, takes off.
    virtual void disturbButterflyAt(int32_t x, int32_t y);
    // "butterflies": every room finished on its first visit (by day, in the garden).
    void checkButterflyAchievement() override;
    // "dream": the dream world is complete (asked as the dream joins the stage).
    virtual void checkDreamAchievement();
    // "hugs": every named snowman of every room, built or not, has been hugged.
    virtual void checkHuggedAllSnowmenAchievement();
    // "bff": granted whenever it is asked; see longHugEnded for when that is.
    virtual void checkLongHugAchievement();
    // The end of a hug's slow zoom; `lasted` says the zoom ran its whole time rather than being cut
    // short. Grants "bff" only for a hug still held.
    virtual void longHugEnded(bool lasted);
    // A touch that leads nowhere: the player shrugs, or gets up from a pose.
    virtual void doShrug();
    // A touch on the idling player: a scratch of the head or a wave.
    virtual void pokePlayer();
    // A push that cannot move the ball: the player starts the step ("left", "right", "up", "down")
    // and takes it back, or gets up from a pose.
    virtual void doStumble(const std::string& direction);
    // The way the player faces, from its animation; without one in the name, the way it last moved,
    // else "down". Never "null".
    std::string facingWord() const;
    // Leaves the pose the player is in through the move rule (the bare arrow away from its facing).
    void getUpFromPose();
    // A gesture waits for a still player with nothing queued (a busy one only loses its queue); a
    // player in a pose gets up instead.
    bool readyForGesture();
};
