// Filling the hook tables at start-up, and the garden's keyboard input.
#include "shell/GameHooks.h"

#include <memory>

#include "audio/Audio.h"
#include "devices/Keys.h"
#include "entities/Entity.h"
#include "entities/WorldServices.h"
#include "hud/HUD.h"
#include "hud/HUDServices.h"
#include "input/AwaitingInput.h"
#include "input/InputModes.h"
#include "input/RouteHooks.h"
#include "level/Level.h"
#include "level/LevelHooks.h"
#include "menus/Bubble.h"
#include "menus/BubbleServices.h"
#include "menus/Menu.h"
#include "menus/MenuHooks.h"
#include "menus/Settings.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/GardenHooks.h"
#include "overworld/Overworld.h"
#include "platform/KeyboardEvent.h"
#include "platform/Stage.h"
#include "platform/Tween.h"
#include "render/Overlay.h"
#include "render/Renderer.h"
#include "render/Transition.h"
#include "render/camera/Camera.h"
#include "shell/Main.h"
#include "shell/Scene.h"
#include "shell/VersionDisplay.h"
#include "shell/extension/safearea/SafeArea.h"
#include "storage/CloudSave.h"
#include "storage/Progress.h"

using extension::safearea::SafeArea;

namespace {

constexpr uint32_t DAY = 0xF0F0E7;
constexpr uint32_t NIGHT = 0xC0A8D0;
constexpr uint32_t OVERLAY_GARDEN = 0xE7E7F0;
constexpr int32_t KEY_ESCAPE = 27;

std::shared_ptr<Bubble> bubble() {
    return std::dynamic_pointer_cast<Bubble>(Scene::bubble);
}

std::shared_ptr<HUD> hud() {
    return std::dynamic_pointer_cast<HUD>(Scene::hud);
}

platform::ListenerToken keyToken;
platform::ListenerToken resizeToken;

void fadeAlpha(const std::shared_ptr<platform::DisplayObject>& object, double alpha, double seconds) {
    if (!object) return;
    platform::Tween::tween(object, seconds, {object->tweenProperty("alpha", alpha)});
}

void clearButtonHighlights() {
    if (auto h = hud()) {
        if (h->reset) h->reset->set_highlighted(false);
        if (h->undo) h->undo->set_highlighted(false);
    }
    if (Scene::version && Scene::version->visible()) fadeAlpha(Scene::version, 0, 0.5);
}

// The screen colours of the garden by day and at night.
void paintScreen(platform::Stage& stage) {
    if (Progress::canDream()) {
        Scene::container->setColorTransform(platform::ColorTransform(0.8, 0.7, 0.9, 1));
        if (Scene::overlay) Scene::overlay->draw(OVERLAY_GARDEN, platform::GradientType::Linear);
        stage.setColor(NIGHT);
    } else {
        stage.setColor(DAY);
        if (Scene::overlay) Scene::overlay->draw(OVERLAY_GARDEN, platform::GradientType::Linear);
        Scene::container->setColorTransform(platform::ColorTransform());
    }
}

void attachWorld(Overworld* world) {
    platform::Stage* stage = Scene::container ? Scene::container->stage() : nullptr;
    if (stage && resizeToken != platform::ListenerToken{}) stage->removeEventListener(resizeToken);
    resizeToken = {};
    if (keyToken != platform::ListenerToken{}) Keys::removeEventListener(keyToken);
    keyToken = {};
    if (!world) {
        if (Scene::overlay) Scene::overlay->setVisible(false);
        if (Scene::game) Scene::game->setRender(nullptr);
        return;
    }
    keyToken = Keys::addEventListener(platform::KeyboardEvent::KEY_DOWN, [world](platform::Event& e) {
        if (auto* key = dynamic_cast<platform::KeyboardEvent*>(&e)) GameHooks::keyDown(*world, key->keyCode);
    });
    if (stage) {
        resizeToken = stage->addEventListener(platform::Event::RESIZE,
                                              [world](platform::Event& e) { world->onResize(e); });
        paintScreen(*stage);
    }
    if (Scene::game)
        Scene::game->setRender([world](const platform::Rectangle& rect) {
            if (world->renderer && Renderer::initialized) world->renderer->render(*Scene::game, rect);
        });
}

void installBubble() {
    Scene::makeBubble = [](const FontDefinition& font) -> std::shared_ptr<platform::Sprite> {
        auto b = std::make_shared<Bubble>(BubbleFont{font.filename, font.size, font.leading, font.lineSize});
        b->autoOrient = true;
        b->onClosing = [] {
            clearButtonHighlights();
            Audio::play("thought_bubble_close");
        };
        return b;
    };
    BubbleServices::world = []() -> BubbleServices::World {
        Overworld* w = Main::overworld.get();
        if (!w) return {};
        Level* level = w->activeLevel ? w->activeLevel : w->fakeLevel.get();
        return {level ? level->entities.get() : nullptr, w->camera.get()};
    };
    BubbleServices::hud = []() -> HUD* { return hud().get(); };
    GardenHooks::showBubbleText = [](Overworld&, const std::string& text) {
        auto b = bubble();
        if (!b) return;
        b->autoAvoid.clear();
        b->autoOrient = true;
        b->set_text(text);
        b->orientation = platform::Point{-1, -1};
        b->scale = 1;
        b->open();
    };
    GardenHooks::showBubbleImage = [](Overworld&, const std::shared_ptr<platform::DisplayObject>& image,
                                      double scale, double padding) {
        auto b = bubble();
        if (!b) return;
        b->autoAvoid.clear();
        b->autoOrient = true;
        b->padding = padding;
        b->set_image(image);
        b->orientation = platform::Point{-1, -1};
        b->scale = scale;
        b->open();
    };
    GardenHooks::fixBubbleOpen = [] {
        if (auto b = bubble()) {
            b->autoOrient = false;
            b->show();
        }
    };
    GardenHooks::closeBubble = [](bool immediately) {
        if (auto b = bubble()) b->close(immediately);
    };
    GardenHooks::bubbleVisible = [] { return Scene::bubble && Scene::bubble->visible(); };
    GardenHooks::bubbleShowsImage = [] {
        auto b = bubble();
        return b && b->image != nullptr;
    };
    GardenHooks::bubbleShowsText = [] {
        auto b = bubble();
        return b && b->text.has_value();
    };
    GardenHooks::placeBubble = [](Overworld& world, const platform::Point& point) {
        // An open menu rings the player where the bubble would be.
        if (world.menu) {
            world.menu->setX(point.x);
            world.menu->setY(point.y);
        }
        if (!Scene::bubble || !Scene::bubble->visible()) return;
        Scene::bubble->setX(point.x);
        Scene::bubble->setY(point.y);
    };
    GardenHooks::scaleBubble = [](double offset) {
        if (auto b = bubble()) b->offset = offset;
    };
}

void installHud() {
    Scene::makeHud = []() -> std::shared_ptr<platform::Sprite> { return std::make_shared<HUD>(); };
    HUDServices::safeArea = [](const platform::Stage& s) { return SafeArea::rectangleFor(s); };
    GardenHooks::setUndoEnabled = [](bool enabled) {
        if (auto h = hud(); h && h->undo) h->undo->set_enabled(enabled);
    };
    GardenHooks::setResetEnabled = [](bool enabled) {
        if (auto h = hud(); h && h->reset) h->reset->set_enabled(enabled);
    };
    GardenHooks::clearButtonHighlights = clearButtonHighlights;
    GardenHooks::hideHud = [](double seconds) {
        if (auto h = hud()) h->hide(seconds);
    };
    GardenHooks::showHud = [](double seconds) {
        if (auto h = hud()) h->show(seconds);
    };
    GardenHooks::resizeHud = [] {
        if (auto h = hud()) h->onResize();
    };
    GardenHooks::showUndo = [](bool shown) {
        auto h = hud();
        if (!h || !h->undo) return;
        if (shown)
            h->undo->show();
        else
            h->undo->hide();
    };
    GardenHooks::fadeVersion = [](double alpha, double seconds) {
        fadeAlpha(Scene::version, alpha, seconds);
    };
    LevelHooks::highlightUndo = [](bool on) {
        if (auto h = hud(); h && h->undo) h->undo->set_highlighted(on);
    };
    LevelHooks::highlightReset = [](bool on) {
        if (auto h = hud(); h && h->reset) h->reset->set_highlighted(on);
    };
    LevelHooks::showUndoControl = [] {
        if (auto h = hud(); h && h->undo) h->undo->show();
    };
}

void installScreen() {
    GardenHooks::safeArea = [] {
        auto stage = SafeArea::stage.lock();
        return stage ? SafeArea::rectangleFor(*stage) : platform::Rectangle();
    };
    GardenHooks::overlay = [](double alpha) {
        if (!Scene::overlay) return;
        Scene::overlay->setAlpha(alpha);
        Scene::overlay->setVisible(alpha != 0);
    };
    GardenHooks::gameTransform = [](const platform::Matrix& matrix) {
        if (Scene::game) Scene::game->setMatrix(matrix);
    };
    GardenHooks::attachWorld = attachWorld;
    LevelHooks::lightTransition = [](double seconds, std::function<void()> callback) {
        if (Scene::light)
            Scene::light->transition(seconds, std::move(callback));
        else if (callback)
            callback();
    };
}

void installMenus() {
    GardenHooks::showMenu = [](Overworld& world, Menu& menu) {
        Menu::overworld = &world;
        if (Scene::menuContainer) Scene::menuContainer->addChild(menu.self());
    };
    GardenHooks::removeMenu = [](Menu& menu) {
        if (auto* parent = menu.parent()) parent->removeChild(&menu);
    };
    GardenHooks::menuCentresCamera = [](Menu& menu) { return menu.autoCenterCamera; };
    GardenHooks::menuOrigin = [](Menu& menu) { return menu.localToGlobal(platform::Point{0, 0}); };
    MenuHooks::centreCamera = [](Menu&) {
        if (Menu::overworld) Menu::overworld->updateCameraTargetToMenu();
    };
}

// The garden's level at this number, or null when the garden has none there.
Level* gardenLevel(Overworld& world, int32_t number) {
    if (number < 0 || static_cast<std::size_t>(number) >= world.levels.size()) return nullptr;
    return world.levels[static_cast<std::size_t>(number)].get();
}

} // namespace

