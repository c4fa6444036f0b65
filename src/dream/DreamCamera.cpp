// The dream's camera and HUD: the camera frames the player and any stack of balls close by, eases
// after its target, and wraps the player round when the view leaves the dream's edge.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/MainFlags.h"
#include "dream/DreamSurroundings.h"
#include "dream/DreamWorld.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/GardenSurroundings.h"
#include "platform/Ease.h"
#include "platform/Tween.h"
#include "render/Frames.h"
#include "render/camera/Camera.h"
#include "storage/Progress.h"

namespace {

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

constexpr double FRAMING_WIDTH = 30;
constexpr double FRAMING_HEIGHT = 20;
// How much of the way from the things framed to the player the centre sits.
constexpr double PLAYER_SHARE = 0.25;
// The camera covers this share of the way to its target every sixtieth of a second.
constexpr double FOLLOW = 0.01;
// Tiles on every side of the player that stay on screen: where a step goes and a push lands.
constexpr double REACH = 2;

// Moves a centre the least that puts [low, high) inside the view [viewLow, viewHigh), or centres
// it there when it is wider than the view.
void fit(double& centre, double viewLow, double viewHigh, double low, double high) {
    if (high - low > viewHigh - viewLow)
        centre += (low + high - viewLow - viewHigh) / 2;
    else if (low < viewLow)
        centre -= viewLow - low;
    else if (high > viewHigh)
        centre += high - viewHigh;
}

} // namespace

