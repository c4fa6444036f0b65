// Ending a stay in the dream: the dream's ending (everything fades away in a wave from the player),
// the reset that rebuilds the dream behind a dark fade, and waking up back in the garden.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "audio/AudioInstance.h"
#include "audio/AudioInstances.h"
#include "base/Strings.h"
#include "dream/DreamSurroundings.h"
#include "dream/DreamWorld.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "level/LevelScene.h"
#include "model/DirectionTools.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/GardenSurroundings.h"
#include "platform/Actuator.h"
#include "platform/DisplayObjectContainer.h"
#include "platform/Ease.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "render/CentredText.h"
#include "render/SpritesheetView.h"
#include "render/camera/Camera.h"

namespace {

// Seconds of delay per tile of distance from the player, and the extra for floors.
constexpr double WAVE = 0.25;
constexpr uint32_t ENDING_TEXT_COLOR = 0xF0F0E7;

// A callback that runs only while the world that made it is alive (a tween or a fade may outlast it).
std::function<void()> whileAlive(DreamWorld& world, std::function<void(DreamWorld&)> work) {
    std::weak_ptr<platform::DisplayObject> weak = world.self();
    const bool owned = !weak.expired();
    DreamWorld* raw = &world;
    return [weak, owned, raw, work = std::move(work)] {
        if (owned && weak.expired()) return;
        work(*raw);
    };
}

void darkTransition(std::function<void()> callback) {
    LevelScene::passages().darkTransition(1.0 / 3.0, std::move(callback));
}

} // namespace

void DreamWorld::doEnding() {
    ending = true;
    const double ox = player ? player->x : 0;
    const double oy = player ? player->y : 0;
    double longest = 0;
    const auto all = entities->array;
    for (const auto& e : all) {
        double t = WAVE * std::hypot(e->x - ox, e->y - oy);
        if (e->type < 0) t += WAVE;
        auto fade = [&](const std::shared_ptr<SpritesheetView>& view) {
            if (!view) return;
            std::weak_ptr<SpritesheetView> faded = view;
            platform::Tween::tween(view, 1.0, view->tweenProperties({{"alpha", 0}}))
                ->delay(t)
                .ease(platform::ease::cubicIn)
                .onComplete(whileAlive(*this, [faded](DreamWorld& w) {
                    if (auto v = faded.lock()) w.setInvisible(v);
                }));
        };
        fade(e->view);
        longest = std::max(longest, t);
        for (const auto& view : e->views)
            fade(view);
    }

    const Bounds b = entities->getBounds();
    // A wave shorter than the dark fade starts the fade at once.
    platform::Tween::timer(std::max(0.0, longest - 2))->onComplete(whileAlive(*this, [](DreamWorld& w) {
        if (!w.ended) DreamSurroundings::screen().showDark(2.0);
    }));
    platform::Tween::tween(camera, longest + 4,
                           {camera->tweenProperty("x", (2.0 * b.x + b.width) * 0.5),
                            camera->tweenProperty("y", (2.0 * b.y + b.height) * 0.5),
                            camera->tweenProperty("width", b.width + 4.0),
                            camera->tweenProperty("height", b.height + 4.0)})
        ->ease(platform::ease::quadInOut)
        .onComplete(whileAlive(*this, [](DreamWorld& w) {
            if (w.ended) return;
            w.endingText = std::make_shared<CentredText>(Strings::get("dreamworld_ending_text", "en"),
                                                         ENDING_TEXT_COLOR);
            DreamSurroundings::screen().showEndingText(w.endingText);
            w.endingText->setAlpha(0);
            platform::Tween::tween(w.endingText, 2.0, {w.endingText->tweenProperty("alpha", 1)});
        }));

    auto& library = Audio::music;
    library.get().fadeOut(longest + 4);
    if (!library.exists("background_ending_dreamworld")) return;
    // An alias set to volume 0 gives no instance: the ending is then silent. The track starts on the
    // game's time since start, the one clock of every track.
    if (auto instance =
            library.play("background_ending_dreamworld", GardenSurroundings::game().uptime(), 1.0, true))
        instance->fadeIn(longest + 4);
}

void DreamWorld::setInvisible(const std::shared_ptr<SpritesheetView>& view) {
    if (view) view->visible = false;
}

void DreamWorld::reset() {
    if (waking) return;
    playSound("reset");
    darkTransition(whileAlive(*this, [](DreamWorld& w) {
        w.state = PlayerState::Still;
        w.checkDreamChanges();
        w.updateCameraTarget(true);
        w.camera->recalculate();
        GardenSurroundings::hud().hide(0);
    }));
}

void DreamWorld::checkInput() {
    // A step under way as the player wakes ends there: no further step, queued or held.
    if (waking) {
        inputQueue.clear();
        state = PlayerState::Still;
        return;
    }
    Overworld::checkInput();
}

void DreamWorld::onSnooze() {
    keepPosition = true;
    gotoOverworld();
}

void DreamWorld::gotoOverworld() {
    std::weak_ptr<platform::DisplayObject> stage;
    if (auto* holder = parent()) stage = holder->self();
    std::shared_ptr<Overworld> garden = DreamSurroundings::worlds().garden();
    set_inputMode(nullptr);
    // What was queued in the dream stays in the dream: dropped, not played under the fade or on the
    // next night.
    waking = true;
    inputQueue.clear();
    longWalk = false;
    playSound("leave_dreamworld");
    darkTransition(whileAlive(*this, [stage, garden](DreamWorld& w) {
        // Waking on a bench whose stand-up tile holds a ball moves the sleeper one row, so the garden
        // does not wake the player into the ball. A pose without a direction has no stand-up tile.
        if (auto facing = DirectionTools::fromAnimation(w.player->get_animation())) {
            const int32_t ux = w.player->x - DirectionTools::toX(*facing);
            const int32_t uy = w.player->y - DirectionTools::toY(*facing);
            Entities& grid = *w.fakeLevel->entities;
            if (grid.at(ux, uy, EntityType::snowball))
                w.player->move(0, grid.at(w.player->x, w.player->y - 1, EntityType::sittable) ? -1 : 1);
        }
        auto holder = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(stage.lock());
        if (!garden) return;
        if (holder) {
            holder->removeChild(&w);
            holder->addChild(garden);
        } else {
            platform::log("The dream left the display before waking; the garden is made active alone");
        }
        DreamSurroundings::worlds().tick(garden);
        // The garden frames the room it last had the player in; one who fell asleep on a bench
        // outside that room is handed to the ground it stands on, so the camera wakes on them.
        if (garden->player && garden->activeLevel) {
            Level& at = garden->getLevelByBounds(garden->player->x, garden->player->y);
            if (&at != garden->activeLevel)
                garden->movePlayerTo(&at == garden->fakeLevel.get() ? nullptr : &at);
        }
        garden->updateCameraTarget(true);
    }));
}

double DreamWorld::lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
