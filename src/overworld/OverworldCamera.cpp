// Where the garden's camera looks: a target rectangle chosen each frame from what the player does
// and where it stands, eased towards when it changes, and the per-frame upkeep of the camera's
// screen inputs and what scales with it.
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/MainFlags.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "overworld/PathFinding.h"
#include "platform/Clock.h"
#include "platform/Ease.h"
#include "platform/Error.h"
#include "platform/Stage.h"
#include "platform/Tween.h"
#include "render/SpritesheetFrame.h"
#include "render/SpritesheetView.h"
#include "render/camera/Camera.h"
#include "storage/Progress.h"

namespace {

// Searching backwards from index 0 can match only at the start, so the rest of the string is not
// scanned; an empty prefix matches any string.
bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

} // namespace

bool Overworld::idleModeCurrent() const {
    return GardenSurroundings::inputModes().idle(*this);
}

// Without a player the result is an empty rectangle, so the path search is never given a null
// player.
platform::Rectangle Overworld::nearbyPark() {
    if (!player) return platform::Rectangle();
    return PathFinding::findNearbyPark(*player, *this);
}

// Starts from the present target, so a case that sets no position keeps the camera where it was
// aimed: with no active level and the player in a level other than fakeLevel, just the duration
// changes. The player must exist, and the call also uses up tweenCameraFromMenu.
Overworld::CameraTarget Overworld::chooseCameraTarget() {
    CameraTarget t;
    t.x = cameraTargetX;
    t.y = cameraTargetY;
    t.width = cameraTargetWidth;
    t.height = cameraTargetHeight;
    const std::string animation = player->get_animation();
    const bool sitting = startsWith(animation, "sit") || startsWith(animation, "snooz");
    t.sitting = sitting;
    const std::string last = player->get_lastMovementAnimation();
    t.last = last;
    const double px = player->x;
    const double py = player->y;
    if (startsWith(last, "view_telescope")) {
        const Bounds u = getUnlockedBounds();
        // Frames all unlocked levels, with the centre 7.5 tiles lower. Unlocked bounds 40 wide and
        // 31 high give a view of 44 by 20; at a height of 30 or less it is fixed at 20, so the two
        // cases meet.
        if (Progress::canDream()) {
            t.x = u.x + u.width / 2.0;
            t.y = u.y + u.height / 2.0 + 7.5;
            t.width = std::max(u.width + 4.0, 30.0);
            t.height = u.height > 30 ? u.height - 11.0 : 20.0;
        } else {
            // The player's half of the garden decides the view. On the left it spans offsetX - 2
            // to offsetX + 39; on the right, offsetX + 9 to the garden's right edge.
            if (offsetX + tilesWide / 2.0 > px + 0.5) {
                t.x = offsetX + 18.5;
                t.width = 41;
            } else {
                t.x = offsetX + 9 + (tilesWide - 9) / 2.0;
                t.width = tilesWide - 9;
            }
            if (offsetY + tilesHigh / 2.0 > py) {
                t.y = offsetY + 12;
                t.height = 27;
            } else {
                t.y = offsetY + 7 + (tilesHigh - 7) / 2.0;
                t.height = tilesHigh - 3;
            }
        }
        t.duration = 20;
    } else if (startsWith(last, "inspect")) {
        t.x = px + 0.5;
        t.y = py;
        t.width = 12;
        t.height = 8;
        t.duration = 4;
    } else if (activeLevel) {
        double x = activeLevel->offsetX, y = activeLevel->offsetY;
        double w = activeLevel->tilesWide, h = activeLevel->tilesHigh;
        // Adds one column on the left and keeps the right edge: x 10 and width 8 become 9 and 9,
        // both ending at 18.
        if (activeLevel->levelID == 0) {
            x -= 1;
            w += 1;
        }
        t.x = x + w / 2;
        t.y = y + h / 2 - 0.25;
        t.levelCompleted = activeLevel->isCurrentlyCompleted();
        // Standing leaves half a tile of margin on each side; sitting closes in to the level's
        // exact size.
        t.width = sitting ? w : w + 1;
        t.height = sitting ? h : h + 1;
        t.duration = 1;
    } else if (!sitting && entities->at(player->x, player->y, EntityType::dirt)) {
        t.x = px;
        t.y = py;
        t.width = 15;
        t.height = 10;
        t.duration = 1;
        t.whitespaceX = true;
        t.whitespaceY = true;
    } else {
        t.duration = 1;
        if (&getLevelAt(player->x, player->y) == fakeLevel.get()) {
            const platform::Rectangle p = nearbyPark();
            double w = 21, h = 14;
            if (Progress::canDream()) {
                w = 20;
                h = 15;
                t.duration = 2;
            }
            // Seated, the view fits the park with two tiles to spare on every side instead of
            // using a fixed size.
            if (sitting) {
                w = p.right() - p.left() + 4;
                h = p.bottom() - p.top() + 4;
            }
            t.width = w;
            t.height = h;
            if (MainFlags::trailer) {
                t.x = (p.left() + p.right()) / 2.0 + 0.5;
                t.y = (p.top() + p.bottom()) / 2.0;
            } else {
                // Lets the view pass the garden's edge by at most one tile. With offsetX 0 and w
                // 21 the centre stays at 9.5 or more, so the left edge stops at -1. In a garden
                // too narrow for both limits, the right-hand one wins.
                t.x = std::min(offsetX + tilesWide - w / 2 + 1,
                               std::max(offsetX + w / 2 - 1, (p.left() + p.right()) / 2.0));
                t.y = std::min(offsetY + tilesHigh - h / 2 + 1,
                               std::max(offsetY + h / 2 - 1, (p.top() + p.bottom()) / 2.0 - 0.5));
            }
        }
    }
    // Applied after the cases above: leaning widens whatever view they chose, while a hug replaces
    // it altogether.
    if (startsWith(last, "lean_")) {
        t.width += 5;
        t.height += 3;
        t.duration = 30;
        t.delayed = true;
    } else if (startsWith(last, "hug_")) {
        t.x = px + 0.5;
        t.y = py;
        t.width = 5;
        t.height = 5;
        t.duration = 30;
        t.delayed = true;
        t.hugEnd = true;
    }
    // Good for one call: the first move after a menu starts without the three-second delay.
    if (tweenCameraFromMenu) {
        tweenCameraFromMenu = false;
        t.delayed = false;
    }
    return t;
}

