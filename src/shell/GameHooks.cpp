// Filling the hook tables at start-up, and the keys of the garden that no input mode takes.
#include "shell/GameHooks.h"

#include <memory>

#include "audio/Audio.h"
#include "base/AssetNames.h"
#include "base/Strings.h"
#include "devices/Gamepad.h"
#include "devices/Keys.h"
#include "devices/SafeArea.h"
#include "dream/DreamWorld.h"
#include "editor/LevelArranger.h"
#include "entities/Entity.h"
#include "hud/HUD.h"
#include "hud/HUDServices.h"
#include "hud/buttons/Menu.h"
#include "hud/buttons/Reset.h"
#include "hud/buttons/Skip.h"
#include "hud/buttons/Undo.h"
#include "input/InputModes.h"
#include "input/PreviewingPush.h"
#include "input/PreviewingWalk.h"
#include "input/Tutorial.h"
#include "level/Level.h"
#include "level/LevelProgress.h"
#include "level/LevelScene.h"
#include "menus/AreYouEnjoyingYourself.h"
#include "menus/Bubble.h"
#include "menus/BubbleServices.h"
#include "menus/Menu.h"
#include "menus/Settings.h"
#include "model/DirectionTools.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "platform/Application.h"
#include "platform/KeyboardEvent.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/MouseEvent.h"
#include "platform/Stage.h"
#include "platform/System.h"
#include "platform/Tween.h"
#include "render/DisplayListSpritesheetView.h"
#include "render/Renderer.h"
#include "render/SpritesheetView.h"
#include "render/Spritesheets.h"
#include "render/Transition.h"
#include "render/camera/Camera.h"
#include "shell/DevelopmentKeys.h"
#include "shell/DreamSide.h"
#include "shell/GardenSide.h"
#include "shell/GardenWorlds.h"
#include "shell/Main.h"
#include "shell/MenuSide.h"
#include "shell/Scene.h"
#include "storage/CloudSave.h"
#include "storage/Progress.h"

using extension::safearea::SafeArea;

