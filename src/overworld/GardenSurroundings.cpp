// The game around the garden, connected once at start-up, and the garden alone.
#include "overworld/GardenSurroundings.h"

#include "platform/Error.h"

namespace {

// Keeps one plain pointer for each part of the game the garden talks to, shared by the whole
// program. A use method stores the address of its argument, and the matching accessor hands it
// back as a reference or throws when nothing was stored, so connecting has to come before the
// first access. Nothing here owns what it points to: a connected object must live until it is
// replaced or reset is called. One object that does nothing can stand in for six of the eight
// parts.
GardenBubble* bubbleNow = nullptr;
GardenHud* hudNow = nullptr;
GardenInputModes* modesNow = nullptr;
GardenMenus* menusNow = nullptr;
GardenScreen* screenNow = nullptr;
OtherWorlds* worldsNow = nullptr;
GardenGame* gameNow = nullptr;
GardenRecords* recordsNow = nullptr;

// The text in `what` completes the sentence of the error, so it has to be a noun phrase: "the HUD"
// gives "The garden asked for the HUD before it was connected".
template <class T> T& connectedOne(T* one, const char* what) {
    if (!one) throw platform::Error(std::string("The garden asked for ") + what + " before it was connected");
    return *one;
}

// Shows nothing and has no input modes, menus or dream; a fade finds no cover and the ending text no
// container.
class Alone final : public GardenBubble,
                    public GardenHud,
                    public GardenInputModes,
                    public GardenMenus,
                    public GardenScreen,
                    public OtherWorlds {
  public:
    void showText(Overworld&, const std::string&) override {}
    void showImage(Overworld&, const std::shared_ptr<platform::DisplayObject>&, double, double) override {}
    void fixOpen() override {}
    void close(bool) override {}
    void hide() override {}
    bool visible() override { return false; }
    bool showsText() override { return false; }
    bool showsImage() override { return false; }
    bool showsSwipeMultiple() override { return false; }
    std::shared_ptr<platform::DisplayObject> image() override { return nullptr; }
    void place(Overworld&, const platform::Point&) override {}
    void setOffset(Overworld&, double) override {}
    void setAutoOrient(bool) override {}

    void setUndoEnabled(bool) override {}
    void setResetEnabled(bool) override {}
    void clearButtonHighlights() override {}
    // Shares its name with the bubble's hide() above; the differing parameters keep the two
    // interfaces' methods apart within one class. The same holds for show(double) and the menus'
    // show below.
    void hide(double) override {}
    void show(double) override {}
    void resize() override {}
    void showUndo(bool, std::optional<double>) override {}
    void showSkip(std::optional<double>) override {}
    void hideSkip(std::optional<double>) override {}
    void fadeVersion(double, double) override {}

    void makeModes(Overworld&) override {}
    std::shared_ptr<InputMode> idleMode(Overworld&) override { return nullptr; }
    // The one "yes" among the answers here: it goes with the null idle mode above, as no other
    // mode can be current.
    bool idle(const Overworld&) override { return true; }
    void activate(InputMode&) override {}
    void deactivate(InputMode&) override {}

    void show(Overworld&, Menu&) override {}
    void remove(Menu&) override {}
    bool centresCamera(Menu&) override { return false; }
    // An empty optional rather than a point at 0, 0, which would pass for a real place on the
    // stage.
    std::optional<platform::Point> origin(Menu&) override { return std::nullopt; }

    void attach(Overworld*) override {}
    void setOverlay(double) override {}
    void setGameTransform(const platform::Matrix&) override {}
    // Empty means no limit; a rectangle of zero size would instead claim that no part of the
    // screen is usable.
    std::optional<platform::Rectangle> safeArea() override { return std::nullopt; }
    std::shared_ptr<Transition> light() override { return nullptr; }
    std::shared_ptr<Transition> dark() override { return nullptr; }
    std::shared_ptr<platform::Sprite> endingTextParent() override { return nullptr; }
    // The key itself comes back whatever the language, so a test can recognise a text without
    // loading a string table.
    std::string text(const std::string& key, const std::string&) override { return key; }

    std::shared_ptr<Overworld> dreamWorld() override { return nullptr; }
    void dreamGotoOverworld(Overworld&) override {}
    std::shared_ptr<Entity> takeDreamPosition() override { return nullptr; }
};

// It holds no state and lives as long as the program, so one instance can serve all six interfaces
// and the stored pointers to it do not dangle.
Alone alone;

} // namespace

// A second call silently replaces the first connection, as in the other use methods below; the
// earlier object is neither told nor destroyed.
void GardenSurroundings::useBubble(GardenBubble& bubble) {
    bubbleNow = &bubble;
}

void GardenSurroundings::useHud(GardenHud& hud) {
    hudNow = &hud;
}

void GardenSurroundings::useInputModes(GardenInputModes& modes) {
    modesNow = &modes;
}

void GardenSurroundings::useMenus(GardenMenus& menus) {
    menusNow = &menus;
}

void GardenSurroundings::useScreen(GardenScreen& screen) {
    screenNow = &screen;
}

void GardenSurroundings::useOtherWorlds(OtherWorlds& worlds) {
    worldsNow = &worlds;
}

void GardenSurroundings::useGame(GardenGame& game) {
    gameNow = &game;
}

void GardenSurroundings::useRecords(GardenRecords& records) {
    recordsNow = &records;
}

// False after GardenAlone::connect on its own: the game and the records must also be connected.
bool GardenSurroundings::connected() {
    return bubbleNow && hudNow && modesNow && menusNow && screenNow && worldsNow && gameNow && recordsNow;
}

// Only forgets the addresses. References handed out earlier still point to their objects, while
// new requests throw.
void GardenSurroundings::reset() {
    bubbleNow = nullptr;
    hudNow = nullptr;
    modesNow = nullptr;
    menusNow = nullptr;
    screenNow = nullptr;
    worldsNow = nullptr;
    gameNow = nullptr;
    recordsNow = nullptr;
}

// The reference is to whatever is connected now; a caller that keeps it will not notice a later
// useBubble.
GardenBubble& GardenSurroundings::bubble() {
    return connectedOne(bubbleNow, "the thought bubble");
}

GardenHud& GardenSurroundings::hud() {
    return connectedOne(hudNow, "the HUD");
}

GardenInputModes& GardenSurroundings::inputModes() {
    return connectedOne(modesNow, "its input modes");
}

GardenMenus& GardenSurroundings::menus() {
    return connectedOne(menusNow, "its menus");
}

GardenScreen& GardenSurroundings::screen() {
    return connectedOne(screenNow, "its screen");
}

OtherWorlds& GardenSurroundings::otherWorlds() {
    return connectedOne(worldsNow, "the worlds beside it");
}

// GardenMusicWorld::uptime comes through here, so choosing music needs a connected game even in a
// garden alone.
GardenGame& GardenSurroundings::game() {
    return connectedOne(gameNow, "the game that holds it");
}

GardenRecords& GardenSurroundings::records() {
    return connectedOne(recordsNow, "its saved levels");
}

// Each call converts the same object to a different base. Connections already made for these six
// are replaced; the game and the records are left as they are, so they can be connected before or
// after.
void GardenAlone::connect() {
    GardenSurroundings::useBubble(alone);
    GardenSurroundings::useHud(alone);
    GardenSurroundings::useInputModes(alone);
    GardenSurroundings::useMenus(alone);
    GardenSurroundings::useScreen(alone);
    GardenSurroundings::useOtherWorlds(alone);
}
