// The mode current while a finger holds a snowball: it previews which way the ball goes and how many
// times, drawn with pooled path sprites in the world, and queues those pushes when the finger lifts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/TouchInputMode.h"
#include "model/ObjectPool.h"
#include "platform/geom/Point.h"

class Entity;

namespace input {

enum class PreviewingPushMode { AnyDirection, SingleDirection };

// What stands on one tile as far as the preview cares; the two- and three-word values are stacks.
enum class SnowballPathState {
    Small,
    Medium,
    Large,
    SmallOnMedium,
    SmallOnLarge,
    MediumOnLarge,
    SmallOnMediumOnLarge,
    Empty
};

// One previewed push: where its picture goes, the transition's animation, and the moved ball after.
struct PushStep {
    int32_t x = 0;
    int32_t y = 0;
    std::string animation;
    SnowballPathState state = SnowballPathState::Empty;

    bool operator==(const PushStep& o) const {
        return x == o.x && y == o.y && animation == o.animation && state == o.state;
    }
};

class PreviewingPush : public TouchInputMode {
  public:
    explicit PreviewingPush(Overworld& overworld);
    // A fade still running calls back into this mode: it ends here, without its handler.
    ~PreviewingPush() override;

    // Screen pixels per inch; swipe thresholds and the small-tile magnification are in inches.
    static inline double screenDPI = 96;
    // A multi-push gesture younger than this (seconds) pushes once: a flick is not a long drag.
    static constexpr double quickSwipeSeconds = 0.18;

    std::vector<std::shared_ptr<Entity>> activePaths;
    int32_t length = 0;
    bool moved = false;
    std::vector<PushStep> path;
    ObjectPool<Entity> paths;
    int32_t previousTileX = 0;
    int32_t previousTileY = 0;
    double previousTouchX = 0;
    double previousTouchY = 0;
    std::optional<Route> route;
    int32_t startX = 0;
    int32_t startY = 0;
    double startTouchX = 0;
    double startTouchY = 0;
    SnowballPathState state = SnowballPathState::Empty;
    bool swiped = false;
    double startTime = 0;
    bool suspiciouslyQuickSwipe = false;
    std::string animation;
    double alpha = 0.5;
    uint32_t color = 0xFFFFFF;
    std::optional<Direction> direction;
    PreviewingPushMode mode = PreviewingPushMode::AnyDirection;

    void activate() override;
    void deactivate() override;
    virtual void onTouchMove(platform::Event& event);
    virtual platform::Point getTile();
    virtual void update(int32_t x, int32_t y);
    virtual void updateAnyDirection(int32_t x, int32_t y);
    virtual std::optional<Direction> getDirection(int32_t dx, int32_t dy);
    virtual Direction getDirection2();
    virtual void updateSingleDirection(int32_t x, int32_t y);
    virtual void onTouchEnd(platform::Event& event);
    virtual void clear();
    virtual void draw();
    virtual bool drawFadedPreview(Direction d);
    virtual void fade(double delay = 0);
    virtual std::optional<PushStep> previewPush(SnowballPathState from, int32_t x, int32_t y, Direction d,
                                                bool ignoreObstacles = false);
    virtual std::shared_ptr<Entity> createPathPreview(const std::optional<PushStep>& step);
    virtual std::shared_ptr<Entity> createLine(const std::optional<PushStep>& step);
    virtual std::shared_ptr<Entity> createArrow(const std::optional<PushStep>& step);
    virtual std::shared_ptr<Entity> createSnowball(const std::optional<PushStep>& step);
    // A path piece in the preview's alpha and colour, showing the step's picture of the given kind.
    std::shared_ptr<Entity> createTintedPiece(const std::optional<PushStep>& step, const std::string& kind);
    virtual SnowballPathState getState(int32_t x, int32_t y);
    virtual std::vector<PushStep> getValidPath(int32_t x, int32_t y, Direction d, int32_t count);
    static platform::Point getSwipeVector(Direction d, SnowballPathState from, SnowballPathState to);
    static platform::Point getLeftSwipeVector(SnowballPathState from, SnowballPathState to);
    static platform::Point getRightSwipeVector(SnowballPathState from, SnowballPathState to);

    // The direction from the player to the ball when the player stands on a neighbouring tile.
    std::optional<Direction> adjacentPushDirection() const;
    // The tile the player stands on to push the ball towards d.
    std::pair<int32_t, int32_t> pushingTile(Direction d) const;
    static bool isStack(SnowballPathState s);
};

} // namespace input