namespace {

constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t KEY_SPACE = 32;
constexpr int32_t KEY_ENTER = 13;
constexpr int32_t KEY_E = 69;

std::shared_ptr<Bubble> bubble() {
    return std::dynamic_pointer_cast<Bubble>(Scene::bubble);
}

std::shared_ptr<HUD> hud() {
    return std::dynamic_pointer_cast<HUD>(Scene::hud);
}

// The HUD's prompts follow the pad's own presses once the garden exists, a real key press at any time.
class HudGamepadPrompts final : public GamepadPrompts {
  public:
    void showGamepadPrompts(bool gamepad, bool fromPad) override {
        if (fromPad && !Main::overworld) return;
        if (auto h = hud()) h->set_gamepad(gamepad);
    }
};

HudGamepadPrompts hudGamepadPrompts;

void installBubble() {
    Scene::makeBubble = [](const FontDefinition& font) -> std::shared_ptr<platform::Sprite> {
        auto b = std::make_shared<Bubble>(BubbleFont{font.filename, font.size, font.leading, font.lineSize});
        b->autoOrient = true;
        b->onClosing = [] {
            GardenSide::clearButtonHighlights();
            Audio::play("thought_bubble_close");
        };
        return b;
    };
    // The thought bubble keeps clear of the snowmen of the world it is shown in: the garden's while
    // the garden is played, the dream's otherwise.
    BubbleServices::world = []() -> BubbleServices::World {
        const bool garden =
            Main::overworld && Main::activeWorld.get() == static_cast<World*>(Main::overworld.get());
        Overworld* w = garden ? Main::overworld.get() : Main::dreamWorld.get();
        if (!w) return {};
        Level* level = w->activeLevel ? w->activeLevel : w->fakeLevel.get();
        return {level ? level->entities.get() : nullptr, w->camera.get()};
    };
    BubbleServices::hud = []() -> HUD* { return hud().get(); };
}

// The first level's swipe hints on touch screens: swiping the top ball off a stack beside the
// player, else pushing the ball on the right twice with one swipe, each until the player has done it.
void showSwipeHint(Level& level) {
    auto b = bubble();
    auto* world = dynamic_cast<Overworld*>(level.overworld);
    if (!b || !world || !world->player || !world->previewingPush) return;
    auto& push = *world->previewingPush;
    const std::shared_ptr<platform::DisplayObject> multiple = Tutorial::swipeMultiple;
    const std::shared_ptr<platform::DisplayObject> stack = Tutorial::swipeStack;
    const bool opening = b->state == BubbleState::Opening || b->state == BubbleState::Open;
    if ((world->titleScreen || opening) && b->image != multiple) return;
    auto show = [&](const std::shared_ptr<DisplayListSpritesheetView>& hint) {
        hint->view->idle("");
        world->showThoughtBubbleWithImage(hint, 1.4);
        Audio::play("thought_bubble_open");
    };
    const int32_t px = world->player->x, py = world->player->y;
    if (!Progress::hasBeenPromptedToSwipeStack()) {
        for (Direction d : {Direction::Left, Direction::Right, Direction::Up, Direction::Down}) {
            const int32_t x = px + DirectionTools::toX(d), y = py + DirectionTools::toY(d);
            if (push.getState(x, y) != input::SnowballPathState::SmallOnMedium || !Tutorial::swipeStack)
                continue;
            show(Tutorial::swipeStack);
            b->autoAvoid = {platform::Rectangle(x, y - 0.5, 1, 1.5)};
            break;
        }
    } else if (!Progress::hasBeenPromptedToSwipeMultiple()) {
        using S = input::SnowballPathState;
        const int32_t x = px + 1, y = py;
        const S s = push.getState(x, y);
        if (s == S::Small || s == S::Medium) {
            auto p1 = push.previewPush(s, x, y, Direction::Right);
            std::optional<input::PushStep> p2;
            if (p1 && p1->state != S::SmallOnMedium)
                p2 = push.previewPush(p1->state, p1->x, p1->y, Direction::Right);
            if (p2) {
                if (!(b->visible() && b->image == multiple) && Tutorial::swipeMultiple)
                    show(Tutorial::swipeMultiple);
                b->autoAvoid = {platform::Rectangle(x, y, 1, 1)};
                return;
            }
        }
    }
    if (b->visible() && b->image == multiple) b->close();
}

void installHud() {
    Scene::makeHud = []() -> std::shared_ptr<platform::Sprite> { return std::make_shared<HUD>(); };
    HUDServices::safeArea = [](const platform::Stage& s) { return SafeArea::rectangleFor(s); };
    // On touch screens the HUD's controls are touch buttons; a tap on undo or reset is the key's
    // input while that control is enabled, a tap on the menu opens the settings over the world.
    HUDServices::touchButton = [](const std::string& kind) -> std::shared_ptr<HUDElement> {
        std::shared_ptr<HUDElement> made;
        int32_t code = 0;
        if (kind == "Undo") {
            made = std::make_shared<buttons::Undo>();
            code = 90;
        } else if (kind == "Reset") {
            made = std::make_shared<buttons::Reset>();
            code = 82;
        } else if (kind == "Menu") {
            made = std::make_shared<buttons::Menu>();
        } else if (kind == "Skip") {
            made = std::make_shared<buttons::Skip>();
        } else {
            throw platform::Error("No touch button for the HUD: " + kind);
        }
        HUDElement* control = made.get();
        made->addEventListener(platform::MouseEvent::CLICK, [control, code, kind](platform::Event&) {
            // Each world takes the taps while it is on the stage: the garden's, or the dream's.
            auto world = std::dynamic_pointer_cast<Overworld>(Main::activeWorld);
            if (!world) return;
            if (kind == "Skip") {
                world->onSkipButtonTap();
            } else if (code != 0) {
                if (control->enabled) world->takeInput(code);
            } else if (kind == "Menu" && !world->menu) {
                // A menu opened by a finger is driven by the finger.
                Menu::inputMethod = MenuInputMethod::Finger;
                world->set_menu(std::make_shared<menus::Settings>());
            }
        });
        return made;
    };
    Gamepad::setPrompts(&hudGamepadPrompts);
}

// Puts `next` in the place of the world shown now and makes it the world the frame loop ticks. The
// one leaving is kept until the next frame: the swap runs inside its own key handler.
void swapWorld(const std::shared_ptr<World>& next, const std::shared_ptr<platform::DisplayObject>& shown) {
    auto leaving = Main::activeWorld;
    Main::swapWorld(dynamic_cast<platform::DisplayObject*>(leaving.get()), next, shown,
                    Main::WorldPlace::Same);
    platform::MainThread::post([leaving] {});
}

// O puts a fresh read of the file in the editor's place; E leaves for a new garden built from the
// shipped layout, as a start would build it. Nothing is saved either way.
void wireEditor(LevelArranger& editor) {
    editor.onReload = [](std::unique_ptr<LevelArranger> fresh) {
        std::shared_ptr<LevelArranger> next(std::move(fresh));
        wireEditor(*next);
        swapWorld(next, next);
    };
    editor.onLeave = [] {
        auto garden = Overworld::create();
        Progress::importHugs(garden->levels);
        Main::overworld = garden;
        swapWorld(garden, garden);
    };
}

void openEditor(const std::string& filename) {
    // The palette's Drag and Remove icons are read only when the editor is first wanted.
    for (const auto& sheet : AssetNames::editorSheets())
        if (!Spritesheets::spritesheets.count(sheet.name))
            Spritesheets::load(sheet.file, sheet.hotspots, sheet.elementScale);
    LevelArranger::Paths paths;
    paths.resourceDir = GameHooks::editorResources;
    if (auto home = platform::System::getEnv("HOME")) paths.desktopDir = *home + "/Desktop";
    auto editor = std::make_shared<LevelArranger>(filename, paths);
    wireEditor(*editor);
    // The garden's controls mean nothing in the editor; the garden shows them again on return.
    GardenSurroundings::hud().hide(0);
    swapWorld(editor, editor);
}

void installEditor() {
    LevelArranger::openFromGarden = openEditor;
    LevelArranger::attachRenderer = [](LevelArranger* editor) {
        if (!Scene::game) return;
        if (!editor) {
            Scene::game->setRender(nullptr);
            return;
        }
        Scene::game->setRender([editor](const platform::Rectangle& rect) {
            Scene::game->setMatrix(editor->camera.get_matrix());
            if (editor->renderer && Renderer::initialized) editor->renderer->render(*Scene::game, rect);
        });
    };
}

// The bubble hint of a control (reset or undo): its sheet, still on the way the player gives input.
void showControlPrompt(Level& level, const std::string& sheetName) {
    auto* world = dynamic_cast<Overworld*>(level.overworld);
    if (Main::touchscreen || !world) return;
    if (Scene::bubble && Scene::bubble->visible()) return;
    auto view = std::make_shared<DisplayListSpritesheetView>(Spritesheets::get(sheetName));
    auto h = hud();
    if (view->view) view->view->still(Main::mobile ? "touch" : h && h->gamepad ? "gamepad" : "keyboard");
    world->showThoughtBubbleWithImage(view);
    Overworld::playSound("thought_bubble_open");
}

// The screen around every level: the bubble's hints, the HUD's undo and reset, the fades and the way
// into the dream.
class LevelScreen final : public LevelHints, public LevelControls, public LevelPassages {
  public:
    void showResetPrompt(Level& level) override { showControlPrompt(level, "ResetBubblePrompt"); }
    void showUndoPrompt(Level& level) override { showControlPrompt(level, "UndoBubblePrompt"); }
    void showSleepPrompt(Level& level, const std::string& sheet) override {
        auto found = Spritesheets::spritesheets.find(sheet);
        auto* world = dynamic_cast<Overworld*>(level.overworld);
        if (found == Spritesheets::spritesheets.end() || !found->second || !world) return;
        world->showThoughtBubbleWithImage(std::make_shared<DisplayListSpritesheetView>(found->second));
    }
    void showSwipeHint(Level& level) override { ::showSwipeHint(level); }
    void showRatingPrompt(Level& level) override {
        if (auto* world = dynamic_cast<Overworld*>(level.overworld))
            world->set_menu(std::make_shared<menus::AreYouEnjoyingYourself>());
    }

