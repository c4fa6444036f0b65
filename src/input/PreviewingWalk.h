// The mode current while a finger chooses where the player walks: the route to the finger's tile is
// drawn as a trail of arrow pieces, and lifting the finger queues its steps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/TouchInputMode.h"
#include "platform/geom/Point.h"

class Entity;

namespace input {

class PreviewingWalk : public TouchInputMode {
  public:
    explicit PreviewingWalk(Overworld& overworld) : TouchInputMode(overworld) {}
    // A fade still running calls back into this mode: it ends here, without its handler.
    ~PreviewingWalk() override;

    double alpha = 1.0;
    uint32_t color = 0xFFFFFF;
    std::vector<std::shared_ptr<Entity>> activePaths;
    std::vector<std::shared_ptr<Entity>> pool;
    std::optional<Route> route;
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t toX = 0;
    int32_t toY = 0;
    bool moved = false;

    void activate() override;
    void deactivate() override;
    virtual platform::Point getTile(bool atStart = false);
    virtual std::shared_ptr<Entity> getExitOnScreen();
    virtual void onTouchMove(platform::Event& event);
    static std::optional<Direction> getDirection(int32_t dx, int32_t dy);
    virtual void onTouchEnd(platform::Event& event);
    virtual void clear();
    // Replaces the trail by the pieces of the route; endDirection is the way the player will face
    // on the last tile.
    virtual void draw(const std::optional<Route>& route,
                      std::optional<Direction> endDirection = std::nullopt);
    // The trail fades over half a second after `delay`, then goes.
    virtual void fade(double delay = 0);
    virtual void createArrow(int32_t x, int32_t y, const std::string& animation);

    // Gives the finger to the push preview when it reaches a loose ball in line with a standable
    // pushing tile; false when it does not.
    virtual bool handOverToPush(int32_t x, int32_t y, std::optional<Direction> d);
    // The hand-over itself, shared with the swipe from the player.
    static void handFingerToPush(Overworld& world, const std::shared_ptr<TouchPoint>& touch, int32_t x,
                                 int32_t y, Direction d);

    // The pieces `draw` would lay, as (x, y, animation), without placing them.
    std::vector<std::tuple<int32_t, int32_t, std::string>> pieces(const std::optional<Route>& route,
                                                                  std::optional<Direction> endDirection);
};

} // namespace input
