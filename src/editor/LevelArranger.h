// The layout editor: shows every placed level and the garden's own ground, moves and turns levels,
// paints and erases ground entities and writes the layout file back. Input arrives as plain calls
// (mouse in screen pixels, key codes) so the stage listeners and tests drive it the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "level/Level.h"
#include "model/Entities.h"
#include "model/SignalThing.h"
#include "overworld/World.h"
#include "platform/EventDispatcher.h"
#include "platform/Sprite.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "render/camera/Camera.h"

class Entity;
class Renderer;
class Views;

namespace platform {
class Shape;
class TextField;
} // namespace platform

class EditorView;

class LevelArranger : public platform::Sprite, public World {
  public:
    // Where the editor reads and writes. `resourceDir` is the project's resource folder (a setting or
    // the "--resources" option); `desktopDir`, when set, receives a copy that never replaces a file
    // the editor did not write itself.
    struct Paths {
        std::string resourceDir = "resources";
        std::optional<std::string> desktopDir;
    };
    // The camera never shows fewer or more tiles than this, whatever the wheel says.
    static constexpr double MIN_CAMERA_TILES = 2;
    static constexpr double MAX_CAMERA_TILES = 1000;

    // Reads resourceDir/filename; raises platform::Error when it is missing or malformed.
    LevelArranger(const std::string& filename, Paths paths);
    ~LevelArranger() override;
    LevelArranger(const LevelArranger&) = delete;
    LevelArranger& operator=(const LevelArranger&) = delete;

    std::string filename;
    Paths paths;
    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<Views> views;
    std::shared_ptr<Entities> entities;
    SignalThing update;                         // never dispatched: views keep their still frames
    std::vector<std::unique_ptr<Level>> levels; // null for an unplaced level
    std::vector<int32_t> rotations;
    std::unique_ptr<Level> overworldLevel;
    camera::Camera camera;

    std::optional<std::string> cursorAnimation; // empty: painting erases
    int32_t cursorType = 0;
    bool painting = false;
    bool dragMode = false;
    bool dragging = false;
    bool panning = false;
    bool selecting = false;
    bool paletteVisible = true;
    bool cursorVisible = false;
    platform::Point drag, pan, select;
    std::optional<std::vector<Level*>> selectedLevels;
    std::optional<std::vector<std::shared_ptr<Entity>>> selectedEntities;
    // The label shown over the hovered level, and the last error or notice for the overlay text.
    std::string overlayText;
    bool overlayTextVisible = false;
    // Where the label sits on the stage (the hovered level's screen rectangle, or the top left
    // corner for a message).
    platform::Rectangle overlayTextPlace;
    // The field that shows overlayText, above the outlines.
    std::shared_ptr<platform::TextField> overlayTextField;
    // The paint cursor: the chosen kind's footprint, outlined on the tile under the mouse.
    std::shared_ptr<platform::Shape> cursor;
    // The animation each palette entry shows and paints with, by type.
    std::map<int32_t, std::string> paletteAnimations;
    // Mouse position in screen pixels and the arrow keys held, fed by the stage listeners.
    double mouseX = 0, mouseY = 0;
    bool left = false, right = false, up = false, down = false;

    // Model, loading and saving.
    void load(const std::string& text);
    void loadLevel(int32_t index, int32_t rotation, int32_t x, int32_t y);
    void rotateLevel(int32_t index);
    std::string layoutText() const;
    // Writes resourceDir/filename (raises on failure), then the desktop copy (failures ignored). A layout
    // the game would refuse (a piece painted or dragged far from the rest) raises the game's own error
    // and writes nothing.
    void save();
    int32_t getLevelID(int32_t x, int32_t y) const;
    std::vector<Level*> getSelectedLevels();
    void updateSelectedEntities();
    void updateEntityVisibility();

    // Input. Key codes are the framework's (83 S, 79 O, 69 E, 8/46 erase, 17 drag, 9 Tab).
    void onKeyDown(int32_t keyCode);
    void onMouseDown(bool ctrl);
    void onMouseUp();
    void onRightMouseDown();
    void onRightMouseUp();
    void onMouseWheel(double delta);
    // The palette's entries, in order, and choosing one (the Drag and Remove buttons are startDragMode
    // and startDeleteMode).
    static std::vector<int32_t> paletteTypes();
    void choose(int32_t type);
    void startDragMode();
    void startDeleteMode();

    void tick() override;
    void doMouseScroll();
    void doScroll();
    void doPaint();
    void doDrag();

    platform::Point mouseTile();
    // The stage's size in pixels: the camera fills it.
    void setScreen(double width, double height);

    // The strip of palette buttons along the bottom of the stage: Drag, Remove, then paletteTypes().
    std::shared_ptr<platform::Sprite> palette;
    // Outlines of hovered, touched and selected levels, drawn in screen pixels.
    std::shared_ptr<platform::Sprite> overlay;
    void setPaletteVisible(bool visible);
    // Space held: the palette flips once per press.
    bool spaceWasDown = false;

    // Answers the editor that replaces this one on O (a fresh read of the file); unsaved edits are
    // dropped only when that read succeeds. Filled by whatever opens the editor (the shell's
    // EditorSide); O on an editor without it throws.
    std::function<void(std::unique_ptr<LevelArranger>)> onReload;
    // Leaves for a new garden on E; filled by whatever opens the editor; E without it throws.
    std::function<void()> onLeave;

    // The game's view that draws an editor while it is on the stage, connected once at start-up.
    static void useView(EditorView& view);
    static bool viewConnected();
    // The connected view; throws platform::Error while nothing is connected.
    static EditorView& view();
    // Forgets the connected view (tests).
    static void disconnectView();

  private:
    void makePalette();
    void outline(double x, double y, double width, double height, std::uint32_t color);
    std::shared_ptr<platform::Sprite> addPaletteButton(double x, double width, std::function<void()> choose);
    // One entry of the strip: its icon, its choice; answers its width in pixels.
    double addEntityButton(int32_t type, double x);
    // A Drag or Remove button: the sheet's icon on the strip, when the sheet exists.
    void addModeButton(double x, const std::string& iconSheet, std::function<void()> choose);
    void showOverlayText();
    void onAddedToStage();
    void onRemovedFromStage();
    std::vector<std::pair<platform::EventDispatcher*, platform::ListenerToken>> listeners;
    platform::ListenerToken addedListener;
    bool keysListening = false;
    // Runs an action of a key handler; a failure is logged and shown, and the editor stays.
    void guarded(const std::function<void()>& action);
    void writeDesktopCopy(const std::string& text);
    void removeGroundAt(int32_t x, int32_t y);
};