void DreamWorld::updateCameraTarget(bool immediately) {
    if (ending || lookingAtExit || menu || !idleModeCurrent() || !player) return;
    const double oldW = cameraTargetWidth;
    const double oldH = cameraTargetHeight;
    cameraTargetX = player->x;
    cameraTargetY = player->y;
    cameraTargetWidth = FRAMING_WIDTH;
    cameraTargetHeight = FRAMING_HEIGHT;

    double baseW = 24, baseH = 17;
    if (MainFlags::touchscreen) {
        const double dpi = DreamSurroundings::screen().screenDPI();
        const double w = camera->screenWidth / dpi, h = camera->screenHeight / dpi;
        const double m = MainFlags::minTileSizeOnScreen;
        if (m > w / 24) baseW = std::max(18.0, w / m);
        if (m > h / 17) baseH = std::max(15.0, h / m);
    }

    Entities& grid = *fakeLevel->entities;
    const int32_t px = player->x, py = player->y;
    double sumX = 0, sumY = 0;
    int stacks = 0;
    for (int32_t dx = -5; dx <= 5; ++dx)
        for (int32_t dy = -4; dy <= 4; ++dy)
            if (grid.at(px + dx, py + dy, EntityType::large) &&
                grid.at(px + dx, py + dy, EntityType::medium)) {
                sumX += px + dx;
                sumY += py + dy;
                ++stacks;
            }
    if (stacks > 0) {
        const double meanX = sumX / stacks, meanY = sumY / stacks;
        cameraTargetWidth = MainFlags::touchscreen ? 14 : 12;
        cameraTargetHeight = MainFlags::touchscreen ? 12 : 10;
        cameraTargetX = meanX + PLAYER_SHARE * (px - meanX);
        cameraTargetY = meanY + PLAYER_SHARE * (py - meanY);
    } else if (MainFlags::touchscreen) {
        // On a touch screen things the player may act on draw the view in around them.
        double best = 10000;
        double nearX = 0, nearY = 0;
        int count = 0;
        const auto garden = DreamSurroundings::worlds().garden();
        const bool arch = !Progress::canDream() && garden && garden->allCompleted();
        for (int32_t dx = -5; dx <= 5; ++dx)
            for (int32_t dy = -5; dy <= 5; ++dy) {
                const int32_t x = px + dx, y = py + dy;
                bool counts =
                    arch && grid.at(x - 1, y, EntityType::topiary) && grid.at(x + 1, y, EntityType::topiary);
                counts = counts || grid.at(x, y, EntityType::statue);
                if (!counts)
                    if (auto ball = grid.at(x, y, EntityType::snowball))
                        counts = !(ball->type & EntityType::obstacle);
                if (!counts) continue;
                best = std::min(best, static_cast<double>(dx * dx + dy * dy));
                nearX += x;
                nearY += y;
                ++count;
            }
        if (best <= 24 && count >= 1) {
            const double l = std::max(0.0, (std::sqrt(best) - 2) / 3);
            cameraTargetWidth = baseW + l * (FRAMING_WIDTH - baseW);
            cameraTargetHeight = baseH + l * (FRAMING_HEIGHT - baseH);
            const double meanX = nearX / count, meanY = nearY / count;
            const double cx = meanX + PLAYER_SHARE * (px - meanX), cy = meanY + PLAYER_SHARE * (py - meanY);
            cameraTargetX = cx + l * (px - cx);
            cameraTargetY = cy + l * (py - cy);
        } else if (Progress::wholeDreamOpen() && py >= -8 && py <= 8) {
            cameraTargetY += (8 - std::abs(py)) * 0.5;
        }
    }
    cameraTargetX += 0.5;
    if (startsWith(player->get_animation(), "inspect")) {
        cameraTargetX = px + 0.5;
        cameraTargetY = py;
        cameraTargetWidth = 12;
        cameraTargetHeight = 8;
    }

    if (immediately) {
        camera->x = cameraTargetX;
        camera->y = cameraTargetY;
        camera->width = cameraTargetWidth;
        camera->height = cameraTargetHeight;
        platform::Tween::stop(camera);
        keepSurroundingsInView();
        return;
    }
    if (cameraTargetWidth != oldW || cameraTargetHeight != oldH)
        platform::Tween::tween(camera, 4,
                               {camera->tweenProperty("width", cameraTargetWidth),
                                camera->tweenProperty("height", cameraTargetHeight)})
            ->ease(platform::ease::quadInOut);
    for (int i = 0; i < Frames::framesAt60; ++i) {
        camera->x += (cameraTargetX - camera->x) * FOLLOW;
        camera->y += (cameraTargetY - camera->y) * FOLLOW;
    }
    // The slow easing and a close framing that leans towards a stack could leave the player at the
    // screen's edge, or past it.
    keepSurroundingsInView();

    // Walking far enough off one edge of the dream brings the player in from the other. A dream that
    // includes no level has no edges to wrap at.
    if (minWorldX > maxWorldX || minWorldY > maxWorldY) return;
    const Bounds across = camera->get_bounds();
    const int32_t shiftX = (maxWorldX + 2) - (minWorldX - 1) + across.width;
    if (across.get_right() < minWorldX - 1) {
        player->move(shiftX, 0);
        camera->x += shiftX;
        cameraTargetX += shiftX;
    } else if (across.x > maxWorldX + 2) {
        player->move(-shiftX, 0);
        camera->x -= shiftX;
        cameraTargetX -= shiftX;
    }
    const Bounds down = camera->get_bounds();
    const int32_t shiftY = (maxWorldY + 2) - (minWorldY - 1) + down.height;
    if (down.get_bottom() < minWorldY - 1) {
        player->move(0, shiftY);
        camera->y += shiftY;
        cameraTargetY += shiftY;
    } else if (down.y > maxWorldY + 2) {
        player->move(0, -shiftY);
        camera->y -= shiftY;
        cameraTargetY -= shiftY;
    }
}

void DreamWorld::keepSurroundingsInView() {
    const platform::Rectangle view =
        camera->toTileRectangle(platform::Rectangle(0, 0, camera->screenWidth, camera->screenHeight));
    fit(camera->x, view.left(), view.right(), player->x - REACH, player->x + 1 + REACH);
    fit(camera->y, view.top(), view.bottom(), player->y - REACH, player->y + 1 + REACH);
}

void DreamWorld::updateHUD() {
    Overworld::updateHUD();
    if (!MainFlags::touchscreen) return;
    const std::string animation = player ? player->get_animation() : "";
    if (startsWith(animation, "sit") || startsWith(animation, "snooz") || menu) {
        GardenSurroundings::hud().hide(0.5);
    } else if (Progress::shouldDisplayHUD()) {
        GardenSurroundings::hud().show(0.5);
    }
}
