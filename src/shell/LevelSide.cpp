// The screen around every level in the running game: the thought bubble's hints, the HUD's undo and
// reset, the fades and the way into the dream.
#include "shell/LevelSide.h"

#include <memory>
#include <optional>
#include <string>

#include "audio/Audio.h"
#include "dream/DreamWorld.h"
#include "entities/Entity.h"
#include "hud/HUD.h"
#include "input/PreviewingPush.h"
#include "input/Tutorial.h"
#include "level/Level.h"
#include "level/LevelScene.h"
#include "menus/AreYouEnjoyingYourself.h"
#include "menus/Bubble.h"
#include "model/DirectionTools.h"
#include "overworld/Overworld.h"
#include "render/DisplayListSpritesheetView.h"
#include "render/SpritesheetView.h"
#include "render/Spritesheets.h"
#include "render/Transition.h"
#include "shell/Main.h"
#include "shell/Scene.h"
#include "storage/Progress.h"

namespace {

std::shared_ptr<Bubble> bubble() {
    return std::dynamic_pointer_cast<Bubble>(Scene::bubble);
}

std::shared_ptr<HUD> hud() {
    return std::dynamic_pointer_cast<HUD>(Scene::hud);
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

} // namespace

void LevelSide::connect() {
    LevelScene::connect(levelScreen, levelScreen, levelScreen);
}
