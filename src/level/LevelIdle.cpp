// The player between moves (the resting chain with its gestures), the level's sounds, the hint
// prompts, the hug and falling asleep on a bench.
#include <cmath>

#include "audio/SoundEffects.h"
#include "base/MainFlags.h"
#include "base/Strings.h"
#include "devices/Keys.h"
#include "devices/Touch.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "level/LevelScene.h"
#include "level/LevelWorld.h"
#include "model/DirectionTools.h"
#include "model/EntityType.h"
#include "model/Random.h"
#include "platform/Actuator.h"
#include "platform/Tween.h"
#include "render/AnimatorQueue.h"
#include "render/SpritesheetView.h"
#include "render/Spritesheets.h"
#include "storage/Progress.h"

void Level::playerIdle(const std::string& word) {
    auto player = get_player();
    if (!player || !player->view || !player->view->visible) return;
    const int32_t x = player->x, y = player->y;
    if (entities->at(x, y, EntityType::dizedur)) {
        player->idle("hugging_" + word);
        return;
    }
    if (auto seat = overworld->worldGrid().at(x, y, EntityType::sittable)) {
        std::string w = "left";
        const bool fromLeft = seat->type & EntityType::sittable_from_left;
        const bool fromRight = seat->type & EntityType::sittable_from_right;
        if (fromLeft && !fromRight)
            w = "right";
        else if (fromLeft && fromRight && Progress::sitDirection == "right")
            w = "right";
        if (player->get_animation() == "snoozing_to_sitting_" + w)
            player->idle("snoozing_" + w);
        else
            player->idle("sitting_" + w);
        return;
    }
    const std::string stand = "stand_" + word;
    auto q = player->idle(stand, -1);
    if (MainFlags::touchscreen && levelID == 0 && !Progress::canDream())
        q->call([this] { LevelScene::hints().showSwipeHint(*this); });
    q->idle(stand);
    const int n = static_cast<int>(std::ceil(5 * Random::uniform() + 4));
    for (int i = 0; i < n; ++i)
        q->idle(stand);
    // r = 0 exactly would pick index -1: it counts as the first gesture.
    const int g = std::max(0, static_cast<int>(std::ceil(2 * Random::uniform() - 1)));
    const std::string gesture = g == 0 ? "scratch_head" : "wave";
    const std::string gestureSound = g == 0 ? "scratch" : "wave";
    if (!overworld->isDream()) q->call([this, gestureSound] { playAudio(gestureSound); });
    q->call([this] { overworld->disturbButterflies(); })->idle(gesture + "_" + word)->call([this, word] {
        playerIdle(word);
    });
}

// Only the gesture sounds of the resting chain go through here; the hug's, the sleep's and the
// prompts' sounds play whether or not the window has focus.
void Level::playAudio(const std::string& id) {
    if (MainFlags::focused) playSound(id);
}

void Level::playSound(const std::string& id) {
    SoundEffects::play(id);
}

void Level::promptToReset() {
    if (MainFlags::oneButton || overworld->showsTitle() || overworld->isDream()) return;
    if (Progress::hasBeenPromptedToReset() || !isStuck()) return;
    LevelScene::hints().showResetPrompt(*this);
    LevelScene::controls().highlightReset(true);
}

void Level::promptToUndo() {
    if (MainFlags::oneButton && !Progress::hasBeenPromptedToReset()) Progress::didReset();
    if (!Progress::hasBeenPromptedToReset() || Progress::hasBeenPromptedToUndo()) return;
    if (MainFlags::oneButton) {
        overworld->showThoughtBubble("Hold undo to reset");
        playSound("thought_bubble_open");
        return;
    }
    LevelScene::hints().showUndoPrompt(*this);
    LevelScene::controls().highlightUndo(true);
}

void Level::promptToSleep() {
    if (!Progress::canDream() || Progress::hasSlept()) return;
    const auto facing = DirectionTools::fromAnimation(get_player()->get_animation());
    if (!facing || DirectionTools::isVertical(*facing)) return;
    // The arrow sheets are registered under their own names ("LeftArrow", "RightArrow"); an older pack
    // stored them with an "assets:" prefix, which is still found. A pack with neither shows no hint
    // rather than stopping the game.
    const std::string base = *facing == Direction::Left ? "LeftArrow" : "RightArrow";
    std::string sheet;
    for (const std::string& name : {base, "assets:" + base})
        if (sheet.empty() && Spritesheets::spritesheets.count(name)) sheet = name;
    if (sheet.empty()) return;
    LevelScene::hints().showSleepPrompt(*this, sheet);
    playSound("thought_bubble_open");
}

void Level::promptToRate() {
    // The phone platforms only, not in Chinese, once a run, and never again once declined or rated.
    if (Strings::language == "zh" || !Progress::shouldPromptToRate()) return;
    Progress::showedRatingPrompt();
    LevelScene::hints().showRatingPrompt(*this);
}

void Level::onSnooze() {
    history->clear();
    saveReset();
    Progress::didSleep();
    set_state(PlayerState::Moving);
    overworld->dropInputMode();
    playSound("enter_dreamworld");
    // The dark fade hides the swap of the garden for the dream world, which the dream side makes.
    LevelWorld* world = overworld;
    LevelScene::passages().darkTransition(1.0 / 3.0, [world] { LevelScene::passages().enterDream(*world); });
}

void Level::startHugMusic(const std::string& name) {
    overworld->playHugMusic("background_" + name);
}

void Level::hugStart() {
    platform::Tween::timer(0.25)->onComplete(later([](Level& level) {
        level.set_state(PlayerState::Hugging);
        level.testUnhug();
    }));
}

void Level::testUnhug() {
    const std::string animation = get_player()->get_animation();
    const auto d = DirectionTools::fromString(animation.substr(animation.rfind('_') + 1));
    if (d && DirectionTools::isKeyDown(*d, [](int32_t code) { return Keys::get(code); })) return;
    // A finger still down holds the hug too, unless it has already asked for something else.
    const bool queued = overworld && overworld->inputWaiting();
    if (!Touch::get_latest() || queued) unhug();
}

void Level::unhug() {
    auto player = get_player();
    const std::string animation = player->get_animation();
    const std::string word = animation.substr(animation.rfind('_') + 1);
    const auto d = DirectionTools::fromString(word);
    if (animation.rfind("hug", 0) == 0 && d) {
        const int32_t bx = *d == Direction::Up ? 0 : -DirectionTools::toX(*d);
        const int32_t by = *d == Direction::Up ? 0 : -DirectionTools::toY(*d);
        // The player's own queue runs the step back, so it holds the player by a plain pointer: a
        // copy of the shared one would keep the player alive through its own queue.
        Entity* holder = player.get();
        player->play("unhug_" + word)
            ->call([holder, bx, by] { holder->move(bx, by); })
            ->call([this] { overworld->checkInput(); })
            ->call([this, word] { playerIdle(word); });
        playSound("unhug");
        set_state(PlayerState::Moving);
    } else {
        // Nothing to let go of: the player is free at once, not left moving with input dead.
        set_state(PlayerState::Still);
        overworld->checkInput();
    }
}
