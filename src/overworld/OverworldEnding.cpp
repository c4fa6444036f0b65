// The end of the garden: what opens when the last level (or the first) is completed, the walk out
// through a gate, the change between the day and the night garden, the ending tour of camera pans
// joined by light fades, its text, and the player's way out of it.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "entities/Entity.h"
#include "level/Level.h"
#include "model/DirectionTools.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "overworld/WorldChanges.h"
#include "platform/Ease.h"
#include "platform/TextField.h"
#include "platform/Tween.h"
#include "render/AnimatorQueue.h"
#include "render/CentredText.h"
#include "render/SpritesheetView.h"
#include "render/Transition.h"
#include "render/camera/Camera.h"
#include "render/camera/Pan.h"
#include "render/camera/Queue.h"
#include "storage/Achievements.h"
#include "storage/Progress.h"

namespace {

constexpr uint32_t ENDING_TEXT_COLOR = 0x242620;
// The tour's rooms, by layout index: the last room first, then three sweeps over the garden.
constexpr size_t TOUR_FIRST = 27;
constexpr size_t SWEEP_A_FROM = 0, SWEEP_A_TO = 5;
constexpr size_t SWEEP_B_FROM = 13, SWEEP_B_TO = 10;
constexpr size_t TOUR_LAST = 11;

// A continuation that runs only while its world lives. Worlds are replaced on a change of garden
// while tweens of the old one may still be pending.
template <class F> std::function<void()> whileAlive(Overworld& world, F f) {
    std::weak_ptr<platform::DisplayObject> weak = world.self();
    const bool owned = !weak.expired();
    Overworld* raw = &world;
    return [weak, owned, raw, f = std::move(f)]() mutable {
        std::shared_ptr<platform::DisplayObject> keep = weak.lock();
        if (owned && !keep) return;
        f(*raw);
    };
}

// A step of the tour: it also does nothing once the ending it belongs to was stopped, so a stop
// during a pause leaves no later light fade, pan or text behind.
template <class F> std::function<void()> whileCurrent(Overworld& world, F f) {
    const uint64_t generation = world.endingGeneration;
    return whileAlive(world, [generation, f = std::move(f)](Overworld& w) mutable {
        if (w.endingGeneration == generation) f(w);
    });
}

std::shared_ptr<Transition> screenFade(bool dark) {
    GardenScreen& screen = GardenSurroundings::screen();
    return dark ? screen.dark() : screen.light();
}

// Covers (or uncovers) the screen with the light or the dark colour, then runs done. Without a
// screen to cover the fade still takes its time, so the steps keep their order and timing.
void fade(bool dark, bool show, double seconds, std::function<void()> done) {
    if (auto t = screenFade(dark)) {
        if (show)
            t->show(seconds, std::move(done));
        else
            t->hide(seconds, std::move(done));
        return;
    }
    if (done) platform::Tween::timer(seconds)->onComplete(std::move(done));
}

// Covers the screen with light, runs the work while it is covered, and uncovers it.
void lightTransition(std::function<void()> work) {
    if (auto t = screenFade(false)) {
        t->transition(std::nullopt, std::move(work));
        return;
    }
    if (work) platform::Tween::timer(Transition::DEFAULT_TIME)->onComplete(std::move(work));
}

void tweenCameraTo(Overworld& w, double seconds, double x, double y, std::function<void()> done,
                   double delay = 0) {
    auto& camera = *w.camera;
    auto tween = platform::Tween::tween(w.camera, seconds,
                                        {camera.tweenProperty("x", x), camera.tweenProperty("y", y)});
    tween->ease(platform::ease::quadInOut);
    if (delay > 0) tween->delay(delay);
    if (done) tween->onComplete(std::move(done));
}

bool onCamera(Overworld& w, int32_t x, int32_t y) {
    const Bounds& b = w.camera->get_bounds();
    return b.x <= x && x < b.x + b.width && b.y <= y && y < b.y + b.height;
}

const Level* levelAt(const Overworld& w, size_t index) {
    return index < w.levels.size() ? w.levels[index].get() : nullptr;
}

void removeEndingText(Overworld& w) {
    if (!w.endingText) return;
    if (auto* parent = w.endingText->parent()) parent->removeChild(w.endingText.get());
    w.endingText = nullptr;
}

// The ending text fades in over the light that ended the tour; the ending then waits for the player.
void showEndingText(Overworld& w) {
    if (w.ended) return;
    const std::string text = GardenSurroundings::screen().text("ending_text_start", "en");
    w.endingText = std::make_shared<CentredText>(text, ENDING_TEXT_COLOR);
    const auto achieved = Progress::getAchievements();
    if (std::find(achieved.begin(), achieved.end(), "dream") == achieved.end())
        platform::Tween::timer(7)->onComplete(
            whileCurrent(w, [](Overworld& world) { world.addEndingText("...?", 0.15); }));
    GardenSurroundings::hud().hideSkip(std::nullopt);
    if (auto parent = GardenSurroundings::screen().endingTextParent()) parent->addChild(w.endingText);
    platform::Tween::apply(w.endingText, {w.endingText->tweenProperty("alpha", 0)});
    auto tween = platform::Tween::tween(w.endingText, 2, {w.endingText->tweenProperty("alpha", 1)});
    tween->delay(2);
    w.endingTween = tween;
}

// One pan of the tour. Every pan but the last ends under the light, which stays half a second while
// the camera jumps to the next pan's start; the last runs its full time and fades to the text.
void runPan(Overworld& w, const std::shared_ptr<::camera::Queue>& pans, size_t index) {
    const ::camera::Pan& pan = (*pans)[index];
    w.panCamera(pan);
    if (index + 1 < pans->size()) {
        // A pan shorter than the fade starts fading at once.
        w.endingTween = platform::Tween::timer(std::max(0.0, pan.time - 2));
        w.endingTween->onComplete(whileCurrent(w, [pans, index](Overworld& w1) {
            fade(false, true, 2, whileCurrent(w1, [pans, index](Overworld& w2) {
                     w2.endingTween = platform::Tween::timer(0.5);
                     w2.endingTween->onComplete(whileCurrent(w2, [pans, index](Overworld& w3) {
                         runPan(w3, pans, index + 1);
                         fade(false, false, 2, nullptr);
                     }));
                 }));
        }));
    } else {
        w.endingTween = platform::Tween::timer(pan.time);
        w.endingTween->onComplete(whileCurrent(w, [](Overworld& w1) {
            fade(false, true, 5, whileCurrent(w1, [](Overworld& w2) { showEndingText(w2); }));
        }));
    }
}

// The tour over the garden, once the player has walked out through the final gate.
void startTour(Overworld& w, Direction direction, int32_t bx, int32_t by) {
    w.resetPlayerTo(direction, bx, by);
    w.ending = true;
    ++w.endingGeneration;
    Achievements::achieveAchievement("completed");

    // A garden without one of the tour's rooms leaves that pan out.
    auto pans = std::make_shared<::camera::Queue>();
    if (const Level* last = levelAt(w, TOUR_FIRST))
        pans->emplace_back(platform::Point{w.camera->x, w.camera->y}, w.getLevelCenter(*last),
                           platform::ease::quadIn);
    const Level* a = levelAt(w, SWEEP_A_FROM);
    const Level* b = levelAt(w, SWEEP_A_TO);
    if (a && b) pans->push_back(w.createPan(*a, *b));
    const Level* c = levelAt(w, SWEEP_B_FROM);
    const Level* d = levelAt(w, SWEEP_B_TO);
    if (c && d) pans->push_back(w.createPan(*c, *d));
    if (const Level* e = levelAt(w, TOUR_LAST))
        pans->emplace_back(w.getLevelCenter(*e),
                           platform::Point{w.offsetX + w.tilesWide * 0.5, w.offsetY + w.tilesHigh * 0.5},
                           platform::ease::quadOut);

    w.endingStartTime = GardenSurroundings::game().uptime();
    // The slow zoom out runs beside the pans' own moves and ends as the last pan begins.
    const double zoomTime = pans->get_time() - (pans->empty() ? 0 : pans->back().time);
    auto& camera = *w.camera;
    platform::Tween::tween(
        w.camera, zoomTime,
        {camera.tweenProperty("width", w.tilesWide + 4), camera.tweenProperty("height", w.tilesHigh + 4)},
        false)
        ->ease(platform::ease::cubicIn);

    if (!pans->empty()) {
        runPan(w, pans, 0);
        return;
    }
    fade(false, true, 5, whileCurrent(w, [](Overworld& w1) { showEndingText(w1); }));
}

// Out through the first room's gate: the day and the night garden change places under the light.
void changeGarden(Overworld& w, Direction direction, int32_t bx, int32_t by) {
    lightTransition(whileAlive(w, [direction, bx, by](Overworld& old) {
        // The old garden is let go of below; it lives until this step is over.
        auto keep = old.self();
        old.resetPlayerTo(direction, bx, by);
        if (Progress::canDream())
            WorldChanges::goBackToMainWorld();
        else
            WorldChanges::beginDreaming();
        GardenGame& game = GardenSurroundings::game();
        game.swapWorld(old, game.garden(), GardenGame::Place::Back);
        if (Progress::shouldDisplayHUD()) GardenSurroundings::hud().show(0);
    }));
}

// Under the full light after the garden's ending: the player wakes in the dream.
void enterDream(Overworld& w) {
    auto keep = w.self();
    removeEndingText(w);
    w.ending = false;
    w.ended = false;
    w.walkingOut = false;
    if (w.player->view) w.player->view->visible = true;
    Level* level = w.player->parent && w.player->parent->level ? w.player->parent->level
                   : w.activeLevel                             ? w.activeLevel
                                                               : w.fakeLevel.get();
    // A player whose animation names no direction is left as it is rather than asked for a pose
    // that does not exist.
    if (auto d = DirectionTools::fromAnimation(w.player->get_animation()))
        level->playerIdle(DirectionTools::toString(*d));
    platform::Tween::stop(w.camera);
    Overworld::playSound("enter_dreamworld");
    std::shared_ptr<Overworld> dreamWorld = GardenSurroundings::otherWorlds().dreamWorld();
    if (dreamWorld) {
        GardenSurroundings::game().swapWorld(w, dreamWorld, GardenGame::Place::Top);
        if (dreamWorld->player) dreamWorld->player->move(0, -1);
        dreamWorld->updateCameraTarget(true);
    } else {
        // No dream to go to: the player is back in the garden where the tour began.
        w.set_inputMode(GardenSurroundings::inputModes().idleMode(w));
        w.updateCameraTarget(true);
        if (Progress::shouldDisplayHUD()) GardenSurroundings::hud().show(0.5);
    }
    fade(false, false, 2, nullptr);
}

// Under the full dark after the dream's ending: everything of the dream shows again, and the dream
// takes the player back to the garden.
void leaveDream(Overworld& w) {
    removeEndingText(w);
    w.ending = false;
    w.ended = false;
    w.updateCameraTarget(true);
    for (const auto& e : w.entities->array) {
        if (e->view) {
            e->view->alpha = 1;
            e->view->visible = true;
        }
        for (const auto& view : e->views) {
            if (!view) continue;
            view->alpha = 1;
            view->visible = true;
        }
    }
    GardenSurroundings::otherWorlds().dreamGotoOverworld(w);
}

} // namespace

