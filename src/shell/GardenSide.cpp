// The scene, Main and the saved progress, as the garden sees them.
#include "shell/GardenSide.h"

#include <memory>

#include "base/Strings.h"
#include "devices/Keys.h"
#include "devices/SafeArea.h"
#include "dream/DreamWorld.h"
#include "entities/Entity.h"
#include "hud/HUD.h"
#include "input/Tutorial.h"
#include "level/LevelProgress.h"
#include "menus/Bubble.h"
#include "menus/Menu.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "platform/KeyboardEvent.h"
#include "platform/Stage.h"
#include "platform/Tween.h"
#include "render/FPSCounter.h"
#include "render/Overlay.h"
#include "render/Renderer.h"
#include "render/Transition.h"
#include "shell/DevelopmentKeys.h"
#include "shell/GameHooks.h"
#include "shell/Main.h"
#include "shell/Scene.h"
#include "shell/VersionDisplay.h"
#include "storage/Progress.h"

using extension::safearea::SafeArea;

namespace {

// DAY and NIGHT colour the stage behind a garden, OVERLAY_GARDEN tints the overlay in both cases,
// and DREAM serves as stage and overlay colour alike. NIGHT is DAY multiplied by the factors
// paint() puts on the container: 240 × 0.8 = 192 (C0), 240 × 0.7 = 168 (A8), 231 × 0.9 ≈ 208 (D0).
// Change one and the other has to follow, or the stage no longer matches the tinted scene.
constexpr uint32_t DAY = 0xF0F0E7;
constexpr uint32_t NIGHT = 0xC0A8D0;
constexpr uint32_t OVERLAY_GARDEN = 0xE7E7F0;
constexpr uint32_t DREAM = 0x423F50;

// Looked up again on every call, so nothing here holds on to a bubble the scene has replaced. Null
// means either no bubble or an object of another type, and callers test for it.
std::shared_ptr<Bubble> bubble() {
    return std::dynamic_pointer_cast<Bubble>(Scene::bubble);
}

std::shared_ptr<HUD> hud() {
    return std::dynamic_pointer_cast<HUD>(Scene::hud);
}

// Animates from the object's present alpha to the given one. A null object is ignored, so callers
// can pass a scene field without testing it.
void fadeAlpha(const std::shared_ptr<platform::DisplayObject>& object, double alpha, double seconds) {
    if (!object) return;
    platform::Tween::tween(object, seconds, {object->tweenProperty("alpha", alpha)});
}

// The scene's thought bubble.
class SceneBubble final : public GardenBubble {
  public:
    // The same bubble object serves texts and images, so whatever an earlier showing left behind
    // is reset before open(): the avoid list, the orientation, and the scale an image may have
    // changed.
    void showText(Overworld&, const std::string& text) override {
        auto b = bubble();
        if (!b) return;
        b->autoAvoid.clear();
        b->autoOrient = true;
        b->set_text(text);
        b->orientation = platform::Point{-1, -1};
        b->scale = 1;
        b->open();
    }
    // Scale and padding stay on the shared bubble after this call; showText puts the scale back to
    // 1 for the next text.
    void showImage(Overworld&, const std::shared_ptr<platform::DisplayObject>& image, double scale,
                   double padding) override {
        auto b = bubble();
        if (!b) return;
        b->autoAvoid.clear();
        b->autoOrient = true;
        b->padding = padding;
        b->set_image(image);
        b->orientation = platform::Point{-1, -1};
        b->scale = scale;
        b->open();
    }
    // Automatic orientation goes off before show() and stays off until showText, showImage or
    // setAutoOrient turns it on again.
    void fixOpen() override {
        if (auto b = bubble()) {
            b->autoOrient = false;
            b->show();
        }
    }
    void close(bool immediately) override {
        if (auto b = bubble()) b->close(immediately);
    }
    void hide() override {
        if (auto b = bubble()) b->hide();
    }
    bool visible() override { return Scene::bubble && Scene::bubble->visible(); }
    // Tests whether a text is set, not whether it has characters: an empty string still counts as
    // text.
    bool showsText() override {
        auto b = bubble();
        return b && b->text.has_value();
    }
    bool showsImage() override {
        auto b = bubble();
        return b && b->image != nullptr;
    }
    // Compares the pointers, not the pictures, so only the tutorial's own shared object counts.
    bool showsSwipeMultiple() override {
        auto b = bubble();
        return b && b->image == std::static_pointer_cast<platform::DisplayObject>(Tutorial::swipeMultiple);
    }
    std::shared_ptr<platform::DisplayObject> image() override {
        auto b = bubble();
        return b ? b->image : nullptr;
    }
    // The menu is moved first because the early return for a hidden bubble would otherwise skip
    // it. A hidden bubble keeps its old position until a call finds it visible.
    void place(Overworld& world, const platform::Point& point) override {
        // An open menu rings the player where the bubble would be.
        if (world.menu) {
            world.menu->setX(point.x);
            world.menu->setY(point.y);
        }
        if (!Scene::bubble || !Scene::bubble->visible()) return;
        Scene::bubble->setX(point.x);
        Scene::bubble->setY(point.y);
    }
    // Unlike place(), this stores the offset on a hidden bubble too, so it is already set when the
    // bubble next opens.
    void setOffset(Overworld& world, double offset) override {
        if (auto b = bubble()) b->offset = offset;
        // Only the world's own ring: a submenu sizes its fan from the option it opened from.
        if (world.menu) world.menu->set_offset(offset);
    }
    void setAutoOrient(bool on) override {
        if (auto b = bubble()) b->autoOrient = on;
    }
};

// The scene's HUD and version label.
class SceneHud final : public GardenHud {
  public:
    // The HUD can exist without this control, so both are tested; with either missing the call
    // does nothing.
    void setUndoEnabled(bool enabled) override {
        if (auto h = hud(); h && h->undo) h->undo->set_enabled(enabled);
    }
    void setResetEnabled(bool enabled) override {
        if (auto h = hud(); h && h->reset) h->reset->set_enabled(enabled);
    }
    void clearButtonHighlights() override { GardenSide::clearButtonHighlights(); }
    void hide(double seconds) override {
        if (auto h = hud()) h->hide(seconds);
    }
    void show(double seconds) override {
        if (auto h = hud()) h->show(seconds);
    }
    void resize() override {
        if (auto h = hud()) h->onResize();
    }
    // An absent duration is passed on as it is, leaving the choice to the control.
    void showUndo(bool shown, std::optional<double> seconds) override {
        auto h = hud();
        if (!h || !h->undo) return;
        if (shown)
            h->undo->show(seconds);
        else
            h->undo->hide(seconds);
    }
    void showSkip(std::optional<double> seconds) override {
        if (auto h = hud(); h && h->skip) h->skip->show(seconds);
    }
    void hideSkip(std::optional<double> seconds) override {
        if (auto h = hud(); h && h->skip) h->skip->hide(seconds);
    }
    void fadeVersion(double alpha, double seconds) override { fadeAlpha(Scene::version, alpha, seconds); }
};

// The scene's container of menus.
class SceneMenus final : public GardenMenus {
  public:
    // Menu::overworld is one static pointer shared by all menus and owns nothing. It is set before
    // the menu joins the container, so the world is already known at that point.
    void show(Overworld& world, Menu& menu) override {
        Menu::overworld = &world;
        if (Scene::menuContainer) Scene::menuContainer->addChild(menu.self());
    }
    // Goes through the menu's own parent rather than Scene::menuContainer, so it works wherever
    // the menu hangs and does nothing for one already removed.
    void remove(Menu& menu) override {
        if (auto* parent = menu.parent()) parent->removeChild(&menu);
    }
    bool centresCamera(Menu& menu) override { return menu.autoCenterCamera; }
    std::optional<platform::Point> origin(Menu& menu) override {
        return menu.localToGlobal(platform::Point{0, 0});
    }
};

// The scene's game view, overlay, fades and container, and the keys and resizes of the stage.
class SceneScreen final : public GardenScreen {
  public:
    // Makes `world` the one that gets keys, resizes and drawing; null detaches the current one.
    // The old listeners go first, so attaching twice never handles a key twice. The callbacks hold
    // a bare pointer, so another world or null must be attached before this one is destroyed.
    void attach(Overworld* world) override {
        platform::Stage* stage = Scene::container ? Scene::container->stage() : nullptr;
        if (stage && resizeToken_ != platform::ListenerToken{}) stage->removeEventListener(resizeToken_);
        // A default token means that nothing is registered, which keeps the next attach from
        // removing the same listener again.
        resizeToken_ = {};
        if (keyToken_ != platform::ListenerToken{}) Keys::removeEventListener(keyToken_);
        keyToken_ = {};
        if (!world) {
            if (Scene::overlay) Scene::overlay->setVisible(false);
            if (Scene::game) Scene::game->setRender(nullptr);
            return;
        }
        keyToken_ = Keys::addEventListener(platform::KeyboardEvent::KEY_DOWN, [world](platform::Event& e) {
            auto* key = dynamic_cast<platform::KeyboardEvent*>(&e);
            if (!key) return;
            // A key may put another world in this one's place (the ending, clearing the progress):
            // this one stays alive until both handlers are done with it.
            const auto keep = world->self();
            // Both handlers see every key: an early return in the first, as during the ending,
            // does not keep the key from the second.
            GameHooks::keyDown(*world, key->keyCode);
            DevelopmentKeys::keyDown(*world, *key);
        });
        if (stage) {
            resizeToken_ = stage->addEventListener(platform::Event::RESIZE,
                                                   [world](platform::Event& e) { world->onResize(e); });
            // The stage came from Scene::container, so paint() can use the container without
            // testing it.
            paint(*stage, *world);
        }
        if (Scene::game)
            Scene::game->setRender([world](const platform::Rectangle& rect) {
                // Tested at each draw rather than when attaching, so the callback can be set
                // before the renderer is ready; until then it draws nothing.
                if (world->renderer && Renderer::initialized) world->renderer->render(*Scene::game, rect);
            });
    }
    void setOverlay(double alpha) override {
        if (!Scene::overlay) return;
        Scene::overlay->setAlpha(alpha);
        Scene::overlay->setVisible(alpha != 0);
        // Drawn into a unit square: while it shows, it is stretched over the whole stage, whose size
        // follows the window.
        platform::Stage* stage = Scene::overlay->stage();
        // The size is taken only when this is called with a non-zero alpha, so a resized window
        // shows in the overlay from the next such call.
        if (alpha == 0 || !stage) return;
        Scene::overlay->setWidth(stage->stageWidth());
        Scene::overlay->setHeight(stage->stageHeight());
    }
    void setGameTransform(const platform::Matrix& matrix) override {
        if (Scene::game) Scene::game->setMatrix(matrix);
    }
    std::optional<platform::Rectangle> safeArea() override {
        // The stage is held weakly. Once it is gone the answer is a default rectangle, not an
        // empty optional.
        auto stage = SafeArea::stage.lock();
        return stage ? SafeArea::rectangleFor(*stage) : platform::Rectangle();
    }
    std::shared_ptr<Transition> light() override { return Scene::light; }
    std::shared_ptr<Transition> dark() override { return Scene::dark; }
    std::shared_ptr<platform::Sprite> endingTextParent() override { return Scene::container; }
    std::string text(const std::string& key, const std::string& language) override {
        return Strings::get(key, language);
    }