    void highlightUndo(bool on) override {
        if (auto h = hud(); h && h->undo) h->undo->set_highlighted(on);
    }
    void highlightReset(bool on) override {
        if (auto h = hud(); h && h->reset) h->reset->set_highlighted(on);
    }
    void showUndoControl() override {
        if (auto h = hud(); h && h->undo) h->undo->show();
    }
    bool undoControlDown() const override {
        auto h = hud();
        return h && h->undo && h->undo->down;
    }

    void lightTransition(double seconds, std::function<void()> callback) override {
        fade(Scene::light, seconds, std::move(callback));
    }
    void darkTransition(double seconds, std::function<void()> callback) override {
        fade(Scene::dark, seconds, std::move(callback));
    }
    // Falling asleep in the garden puts the dream in its place.
    void enterDream(LevelWorld& world) override {
        auto* garden = dynamic_cast<Overworld*>(&world);
        if (!garden || !garden->parent()) return;
        if (!Main::dreamWorld) Main::dreamWorld = DreamWorld::create();
        std::shared_ptr<DreamWorld> dream = Main::dreamWorld;
        // Joining the stage makes the dream take over from the garden (its checkDreamChanges).
        Main::swapWorld(garden, dream, dream, Main::WorldPlace::Top);
    }

  private:
    template <class Cover>
    static void fade(const Cover& cover, double seconds, std::function<void()> callback) {
        if (cover)
            cover->transition(seconds, std::move(callback));
        else if (callback)
            callback();
    }
};

LevelScreen levelScreen;

void installLife() {
    HUDServices::screenDPI = [] {
        auto* app = platform::Application::current();
        return app ? app->backend().screenDPI() : 144.0;
    };
    input::PreviewingWalk::pokePlayer = [](Overworld& world) { world.pokePlayer(); };
    input::PreviewingWalk::doShrug = [](Overworld& world) { world.doShrug(); };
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
        LevelProgress::load(*level);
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
    // The ending waits for the player: Escape ends it at once, Space and Enter once its text shows.
    if (world.ending) {
        const bool ends =
            keyCode == KEY_ESCAPE || (world.endingText && (keyCode == KEY_SPACE || keyCode == KEY_ENTER));
        if (!world.ended && ends) world.stopEnding();
        return;
    }
    if (keyCode == KEY_E && Main::platform == TargetPlatform::Dev && LevelArranger::openFromGarden) {
        // An open menu would stay on the stage, and keep taking keys, over the editor.
        if (world.menu) world.set_menu(nullptr);
        // A layout that cannot be read leaves the garden as it was and says why.
        try {
            LevelArranger::openFromGarden(Progress::canDream() ? "layout_dream.txt" : "layout.txt");
        } catch (const std::exception& error) {
            platform::log(std::string("Layout editor: ") + error.what());
            world.showThoughtBubble(error.what());
        }
        return;
    }
}

void GameHooks::install() {
    Overworld::installServices();
    GardenSide::connect();
    InputModes::install();
    installBubble();
    installHud();
    installEditor();
    installLife();
    installCloudSave();
    connectLevelScreen();
    DreamSide::connect();
    MenuSide::connect();
}

void GameHooks::connectLevelScreen() {
    LevelScene::connect(levelScreen, levelScreen, levelScreen);
}