void Overworld::completeAll() {
    if (get_allCompleted()) return;
    for (const auto& level : levels)
        if (level) level->set_completed(true);
    onAllCompleted();
}

void Overworld::onAllCompleted() {
    if (get_allCompleted()) {
        // The final gate, and the first room's gate when there is one.
        std::shared_ptr<Entity> finalGate;
        std::shared_ptr<Entity> startGate;
        for (const auto& e : fakeLevel->entities->array) {
            if (!(e->type & EntityType::exit)) continue;
            if (getLevelByBounds(e->x, e->y).levelID == 0)
                startGate = e;
            else
                finalGate = e;
            if (finalGate && startGate) break;
        }
        if (!finalGate) return;
        const double backX = camera->x;
        const double backY = camera->y;
        const double seconds = onCamera(*this, finalGate->x, finalGate->y) ? 1 : 2;
        lookingAtExit = true;
        // The gates are held weakly: a world replaced meanwhile takes its entities along, and the
        // pending pan must not keep one alive past the world whose frame signal it listens to.
        std::weak_ptr<Entity> weakFinal = finalGate, weakStart = startGate;
        tweenCameraTo(*this, seconds, finalGate->x, finalGate->y,
                      whileAlive(*this, [weakFinal, weakStart, seconds, backX, backY](Overworld& w) {
                          if (auto gate = weakFinal.lock()) gate->play("opening")->still("open");
                          if (auto gate = weakStart.lock()) gate->play("opening")->still("open");
                          playSound("gate_open");
                          tweenCameraTo(w, seconds, backX, backY,
                                        whileAlive(w, [](Overworld& w1) { w1.lookingAtExit = false; }), 1);
                      }));
        return;
    }
    if (!activeLevel || activeLevel->levelID != 0) return;
    // The first room completed: the camera shows the way on.
    const Level& first = *activeLevel;
    std::shared_ptr<Entity> entrance;
    for (const auto& e : entities->array) {
        if (!first.contains(e->x, e->y)) continue;
        if (e->type & (EntityType::entrance_open | EntityType::entrance_closed)) {
            entrance = e;
            break;
        }
    }
    if (!entrance) return;
    const double backX = camera->x;
    const double backY = camera->y;
    // The room's name stays in its bubble by the player, who built the snowman in the room's top row:
    // centred on the entrance, the camera leaves that row at the screen's top edge, so the bubble keeps
    // turning to stay on screen while the camera moves (held still, it would be cut off there).
    tweenCameraTo(*this, 1, entrance->x, entrance->y, whileAlive(*this, [backX, backY](Overworld& w) {
        tweenCameraTo(w, 1, backX, backY, nullptr, 1);
    }));
}