// Tries the target on a separate camera, so the visible one does not move, and measures which
// share of the screen would be empty on each side. Only the position is corrected, never the size.
void Overworld::clampWhitespace(CameraTarget& t) {
    auto& calc = *cameraForCalculations;
    calc.copyFrom(*camera);
    calc.x = t.x;
    calc.y = t.y;
    calc.width = t.width;
    calc.height = t.height;
    const platform::Rectangle screen(0, 0, calc.screenWidth, calc.screenHeight);
    const platform::Rectangle view = calc.toTileRectangle(screen);
    const Bounds filled = entities->getNonEmptyAreaInBounds(calc.get_bounds());
    const platform::Rectangle shown =
        calc.toScreenRectangle(platform::Rectangle(filled.x, filled.y, filled.width, filled.height))
            .intersection(screen);
    const platform::Rectangle shownTiles = calc.toTileRectangle(shown);
    const double fl = shown.left() / screen.width, fr = shown.right() / screen.width;
    const double ft = shown.top() / screen.height, fb = shown.bottom() / screen.height;
    if (t.whitespaceX) {
        const double allowed = maxWhitespaceLeft;
        // With too much empty space on both sides a shift would only trade one for the other, so x
        // stays.
        if (fl > allowed && 1 - fr > maxWhitespaceRight) {
        } else if (fl > allowed) {
            // Turns the excess share into tiles. With 0.1 allowed, 0.25 empty and 5 empty tiles,
            // the shift is 0.15 * 5 / 0.25 = 3 tiles, unless rightShiftLimit is smaller.
            t.x += std::min((fl - allowed) * (shownTiles.left() - view.left()) / fl, t.rightShiftLimit);
        } else if (1 - fr > maxWhitespaceRight) {
            t.x -= std::min((1 - fr - maxWhitespaceRight) * (view.right() - shownTiles.right()) / (1 - fr),
                            t.leftShiftLimit);
        }
    }
    if (t.whitespaceY) {
        const double allowed = maxWhitespaceTop;
        if (ft > allowed && 1 - fb > maxWhitespaceBottom) {
        } else if (ft > allowed) {
            t.y += std::min((ft - allowed) * (shownTiles.top() - view.top()) / ft, t.downwardLimit);
        } else if (1 - fb > maxWhitespaceBottom) {
            t.y -= (1 - fb - maxWhitespaceBottom) * (view.bottom() - shownTiles.bottom()) / (1 - fb);
        }
    }
}