  private:
    // The screen colours of the garden by day and at night, and of the dream.
    static void paint(platform::Stage& stage, const Overworld& world) {
        // The dream is tested first, because Progress::canDream() can be true while the dream
        // itself is shown, and it must not get the night tint. Each branch sets the container's
        // transform, since a tint left by the previous world would otherwise stay on.
        if (world.dream) {
            stage.setColor(DREAM);
            if (Scene::overlay) Scene::overlay->draw(DREAM, platform::GradientType::Radial);
            Scene::container->setColorTransform(platform::ColorTransform());
        } else if (Progress::canDream()) {
            Scene::container->setColorTransform(platform::ColorTransform(0.8, 0.7, 0.9, 1));
            if (Scene::overlay) Scene::overlay->draw(OVERLAY_GARDEN, platform::GradientType::Linear);
            stage.setColor(NIGHT);
        } else {
            stage.setColor(DAY);
            if (Scene::overlay) Scene::overlay->draw(OVERLAY_GARDEN, platform::GradientType::Linear);
            Scene::container->setColorTransform(platform::ColorTransform());
        }
    }

    platform::ListenerToken keyToken_;
    platform::ListenerToken resizeToken_;
};

// The dream Main holds beside the garden.
class MainDream final : public OtherWorlds {
  public:
    std::shared_ptr<Overworld> dreamWorld() override { return Main::dreamWorld; }
    void dreamGotoOverworld(Overworld& dream) override {
        if (auto* world = dynamic_cast<DreamWorld*>(&dream)) world->gotoOverworld();
    }
    // Reading the request also clears it: a first call with keepPosition set returns the dream's
    // player, and a second one returns null unless the flag has been set again.
    std::shared_ptr<Entity> takeDreamPosition() override {
        const auto& dream = Main::dreamWorld;
        if (!dream) return nullptr;
        const bool keep = dream->keepPosition;
        dream->keepPosition = false;
        return keep ? dream->player : nullptr;
    }
};

// Main: its worlds, its clock and its frame-rate display.
class MainGame final : public GardenGame {
  public:
    std::shared_ptr<Overworld> garden() override { return Main::overworld; }
    // Without a dream world the answer is false. When tempEntities is empty, checkDreamChanges()
    // runs before the completion is read, so this query can change the dream's state.
    bool dreamCompleted() override {
        DreamWorld* night = Main::dreamWorld.get();
        if (!night) return false;
        if (night->tempEntities.empty()) night->checkDreamChanges();
        return night->get_allCompleted();
    }
    // `next` is passed twice, as the world to tick and as the object to display. Any place other
    // than Top is treated as Back.
    void swapWorld(Overworld& leaving, const std::shared_ptr<Overworld>& next, Place place) override {
        Main::swapWorld(&leaving, next, next,
                        place == Place::Top ? Main::WorldPlace::Top : Main::WorldPlace::Back);
    }
    double uptime() override { return Main::uptime(); }
    void countFrame(uint32_t color) override {
        if (Main::fps) Main::fps->update(color);
    }
};

// The saved progress.
class ProgressRecords final : public GardenRecords {
  public:
    void loadLevel(Level& level) override { LevelProgress::load(level); }
    void saveLevel(Level& level) override { LevelProgress::save(level); }
};

// These objects live as long as the program, as the surroundings registered in connect() must.
// sceneScreen also carries its listener tokens from one attach to the next, so the same instance
// has to serve every world.
SceneBubble sceneBubble;
SceneHud sceneHud;
SceneMenus sceneMenus;
SceneScreen sceneScreen;
MainDream mainDream;
MainGame mainGame;
ProgressRecords progressRecords;

} // namespace

void GardenSide::connect() {
    GardenSurroundings::useBubble(sceneBubble);
    GardenSurroundings::useHud(sceneHud);
    GardenSurroundings::useMenus(sceneMenus);
    GardenSurroundings::useScreen(sceneScreen);
    GardenSurroundings::useOtherWorlds(mainDream);
    connectGame();
}

// Neither object reads Scene directly, so a garden can be given these two without the scene's
// bubble, HUD, menus or screen.
void GardenSide::connectGame() {
    GardenSurroundings::useGame(mainGame);
    GardenSurroundings::useRecords(progressRecords);
}

// Reached both through SceneHud and from the bubble's closing callback, so it can run repeatedly
// or before a HUD exists; clearing a highlight twice is harmless.
void GardenSide::clearButtonHighlights() {
    if (auto h = hud()) {
        if (h->reset) h->reset->set_highlighted(false);
        if (h->undo) h->undo->set_highlighted(false);
    }
    // A label that is already hidden is left alone, so repeated closings start no needless
    // half-second fade.
    if (Scene::version && Scene::version->visible()) fadeAlpha(Scene::version, 0, 0.5);
}