void Overworld::exitThroughGate(Direction direction) {
    const int32_t bx = player->x - DirectionTools::toX(direction);
    const int32_t by = player->y - DirectionTools::toY(direction);
    walkingOut = true;
    set_inputMode(nullptr);
    GardenSurroundings::hud().hide(0.5);
    walkOffScreen(direction, whileAlive(*this, [direction, bx, by](Overworld& w) {
                      if (w.activeLevel && w.activeLevel->levelID == 0)
                          changeGarden(w, direction, bx, by);
                      else
                          startTour(w, direction, bx, by);
                  }));
}

void Overworld::walkOffScreen(Direction direction, std::function<void()> onDone) {
    const int32_t dx = DirectionTools::toX(direction);
    const int32_t dy = DirectionTools::toY(direction);
    if (onCamera(*this, player->x - dx, player->y - dy)) {
        const std::string walk = "walk_" + DirectionTools::toString(direction);
        Entity* walker = player.get();
        player->idle(walk)
            ->call([walker, dx, dy] { walker->move(dx, dy); })
            ->idle(walk + "_to_" + walk)
            ->call(
                whileAlive(*this, [direction, onDone](Overworld& w) { w.walkOffScreen(direction, onDone); }));
        return;
    }
    player->stop();
    if (player->view) player->view->visible = false;
    if (onDone) onDone();
}