// Does nothing while a menu, the gate pan, the walk out or the ending has the camera. Force does
// not override this, so callers such as leaveDream must clear their flags first.
void Overworld::updateCameraTarget(bool force) {
    if (titleScreen || menu || lookingAtExit || ending || walkingOut || !idleModeCurrent() || !player) return;
    const double oldX = cameraTargetX, oldY = cameraTargetY;
    const double oldW = cameraTargetWidth, oldH = cameraTargetHeight;
    CameraTarget t = chooseCameraTarget();
    if (t.whitespaceX || t.whitespaceY) clampWhitespace(t);
    cameraTargetX = t.x;
    cameraTargetY = t.y;
    cameraTargetWidth = t.width;
    cameraTargetHeight = t.height;
    // A running tween must be stopped first, or it would go on moving the camera away from the
    // values set here.
    if (force) {
        platform::Tween::stop(camera);
        camera->x = t.x;
        camera->y = t.y;
        camera->width = t.width;
        camera->height = t.height;
        return;
    }
    // An unchanged target leaves the running tween alone; starting a new one on each call would
    // restart the easing again and again.
    if (t.x == oldX && t.y == oldY && t.width == oldW && t.height == oldH) return;
    auto tween = platform::Tween::tween(camera, t.duration,
                                        {camera->tweenProperty("x", t.x), camera->tweenProperty("y", t.y),
                                         camera->tweenProperty("width", t.width),
                                         camera->tweenProperty("height", t.height)},
                                        !t.delayed);
    tween->ease(startsWith(t.last, "view_telescope") ? platform::ease::quadOut : platform::ease::quadInOut);
    if (t.hugEnd) {
        // Stopping the camera runs this too; only a zoom that ran its whole time ended a long hug.
        Overworld* self = this;
        // A delayed hug begun at 100 ends at 133. Stopped at 110 it reports false; the 0.01 allows
        // for a finish a hair early.
        const double endsAt = platform::Clock::now() + (t.delayed ? 3 : 0) + t.duration;
        tween->onComplete([self, endsAt] { self->longHugEnded(platform::Clock::now() >= endsAt - 0.01); });
    }
    if (t.delayed) tween->delay(3);
    // Long moves (telescope, leaning, hugging) and sitting clear the HUD away; an inspection, at 4
    // seconds, does not.
    if (t.duration > 5 || t.sitting) {
        GardenSurroundings::hud().hide(0.5);
    } else if (Progress::shouldDisplayHUD()) {
        GardenSurroundings::hud().show(0.5);
        if (MainFlags::touchscreen && activeLevel) GardenSurroundings::hud().showUndo(!t.levelCompleted, 0.5);
    }
}

// Leaves the stored target untouched, so updateCameraTarget does not pull the camera back until
// its own choice changes. The tween is returned for the caller to chain on.
std::shared_ptr<platform::Actuator> Overworld::panTo(double x, double y, double duration) {
    return platform::Tween::tween(camera, duration,
                                  {camera->tweenProperty("x", x), camera->tweenProperty("y", y)});
}

