// The garden joining and leaving the stage, the title in the thought bubble, and the opening walk
// in through the first level's gate.
#include <memory>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "audio/AudioAlias.h"
#include "audio/AudioInstance.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "platform/Error.h"
#include "platform/Event.h"
#include "platform/Tween.h"
#include "render/AnimatorQueue.h"
#include "render/DisplayListSpritesheetView.h"
#include "render/Spritesheets.h"
#include "render/camera/Camera.h"
#include "storage/Progress.h"

void Overworld::showThoughtBubbleWithImage(const std::shared_ptr<platform::DisplayObject>& image,
                                           double scale, double padding) {
    if (menu) return;
    GardenSurroundings::bubble().showImage(*this, image, scale, padding);
    updateBubblePosition();
}

void Overworld::showTitleScreen() {
    if (menu || titleScreen) return;
    titleScreen = true;
    auto found = Spritesheets::spritesheets.find("Title");
    if (found == Spritesheets::spritesheets.end() || !found->second)
        throw platform::Error("Spritesheet does not exist: Title");
    showThoughtBubbleWithImage(std::make_shared<DisplayListSpritesheetView>(found->second));
    GardenSurroundings::bubble().fixOpen();
    updateCameraTargetToTitle();
    GardenSurroundings::hud().hide(0.5);
    GardenSurroundings::hud().fadeVersion(1, 0.5);
}

void Overworld::updateCameraTargetToTitle() {
    if (!player) return;
    platform::Tween::stop(camera);
    cameraTargetX = player->x - 1;
    cameraTargetY = player->y - 1.75;
    cameraTargetWidth = 9;
    cameraTargetHeight = 8;
    camera->x = cameraTargetX;
    camera->y = cameraTargetY;
    camera->width = cameraTargetWidth;
    camera->height = cameraTargetHeight;
}

void Overworld::onAddedToStage(platform::Event&) {
    removeEventListener(stageListener);
    stageListener =
        addEventListener("removedFromStage", [this](platform::Event& e) { onRemovedFromStage(e); });
    GardenSurroundings::screen().attach(this);
    platform::Event resize(platform::Event::RESIZE);
    onResize(resize);
    set_inputMode(GardenSurroundings::inputModes().idleMode(*this));
    checkDreamChanges();
    if (!dream) showOrHideHUD();
    if (doIntroWhenAdded) {
        doIntroWhenAdded = false;
        intro();
    }
    // At night, or with every level complete, every gate but the first level's stands open.
    if ((Progress::canDream() || allCompleted()) && !dream) {
        const auto all = fakeLevel->entities->array;
        for (const auto& e : all) {
            if (!EntityType::is(e->type, EntityType::exit)) continue;
            Level& level = getLevelAt(e->x, e->y);
            if (level.levelID != 0) e->still("open");
        }
    }
    if (dream)
        checkDreamAchievement();
    else
        checkButterflyAchievement();
    if (activeLevel && activeLevel->isCurrentlyCompleted())
        GardenSurroundings::hud().showUndo(false, std::nullopt);
    GardenSurroundings::hud().setUndoEnabled(false);
}

void Overworld::showOrHideHUD() {
    // The garden arrives after a change of world (start, waking, the editor, the other garden)
    // under a fade: the HUD is set at once as the progress allows it, hidden from a sleeper.
    const std::string animation = player ? player->get_animation() : "";
    const bool seated = animation.rfind("sit", 0) == 0 || animation.rfind("snooz", 0) == 0;
    if (Progress::shouldDisplayHUD() && !seated) {
        GardenSurroundings::hud().show(0);
    } else {
        GardenSurroundings::hud().hide(0);
    }
}

void Overworld::onRemovedFromStage(platform::Event&) {
    removeEventListener(stageListener);
    stageListener = addEventListener("addedToStage", [this](platform::Event& e) { onAddedToStage(e); });
    // The thought bubble goes at once: no closing animation or sound carries into the next world.
    GardenSurroundings::bubble().hide();
    // The snoozing music goes on across the change of world.
    const std::vector<std::shared_ptr<audio::AudioInstance>> playing(Audio::music.get().begin(),
                                                                     Audio::music.get().end());
    for (const auto& instance : playing)
        if (instance && (!instance->alias || instance->alias->id != "background_snoozing"))
            instance->fadeOut();
    // A menu open as the world leaves (Escape while falling asleep) goes with it: left open, it
    // would stay on the screen under the next world and take its keys. Closed first, since closing
    // a menu hands input back to the idle mode, which a world off the stage must not keep either.
    if (menu) set_menu(nullptr);
    set_inputMode(nullptr);
    // Input queued here was meant for this world now: played when it comes back, it would move the
    // player long after the keys, on the next day or night.
    inputQueue.clear();
    longWalk = false;
    GardenSurroundings::screen().attach(nullptr);
}

void Overworld::intro() {
    if (!Progress::isNewGame()) {
        showTitleScreen();
        return;
    }
    set_inputMode(nullptr);
    if (levels.empty() || !levels[0]) return;
    Level& first = *levels[0];
    std::shared_ptr<Entity> gate;
    for (int32_t x = first.offsetX; x < first.offsetX + first.tilesWide; ++x)
        for (int32_t y = first.offsetY; y < first.offsetY + first.tilesHigh; ++y)
            if (auto found = fakeLevel->entities->at(x, y, EntityType::exit)) {
                gate = found;
                break;
            }
    if (!gate) return;
    state = PlayerState::Moving;
    const bool night = Progress::canDream();
    titleScreen = night ? false : !allCompleted();
    const int32_t dir = night ? 1 : -1;
    const std::string d = dir < 0 ? "up" : "down";
    // The player is moved through its grid, so the cells that list it follow it: a player set on a
    // tile by hand stays listed where it was, a ghost that blocks that tile for ever.
    if (!night) {
        player->move(gate->x - player->x, gate->y + dir - player->y);
        if (titleScreen) updateCameraTargetToTitle();
    }
    gate->still("open");
    player->move(gate->x - player->x, gate->y - dir - player->y);
    const std::string a = "walk_" + d;
    const std::string b = a + "_to_" + a;
    const std::string c = a + "_to_stand_" + d;
    Entity* walker = player.get();
    Entity* door = gate.get();
    auto step = [walker, dir] { walker->move(0, dir); };
    player->idle(a)
        ->call(step)
        ->idle(b)
        ->idle(a)
        ->call(step)
        ->idle(b)
        ->call([this, door] {
            // At night the gate stays open; asking first spares the dream a needless update.
            if (Progress::canDream() || allCompleted()) return;
            door->idle("closing")->still("closed");
            playSound("gate_close");
        })
        ->idle(a)
        ->idle(c)
        ->call([this] {
            // The night's walk ends below the gate, outside the first room: the player belongs to
            // the ground there, so the camera frames the player and not the room behind the gate.
            Level& here = getLevelAt(player->x, player->y);
            movePlayerTo(&here == fakeLevel.get() ? nullptr : &here);
            lastPlayerX = player->x;
            lastPlayerY = player->y;
            firstMove = true;
            state = PlayerState::Still;
            checkInput();
            if (titleScreen) {
                titleScreen = false;
                showTitleScreen();
            }
            set_inputMode(GardenSurroundings::inputModes().idleMode(*this));
        })
        ->call([this, d] {
            if (!levels.empty() && levels[0]) levels[0]->playerIdle(d);
        });
}
