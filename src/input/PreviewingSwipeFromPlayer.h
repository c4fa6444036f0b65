// The mode current while a finger that went down on the player is held: a short swipe on the
// player's tile chooses a step; leaving the tile hands the finger to the walk preview.
#pragma once

#include <cstdint>
#include <optional>

#include "input/TouchInputMode.h"

namespace input {

class PreviewingSwipeFromPlayer : public TouchInputMode {
  public:
    explicit PreviewingSwipeFromPlayer(Overworld& overworld) : TouchInputMode(overworld) {}

    // Screen pixels per inch; the swipe thresholds are fractions of an inch.
    static inline double screenDPI = 96;

    std::optional<Direction> direction;
    double previousTouchX = 0;
    double previousTouchY = 0;
    int32_t previousTileX = 0;
    int32_t previousTileY = 0;
    bool swiped = false;

    void activate() override;
    void deactivate() override;
    virtual void update();
    virtual void onTouchMove(platform::Event& event);
    virtual void onTouchEnd(platform::Event& event);

    // The direction a unit swipe vector chooses (scores above 0.25, the earlier of a tie), or none.
    static std::optional<Direction> best(double vx, double vy);

  private:
    std::pair<int32_t, int32_t> fingerTile() const;
};

} // namespace input