void Overworld::resetPlayerTo(Direction direction, int32_t x, int32_t y) {
    Level& level = activeLevel ? *activeLevel : *fakeLevel;
    level.playerIdle(DirectionTools::toString(direction));
    // Moved through its grid, so the cells it is listed in follow it.
    player->move(x - player->x, y - player->y);
    player->changed = false;
    state = PlayerState::Still;
    walkingOut = false;
}

platform::Point Overworld::getLevelCenter(const Level& level) const {
    return platform::Point{level.offsetX + level.tilesWide * 0.5, level.offsetY + level.tilesHigh * 0.5};
}

::camera::Pan Overworld::createPan(const Level& from, const Level& to) const {
    return ::camera::Pan(getLevelCenter(from), getLevelCenter(to));
}

void Overworld::panCamera(const ::camera::Pan& pan) {
    auto& c = *camera;
    platform::Tween::apply(camera, {c.tweenProperty("x", pan.from.x), c.tweenProperty("y", pan.from.y)});
    platform::Tween::tween(camera, pan.time, {c.tweenProperty("x", pan.to.x), c.tweenProperty("y", pan.to.y)},
                           false)
        ->ease(pan.ease);
}

void Overworld::addEndingText(const std::string& text, double delay) {
    if (!endingText || text.empty()) return;
    // One character: a whole UTF-8 sequence, so typing never splits a letter.
    size_t length = 1;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    length = std::min(length, text.size());
    endingText->label->appendText(text.substr(0, length));
    const std::string rest = text.substr(length);
    if (rest.empty()) return;
    platform::Tween::timer(delay)->onComplete(
        whileAlive(*this, [rest, delay](Overworld& w) { w.addEndingText(rest, delay); }));
}

void Overworld::stopEnding() {
    ended = true;
    // Nothing of the tour still waiting may run: its timers are cancelled without their steps, and
    // any step already under way finds a new generation.
    ++endingGeneration;
    if (endingTween) {
        platform::Tween::stop(endingTween, false, false);
        endingTween = nullptr;
    }
    if (endingText) platform::Tween::tween(endingText, 1, {endingText->tweenProperty("alpha", 0)});
    GardenSurroundings::hud().hideSkip(0.5);
    if (dream)
        fade(true, true, 1, whileAlive(*this, [](Overworld& w) { leaveDream(w); }));
    else
        fade(false, true, 1, whileAlive(*this, [](Overworld& w) { enterDream(w); }));
}

void Overworld::onSkipButtonTap() {
    if (ending && !ended) stopEnding();
}

void Overworld::onTouchEnd() {
    if (!ending || ended) return;
    if (endingText) {
        stopEnding();
        return;
    }
    GardenSurroundings::hud().showSkip(0.5);
}
