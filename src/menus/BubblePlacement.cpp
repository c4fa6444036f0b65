// The search for an angle at which the large bubble stays inside the safe area and clear of
// snowmen, named tile areas and (on touch screens) the HUD's controls, and the easing towards it.
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "base/MainFlags.h"
#include "hud/HUD.h"
#include "hud/HUDServices.h"
#include "menus/Bubble.h"
#include "menus/BubbleSurroundings.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "render/camera/Camera.h"

namespace {
// Finds a free angle by trying angles and easing the bubble towards the one found, a step per
// frame. orient() gathers the obstacles and asks getAngleDifferenceRequired() for the turn, first
// with all of them and then with fewer. The search uses targetAngle as its trial value and
// measures by moving the large bubble itself, so draw() has to run afterwards to put it back.
// Infinity stands for no free angle.
constexpr double none = std::numeric_limits<double>::infinity();
}

platform::Rectangle Bubble::tileToStage(const platform::Rectangle& tiles, camera::Camera& camera) const {
    // Two opposite corners describe the rectangle only as long as the camera matrix scales and
    // moves without turning.
    const platform::Matrix& m = camera.get_matrix();
    const platform::Point a = m.transformPoint({tiles.left(), tiles.top()});
    const platform::Point b = m.transformPoint({tiles.right(), tiles.bottom()});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

platform::Rectangle Bubble::getOrientingRectangle() {
    platform::Point p{std::cos(targetAngle), std::sin(targetAngle)};
    if (angleOffset != 0) {
        const double c = std::cos(angleOffset), s = std::sin(angleOffset);
        p = {p.x * c - p.y * s, p.x * s + p.y * c};
    }
    // Repeats the geometry of draw() with the radius at 1 and no bob, so the search judges the
    // final size while the bubble is still swelling. A change to the layout in one has to be made
    // in the other.
    p.normalize(84);
    platform::Point q = p;
    p.y *= 1.25;
    q.normalize(offset / scaleX());
    q.x *= xMultiplier;
    q.y *= yMultiplier;
    platform::Point r = p;
    r.normalize(r.length() + (scale * imageScale - 1) * 72);
    large->setX(q.x + 1.5 * r.x);
    large->setY((std::floor((q.y + r.y) * scaleY() + 0.5) - std::fmod(y(), 1.0)) / scaleY());
    large->setScaleX(scale * imageScale);
    large->setScaleY(scale * imageScale);
    return large->getBounds(nullptr);
}

bool Bubble::isIntersecting(const platform::Rectangle& rect,
                            const std::vector<platform::Rectangle>* obstacles) {
    if (obstacles == nullptr) return false;
    for (const auto& o : *obstacles)
        if (o.intersects(rect)) return true;
    return false;
}

bool Bubble::isValidPlacement(const platform::Rectangle& rect,
                              const std::vector<platform::Rectangle>* obstacles) {
    const platform::Stage* s = stage();
    if (s == nullptr) return false;
    const platform::Rectangle area = HUDServices::safeAreaOf(*s);
    // The margin grows with the bubble: at a scale of 0.8 it is 12.8. Lying exactly on the margin
    // still counts as inside.
    const double m = 16 * scaleY();
    if (rect.x < area.left() + m) return false;
    if (rect.x + rect.width > area.right() - m) return false;
    if (rect.y < area.top() + m) return false;
    if (rect.y + rect.height > area.bottom() - m) return false;
    return !isIntersecting(rect, obstacles);
}

double Bubble::refineAngleDifferenceRequired(const std::vector<platform::Rectangle>* obstacles, double start,
                                             double difference, double direction, double step) {
    auto valid = [&] {
        targetAngle = start + difference * direction;
        return isValidPlacement(getOrientingRectangle(), obstacles);
    };
    targetAngle = start + difference * direction;
    // Walks back towards the start while the angle stays valid, to get near the edge of the free
    // range.
    while (difference > step) {
        if (!valid()) break;
        difference -= step;
        targetAngle = start + difference * direction;
    }
    // Then walks out again in half steps until valid. It gives up at half a circle, since the
    // search in the other direction covers the rest.
    step *= 0.5;
    while (!valid()) {
        difference += step;
        if (difference >= std::numbers::pi) return none;
    }
    return difference;
}

double Bubble::getAngleDifferenceRequired(const std::vector<platform::Rectangle>* obstacles) {
    const double start = targetAngle;
    if (isValidPlacement(getOrientingRectangle(), obstacles)) return 0;
    double cw = 0, ccw = 0, step = 1;
    // Each pass has a quarter of the last step. If the free range begins 1.2 from the start, the
    // first pass finds 1.5, the second 1.25 and the third 1.21875; the fifth moves in half steps
    // of about 0.002.
    for (int pass = 0; pass < 5; ++pass) {
        if (std::isinf(cw) && std::isinf(ccw)) break;
        double cw2 = std::isinf(cw) ? cw : refineAngleDifferenceRequired(obstacles, start, cw, 1, step);
        double ccw2 = std::isinf(ccw) ? ccw : refineAngleDifferenceRequired(obstacles, start, ccw, -1, step);
        // From here on only the shorter way round is refined (both when they are equal).
        if (!std::isinf(cw) && cw2 > ccw2)
            cw2 = none;
        else if (!std::isinf(ccw) && ccw2 > cw2)
            ccw2 = none;
        step *= 0.25;
        cw = cw2;
        ccw = ccw2;
    }
    // The trials moved targetAngle; restoring it lets orient() repeat the search from the same
    // angle with fewer obstacles.
    targetAngle = start;
    return cw <= ccw ? cw : -ccw;
}

void Bubble::orient() {
    std::vector<platform::Rectangle> all, fewer;
    BubbleSurroundings& around = surroundings();
    const BubbleSurroundings::World world = around.world();
    if (world.camera != nullptr) {
        if (world.level != nullptr) {
            // Snowmen on screen: their tile and the one above, where the head is drawn.
            const Bounds tiles = world.camera->get_bounds();
            for (int32_t x = tiles.x; x < tiles.x + tiles.width; ++x)
                for (int32_t y = tiles.y; y < tiles.y + tiles.height; ++y)
                    if (world.level->at(x, y, EntityType::dizedur)) {
                        const platform::Rectangle r =
                            tileToStage({double(x), double(y - 1), 1, 2}, *world.camera);
                        all.push_back(r);
                        fewer.push_back(r);
                    }
        }
        for (const auto& tiles : autoAvoid) {
            const platform::Rectangle r = tileToStage(tiles, *world.camera);
            all.push_back(r);
            fewer.push_back(r);
        }
    }
    // The controls go only into the full list, so they are the first thing the bubble may cover
    // when space runs out.
    if (MainFlags::touchscreen) {
        if (HUD* hud = around.hud())
            for (const auto& control : {hud->menu, hud->undo, hud->reset})
                if (control && control->visible()) all.push_back(control->getBounds(nullptr));
    }

    double d = getAngleDifferenceRequired(&all);
    if (std::isinf(d)) d = getAngleDifferenceRequired(&fewer);
    // The last attempt asks only for the safe area. If that fails too, the target stays as it was.
    if (std::isinf(d)) d = getAngleDifferenceRequired(nullptr);
    if (!std::isinf(d) && d != 0) targetAngle += d;

    const double angle = get_angle();
    if (angle != targetAngle) {
        // Snaps when close, as steps of a fifth alone would only approach the target.
        if (std::abs(targetAngle - angle) < 0.0001)
            set_angle(targetAngle);
        else
            set_angle(angle + std::fmod(targetAngle - angle, std::numbers::pi) * 0.2);
    }
}