Bounds Overworld::getUnlockedBounds() {
    Bounds result(0, 0, 0, 0);
    for (const auto& level : levels) {
        if (!level || !level->get_unlocked()) continue;
        // Width 0 means no level has been found yet. The first one replaces the empty bounds,
        // since a union could stretch the result to the origin. With nothing unlocked, all four
        // values stay 0.
        if (result.width == 0)
            result = Bounds(level->offsetX, level->offsetY, level->tilesWide, level->tilesHigh);
        else
            result =
                result.unionWith(Bounds(level->offsetX, level->offsetY, level->tilesWide, level->tilesHigh));
    }
    return result;
}

// Zooms in on the point the menu opens from, taken from stage to local to tile coordinates with
// the camera's present matrix. Storing it as the target makes the next updateCameraTarget see a
// difference and ease back.
void Overworld::updateCameraTargetToMenu(Menu& target) {
    if (lookingAtExit) return;
    const std::optional<platform::Point> stagePoint = GardenSurroundings::menus().origin(target);
    if (!stagePoint) return;
    const platform::Point local = globalToLocal(*stagePoint);
    const platform::Point tile = camera->get_inverseMatrix().transformPoint(local);
    cameraTargetX = tile.x;
    cameraTargetY = tile.y;
    cameraTargetWidth = menuCameraWidth;
    cameraTargetHeight = menuCameraHeight;
    platform::Tween::tween(camera, 1,
                           {camera->tweenProperty("x", tile.x), camera->tweenProperty("y", tile.y),
                            camera->tweenProperty("width", menuCameraWidth),
                            camera->tweenProperty("height", menuCameraHeight)})
        ->ease(platform::ease::quadInOut);
}

// Without a stage the last known size is kept. The size is set before the safe area because the
// whole screen stands in when no safe area is given.
void Overworld::updateScreenInputs() {
    if (platform::Stage* s = stage()) {
        camera->screenWidth = s->stageWidth();
        camera->screenHeight = s->stageHeight();
    }
    camera->screenSafeArea = GardenSurroundings::screen().safeArea().value_or(
        platform::Rectangle(0, 0, camera->screenWidth, camera->screenHeight));
}

// The screen size has to come first, as clampWhitespace measures with it.
void Overworld::initCamera() {
    updateScreenInputs();
    updateCameraTarget(true);
}

void Overworld::updateCamera() {
    GardenSurroundings::bubble().setOffset(*this, bubbleOffset());
    // Outside the dream the overlay grows with the zoom: none up to 15, full 0.5 from 45. A view
    // 40 wide and 20 high counts as 30 and gives 0.25.
    const double overlayAlpha =
        dream ? 0.5 : std::clamp((std::max(0.75 * camera->width, camera->height) - 15) / 30, 0.0, 1.0) * 0.5;
    GardenSurroundings::screen().setOverlay(overlayAlpha);
    // Must precede get_matrix, so that the transform handed over matches this frame's screen size.
    updateScreenInputs();
    GardenSurroundings::screen().setGameTransform(camera->get_matrix());
}

double Overworld::bubbleOffset() {
    return camera->get_scale() * 16 / 48;
}

// Places the frame's bubble mark in tiles, at the view's position plus half a tile across, and
// only then applies the camera matrix to reach screen coordinates. A player without a view or
// frame throws.
platform::Point Overworld::bubblePoint() {
    const auto& view = player->view;
    if (!view || !view->frame) throw platform::Error("bubble frame is null");
    platform::Matrix m = view->frame->get("Bubble Position");
    m.translate(view->x + view->offsetX + 0.5, view->y + view->offsetY);
    m.concat(camera->get_matrix());
    return platform::Point{m.tx, m.ty};
}

void Overworld::updateBubblePosition() {
    GardenSurroundings::bubble().place(*this, bubblePoint());
}
