// The idle mode: key codes to inputs with the title, the menu key and the overshoot helper before
// them, the end of a hug, and the choice of the preview that follows a touch.
#include "input/AwaitingInput.h"
#include "base/MainFlags.h"

#include <cmath>

#include "devices/Gamepad.h"
#include "devices/Keys.h"
#include "devices/Touch.h"
#include "dream/DreamWorld.h"
#include "entities/Entity.h"
#include "input/PreviewingPush.h"
#include "input/PreviewingSwipeFromPlayer.h"
#include "input/PreviewingWalk.h"
#include "input/Tutorial.h"
#include "level/Level.h"
#include "menus/Menu.h"
#include "menus/Settings.h"
#include "model/DirectionTools.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "platform/DisplayObject.h"
#include "platform/DisplayObjectContainer.h"
#include "platform/KeyCodes.h"
#include "platform/KeyboardEvent.h"
#include "platform/Stage.h"
#include "platform/TouchEvent.h"
#include "platform/Tween.h"
#include "render/Animation.h"
#include "render/DisplayListSpritesheetView.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "render/Spritesheets.h"
#include "render/camera/Camera.h"
#include "storage/Config.h"
#include "storage/Progress.h"

namespace input {

namespace {

using Key = platform::KeyCodes;
// An open entrance or the exit: a step onto or off one is never taken back.
constexpr int32_t ENTRANCE_OR_EXIT = EntityType::entrance_open | EntityType::exit;

// The arrows and W, A, S, D (a letter's code is its capital's character code).
bool isStepKey(int32_t key) {
    return (key >= Key::LEFT && key <= Key::DOWN) || key == 'W' || key == 'A' || key == 'S' || key == 'D';
}

bool dismissesTitle(int32_t key) {
    return isStepKey(key) || key == Key::ENTER || key == Key::SPACE || key == Key::ESCAPE;
}

// The animation that opens a step: from standing, or on from the step before. The player's sheet
// carries the figure across the tile in these, and "walk_" + way only plants it on its new tile.
bool opensStep(const std::string& name, Direction way) {
    const std::string w = DirectionTools::toString(way);
    return name == "stand_" + w + "_to_walk_" + w || name == "walk_" + w + "_to_walk_" + w;
}

// Frames the player's current animation has advanced; nothing without one.
std::optional<int> framesInto(const Entity& player) {
    if (!player.view || !player.view->animator || !player.view->animator->animation) return std::nullopt;
    return player.view->animator->offset;
}

} // namespace

AwaitingInput::~AwaitingInput() {
    deactivate();
}

bool AwaitingInput::onGameView(platform::EventDispatcher* target) {
    if (!gameView || !target || dynamic_cast<platform::Stage*>(target)) return true;
    for (auto* d = dynamic_cast<platform::DisplayObject*>(target); d; d = d->parent())
        if (d == gameView) return true;
    return false;
}

void AwaitingInput::activate() {
    touchBegin_ = Touch::addEventListener(platform::TouchEvent::TOUCH_BEGIN, [this](platform::Event& e) {
        if (auto* t = dynamic_cast<platform::TouchEvent*>(&e)) onTouchBegin(*t);
    });
    touchEnd_ = Touch::addEventListener(platform::TouchEvent::TOUCH_END, [this](platform::Event& e) {
        if (auto* t = dynamic_cast<platform::TouchEvent*>(&e)) onTouchEnd(*t);
    });
    keyDown_ = Keys::addEventListener(platform::KeyboardEvent::KEY_DOWN, [this](platform::Event& e) {
        if (auto* k = dynamic_cast<platform::KeyboardEvent*>(&e)) onKeyDown(*k);
    });
    keyUp_ = Keys::addEventListener(platform::KeyboardEvent::KEY_UP, [this](platform::Event& e) {
        if (auto* k = dynamic_cast<platform::KeyboardEvent*>(&e)) onKeyUp(*k);
    });
}

void AwaitingInput::deactivate() {
    if (touchBegin_) Touch::removeEventListener(touchBegin_);
    if (touchEnd_) Touch::removeEventListener(touchEnd_);
    if (keyDown_) Keys::removeEventListener(keyDown_);
    if (keyUp_) Keys::removeEventListener(keyUp_);
    touchBegin_ = touchEnd_ = keyDown_ = keyUp_ = {};
}

void AwaitingInput::onTouchBegin(platform::TouchEvent& event) {
    // A touch anywhere dismisses the title, and does nothing more.
    if (overworld.titleScreen) {
        dismissTitle();
        return;
    }
    // A touch that began on a HUD button or another object that handles it is not the world's.
    if (!onGameView(Touch::lastTarget)) return;
    Entity& player = *overworld.player;
    const std::string a = player.get_animation();
    if (startsWith(a, "hug")) return;
    if (startsWith(a, "view")) {
        if (overworld.camera) platform::Tween::pause(overworld.camera);
        return;
    }
    // A bubble of text (a level's name) goes at the touch; a hint stays.
    if (!bubbleImage()) GardenSurroundings::bubble().close(true);
    auto point = Touch::get(event.touchPointID);
    if (!point) return;
    platform::Point tile = overworld.getTileAt(event.stageX, event.stageY);
    const auto x = static_cast<int32_t>(std::floor(tile.x));
    const auto y = static_cast<int32_t>(std::floor(tile.y));
    Entities* grid = overworld.getLevelAt(x, y).entities.get();
    auto pushPreview = [&] {
        auto& push = *overworld.previewingPush;
        push.direction.reset();
        push.mode = PreviewingPushMode::AnyDirection;
        push.with(point);
        overworld.set_inputMode(overworld.previewingPush);
    };
    const double dpi = PreviewingPush::screenDPI;
    if (overworld.previewingPush && grid && !grid->at(x, y, EntityType::snowball) &&
        MainFlags::minTileSizeOnScreen > overworld.camera->get_scale() / dpi) {
        // Tiles too small for a fingertip: a ball whose centre is near enough is taken as touched.
        platform::Point p = overworld.camera->toTile({event.stageX, event.stageY});
        const auto cx = static_cast<int32_t>(std::floor(p.x));
        const auto cy = static_cast<int32_t>(std::floor(p.y));
        double best = MainFlags::minTileSizeOnScreen * dpi * 0.5;
        best *= best;
        std::optional<platform::Point> chosen;
        for (int32_t i = cx - 1; i <= cx + 1; ++i)
            for (int32_t j = cy - 1; j <= cy + 1; ++j) {
                if (!grid->at(i, j, EntityType::snowball)) continue;
                platform::Point c = overworld.camera->toScreen({i + 0.5, j + 0.5});
                const double d =
                    (c.x - event.stageX) * (c.x - event.stageX) + (c.y - event.stageY) * (c.y - event.stageY);
                if (d < best) {
                    best = d;
                    chosen = c;
                }
            }
        if (chosen) {
            point->offset(chosen->x - event.stageX, chosen->y - event.stageY);
            pushPreview();
            return;
        }
    }
    std::optional<Direction> toward;
    if (y == player.y && x == player.x - 1)
        toward = Direction::Left;
    else if (y == player.y && x == player.x + 1)
        toward = Direction::Right;
    else if (x == player.x && y == player.y - 1)
        toward = Direction::Up;
    else if (x == player.x && y == player.y + 1)
        toward = Direction::Down;
    if (grid && grid->at(x, y, EntityType::dizedur) && toward) {
        // A tap on a snowman next to the player walks into it, which hugs it.
        overworld.inputQueue.clear();
        auto r = getRoute(x, y, nullptr);
        if (walkRoute(r, nullptr)) {
            if (overworld.previewingWalk) {
                overworld.previewingWalk->draw(r);
                overworld.previewingWalk->fade();
            }
            doInput();
        }
        return;
    }
    if (grid && !grid->at(x, y, EntityType::dizedur) && grid->at(x, y, EntityType::snowball) &&
        overworld.previewingPush) {
        pushPreview();
        return;
    }
    platform::Point raw = overworld.camera->get_inverseMatrix().transformPoint({event.stageX, event.stageY});
    const bool onPlayer = static_cast<int32_t>(std::floor(raw.x)) == player.x &&
                          static_cast<int32_t>(std::floor(raw.y)) == player.y;
    if (onPlayer && overworld.state == PlayerState::Still && overworld.previewingSwipeFromPlayer) {
        overworld.previewingSwipeFromPlayer->with(point);
        overworld.set_inputMode(overworld.previewingSwipeFromPlayer);
        return;
    }
    if (overworld.previewingWalk) {
        overworld.previewingWalk->with(point);
        overworld.set_inputMode(overworld.previewingWalk);
    }
}

void AwaitingInput::onTouchEnd(platform::TouchEvent&) {
    if (overworld.state == PlayerState::Hugging) {
        if (Level* level = playerLevel()) level->testUnhug();
    } else {
        const std::string a = overworld.player->get_animation();
        if (!Touch::get_latest() && startsWith(a, "view")) {
            if (overworld.camera) platform::Tween::resume(overworld.camera);
            if (auto d = endingDirection(a)) overworld.takeInput(DirectionTools::toKey(*d));
        }
    }
    // Text and the swipe hints go when the finger lifts; other pictures (the arrow keys) stay.
    auto image = bubbleImage();
    const bool hint =
        image && (image == std::static_pointer_cast<platform::DisplayObject>(Tutorial::swipeMultiple) ||
                  image == std::static_pointer_cast<platform::DisplayObject>(Tutorial::swipeStack));
    if ((!image || hint) && GardenSurroundings::bubble().visible()) GardenSurroundings::bubble().close(true);
}

std::shared_ptr<platform::DisplayObject> AwaitingInput::bubbleImage() {
    return GardenSurroundings::bubble().image();
}

int32_t AwaitingInput::codeOf(int32_t keyCode, bool oneButton) {
    switch (keyCode) {
    case 8:
    case 85:
    case 90:
        return 90;
    case 37:
    case 65:
        return 37;
    case 38:
    case 87:
        return 38;
    case 39:
    case 68:
        return 39;
    case 40:
    case 83:
        return 40;
    case 82:
        return 82;
    default:
        break;
    }
    if (oneButton) {
        if (keyCode == 32 || keyCode == 13) return 90;
        if (keyCode == 49 || keyCode == 50) return 82;
    }
    return 0;
}

void AwaitingInput::dismissTitle() {
    overworld.closeBubble(true);
    overworld.titleScreen = false;
    if (Progress::shouldDisplayHUD()) GardenSurroundings::hud().show(0.5);
    overworld.updateCameraTarget();
}

Level* AwaitingInput::playerLevel() const {
    const auto& player = overworld.player;
    return player && player->parent ? player->parent->level : nullptr;
}

bool AwaitingInput::stepJustBegun() const {
    if (!Config::overshootHelper || overworld.state != PlayerState::Moving || overworld.firstMove ||
        !overworld.inputQueue.empty())
        return false;
    const auto frames = framesInto(*overworld.player);
    return frames && *frames < Config::overshootThreshold;
}

void AwaitingInput::onKeyDown(platform::KeyboardEvent& event) {
    const int32_t key = event.keyCode;
    // Alt with S belongs to the system.
    if (key == 'S' && event.altKey) return;
    if (overworld.titleScreen) {
        if (!dismissesTitle(key) || (event.altKey && key != Key::ENTER)) return;
        dismissTitle();
        // A new player who reached for Enter, Space or Escape is shown the keys that walk.
        if (!MainFlags::mobile && !Gamepad::active && !isStepKey(key) && Progress::isNewGame()) {
            overworld.showThoughtBubbleWithImage(
                std::make_shared<DisplayListSpritesheetView>(Spritesheets::get("Arrows")));
            Overworld::playSound("thought_bubble_open");
            return;
        }
    }
    // The menu key: the settings, or in the dream the way back to the garden. Android has a key of
    // its own (released, below).
    if (Keys::pressed(Key::ESCAPE) && MainFlags::platform != TargetPlatform::Android) {
        if (overworld.dream) {
            if (auto* dream = dynamic_cast<DreamWorld*>(&overworld)) dream->gotoOverworld();
            return;
        }
        menus::Settings::openOver(overworld);
    }
    const int32_t code = codeOf(key, MainFlags::oneButton);
    if (code == 0) return;
    // A held walk that has just begun its next step when another way (or undo, or reset) is pressed
    // takes that step back rather than walking one tile too far.
    const auto way = DirectionTools::fromKey(code);
    if (way != endingDirection(overworld.player->get_animation()) && stepJustBegun() && cancelCurrentMove())
        return;
    if (overworld.state == PlayerState::Hugging)
        if (Level* level = playerLevel()) level->unhug();
    overworld.takeInput(code);
}

void AwaitingInput::onKeyUp(platform::KeyboardEvent& event) {
    if (overworld.state == PlayerState::Hugging) {
        if (Level* level = playerLevel()) level->testUnhug();
    } else if (DirectionTools::fromKey(event.keyCode) == endingDirection(overworld.player->get_animation()) &&
               stepJustBegun()) {
        // Letting go of the key of a held walk just after its next step began takes that step back.
        cancelCurrentMove();
    }
    const PlayerState state = overworld.state;
    if ((state == PlayerState::Moving || state == PlayerState::Still) &&
        event.keyCode == Menu::ANDROID_MENU_KEY && MainFlags::platform == TargetPlatform::Android)
        overworld.set_menu(std::make_shared<menus::Settings>());
}

bool AwaitingInput::cancelCurrentMove() {
    Entity& player = *overworld.player;
    const int32_t x = player.x, y = player.y;
    const int32_t fromX = overworld.lastPlayerX, fromY = overworld.lastPlayerY;
    if (overworld.entities->at(x, y, ENTRANCE_OR_EXIT) ||
        overworld.entities->at(fromX, fromY, ENTRANCE_OR_EXIT))
        return false;
    const auto frames = framesInto(player);
    const auto way = DirectionTools::fromXY(x - fromX, y - fromY);
    if (!frames || !way) return false;
    const Animation& animation = *player.view->animator->animation;
    const int n = *frames;
    if (!opensStep(animation.name, *way) || n >= Config::overshootThreshold) return false;
    // The figure is drawn where the abandoned step had brought it, and settles from there.
    const double f = animation.totalFrames == 1 ? 0.0 : static_cast<double>(n) / (animation.totalFrames + 1);
    player.move(fromX - x, fromY - y);
    platform::Tween::stop(player.view);
    player.view->offsetX = (x - fromX) * f;
    player.view->offsetY = (y - fromY) * f;
    player.doIdle();
    player.changed = false;
    overworld.firstMove = true;
    overworld.state = PlayerState::Still;
    overworld.checkInput();
    // The walk (and any push it began with) came to rest where this step set out from; unless a
    // held key walks on at once, that is where the room is saved, as at the end of any move.
    if (overworld.state == PlayerState::Still) overworld.saveRoomAtRest();
    return true;
}

} // namespace input