// What a cloud copy's merge changes in the saved progress, brought into the live garden.
void GameHooks::installCloudSave() {
    CloudSave::garden.exists = [] { return Main::overworld != nullptr; };
    CloudSave::garden.active = [] {
        return Main::overworld && Main::activeWorld.get() == static_cast<World*>(Main::overworld.get());
    };
    CloudSave::garden.reloadLevel = [](int32_t number) {
        const auto world = Main::overworld;
        Level* level = world ? gardenLevel(*world, number) : nullptr;
        if (!level) return;
        // The level's grid is rebuilt from the record: the player steps out of it meanwhile.
        const bool playerInside = world->activeLevel == level;
        if (playerInside) world->movePlayerTo(nullptr);
        Progress::load(*level);
        if (playerInside) world->movePlayerTo(level);
    };
    CloudSave::garden.level = [](int32_t number) -> std::optional<CloudSave::GardenLevel> {
        const auto world = Main::overworld;
        Level* level = world ? gardenLevel(*world, number) : nullptr;
        if (!level) return std::nullopt;
        constexpr int32_t solid = EntityType::obstacle | EntityType::entrance_open |
                                  EntityType::entrance_closed | EntityType::snowball;
        const auto& player = world->player;
        const bool filled = player && (level->entities->at(player->x, player->y, solid) ||
                                       world->entities->at(player->x, player->y, solid));
        return CloudSave::GardenLevel{filled, level->offsetX, level->offsetY};
    };
    CloudSave::garden.movePlayer = [](int32_t x, int32_t y) {
        const auto world = Main::overworld;
        if (!world || !world->player) return;
        // Out of its grid and back in, so the grid files it under the new tile.
        Level& grid = world->activeLevel ? *world->activeLevel : *world->fakeLevel;
        grid.entities->remove(world->player);
        world->player->set_x(x);
        world->player->set_y(y);
        grid.entities->add(world->player);
    };
}

void GameHooks::keyDown(Overworld& world, int32_t keyCode) {
    if (keyCode == KEY_ESCAPE) {
        // The settings open over the garden only; an open menu takes Escape itself (it goes back).
        if (!world.menu && !world.dream) menus::Settings::openOver(world);
        return;
    }
    // The idle input mode turns the key into the step, undo or reset; here the title only goes
    // away. The opening walk (the title waiting at its end) and open menus take no input.
    if (input::AwaitingInput::codeOf(keyCode, false) == 0 || world.menu || !world.titleScreen ||
        world.state != PlayerState::Still)
        return;
    world.titleScreen = false;
    world.closeBubble(false);
    if (GardenHooks::showHud) GardenHooks::showHud(0.5);
}

void GameHooks::install() {
    Overworld::installServices();
    RouteHooks::install();
    InputModes::install();
    WorldServices::saveSnowmen = [](Level& level) { Progress::saveSnowmen(level); };
    GardenHooks::loadLevel = [](Level& level) { Progress::load(level); };
    GardenHooks::saveLevel = [](Level& level) { Progress::save(level); };
    installBubble();
    installHud();
    installScreen();
    installMenus();
    installCloudSave();
}
