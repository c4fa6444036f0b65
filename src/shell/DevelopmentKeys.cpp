// What each development and trailer key does in the garden.
#include "shell/DevelopmentKeys.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "entities/Entity.h"
#include "hud/HUD.h"
#include "level/Level.h"
#include "menus/Bubble.h"
#include "overworld/Overworld.h"
#include "overworld/WorldChanges.h"
#include "platform/Ease.h"
#include "platform/Error.h"
#include "platform/KeyboardEvent.h"
#include "platform/Tween.h"
#include "render/AnimatorQueue.h"
#include "render/DisplayListSpritesheetView.h"
#include "render/Renderer.h"
#include "render/Screenshots.h"
#include "render/Spritesheets.h"
#include "render/camera/Camera.h"
#include "shell/Main.h"
#include "shell/Scene.h"
#include "storage/Progress.h"

namespace {

// A picture of the world at the exporter's size, written to the desktop. Nothing in the game makes
// an exporter, so without one the key does nothing.
void screenshot(Overworld& world) {
    if (!world.screenshots || !Scene::game || !world.renderer) return;
    Screenshots& shots = *world.screenshots;
    ::camera::Camera& cam = *world.camera;
    cam.screenWidth = shots.width;
    cam.screenHeight = shots.height;
    cam.screenSafeArea = platform::Rectangle(0, 0, shots.width, shots.height);
    Scene::game->setMatrix(cam.get_matrix());
    platform::Matrix flipped = Scene::game->matrix();
    flipped.scale(1, -1);
    Scene::game->setMatrix(flipped);
    world.selectViewsToRender();
    shots.clear();
    shots.draw(*world.renderer, *Scene::game);
    shots.export_();
}

void scaleHud(double factor) {
    HUD::debugScale *= factor;
    if (auto hud = std::dynamic_pointer_cast<HUD>(Scene::hud)) hud->onResize();
}

// The level the player is in: in the dream the ground is its only level, which has no rectangle,
// so there as on the garden's ground the pan follows the player.
Level* roomOf(Overworld& world) {
    Level* level = world.activeLevel;
    return level == world.fakeLevel.get() ? nullptr : level;
}

// Over the active level's middle, or over the player kept away from the garden's edges.
void panToPlace(Overworld& world) {
    double tx, ty;
    if (Level* level = roomOf(world)) {
        tx = level->offsetX + level->tilesWide * 0.5;
        ty = level->offsetY + level->tilesHigh * 0.5 - 0.25;
    } else {
        const Entity& player = *world.player;
        // Where the bounds cross (a garden narrower or lower than the view), the upper one wins.
        tx = std::min(world.offsetX + world.tilesWide - 9.5, std::max(world.offsetX + 9.5, player.x + 0.5));
        ty = std::min(world.offsetY + world.tilesHigh - 6.0, std::max(world.offsetY + 6.0, double(player.y)));
    }
    const double d = std::hypot(tx - world.camera->x, ty - world.camera->y);
    world.panTo(tx, ty, 2 * d);
}

// The title in the thought bubble and the camera on the title's framing, without the title screen.
void showTitle(Overworld& world) {
    auto found = Spritesheets::spritesheets.find("Title");
    if (found == Spritesheets::spritesheets.end() || !found->second)
        throw platform::Error("Spritesheet does not exist: Title");
    world.showThoughtBubbleWithImage(std::make_shared<DisplayListSpritesheetView>(found->second));
    if (auto bubble = std::dynamic_pointer_cast<Bubble>(Scene::bubble)) bubble->show();
    auto cam = world.camera;
    platform::Tween::stop(cam);
    platform::Tween::tween(cam, 1,
                           {cam->tweenProperty("x", world.player->x - 1),
                            cam->tweenProperty("y", world.player->y - 1.75), cam->tweenProperty("width", 9),
                            cam->tweenProperty("height", 8)})
        ->ease(platform::ease::quadInOut);
}

// One tile closer (-1) or farther (+1) over a tenth of a second.
void zoom(Overworld& world, double tiles) {
    auto cam = world.camera;
    platform::Tween::tween(
        cam, 0.1,
        {cam->tweenProperty("width", cam->width + tiles), cam->tweenProperty("height", cam->height + tiles)});
}

void wave(Overworld& world) {
    if (world.state != PlayerState::Still || !world.player) return;
    const std::string d = world.facingWord();
    Overworld::playSound("wave");
    Level* level = world.activeLevel ? world.activeLevel : world.fakeLevel.get();
    std::weak_ptr<Level> weak = level ? level->weak_from_this() : std::weak_ptr<Level>();
    world.player->idle("wave_" + d)->call([weak, d] {
        if (auto l = weak.lock()) l->playerIdle(d);
    });
}

void developmentKey(Overworld& world, int keyCode) {
    switch (keyCode) {
    case DevelopmentKeys::SCREENSHOT:
        screenshot(world);
        break;
    case DevelopmentKeys::CLEAR: {
        // An open menu would stay over the fresh garden.
        if (world.menu) world.set_menu(nullptr);
        WorldChanges::clear();
        break;
    }
    case DevelopmentKeys::SMALLER_HUD:
        scaleHud(1 / 1.1);
        break;
    case DevelopmentKeys::LARGER_HUD:
        scaleHud(1.1);
        break;
    default:
        break;
    }
}

void trailerKey(Overworld& world, int keyCode, bool shift) {
    const ::camera::Camera& cam = *world.camera;
    switch (keyCode) {
    case DevelopmentKeys::COMPLETE:
        if (shift) {
            world.completeAll();
        } else if (Level* level = world.activeLevel; level && !level->get_completed()) {
            level->set_completed(true);
            world.onAllCompleted();
        }
        break;
    case DevelopmentKeys::PAN:
        panToPlace(world);
        break;
    case DevelopmentKeys::TITLE:
        showTitle(world);
        break;
    case DevelopmentKeys::PAN_UP:
        world.panTo(cam.x, cam.y - 1);
        break;
    case DevelopmentKeys::PAN_LEFT:
        world.panTo(cam.x - 1, cam.y);
        break;
    case DevelopmentKeys::PAN_DOWN:
        world.panTo(cam.x, cam.y + 1);
        break;
    case DevelopmentKeys::PAN_RIGHT:
        world.panTo(cam.x + 1, cam.y);
        break;
    case DevelopmentKeys::CLOSER:
        zoom(world, -1);
        break;
    case DevelopmentKeys::FARTHER:
        zoom(world, 1);
        break;
    case DevelopmentKeys::WAVE:
        wave(world);
        break;
    default:
        break;
    }
}

} // namespace

void DevelopmentKeys::keyDown(Overworld& world, const platform::KeyboardEvent& event) {
    const bool development = Main::platform == TargetPlatform::Dev;
    if (development) developmentKey(world, event.keyCode);
    // Clearing may have put another garden in this one's place; its keys start with the next press.
    if (!world.parent()) return;
    if (development || Main::trailer) trailerKey(world, event.keyCode, event.shiftKey);
}
