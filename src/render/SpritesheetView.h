// One drawable instance of a sprite sheet: the frame to draw, a cell plus a fractional offset, a
// tint and opacity, the entity type that orders it, the cells its picture covers, and the animator
// that plays the sheet's animations on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Bounds.h"
#include "platform/TweenProperty.h"

class AnimatorQueue;
class Spritesheet;
class SpritesheetAnimator;
class SpritesheetFrame;

class SpritesheetView {
  public:
    explicit SpritesheetView(std::shared_ptr<Spritesheet> sheet, std::int32_t type = 0);
    virtual ~SpritesheetView();
    SpritesheetView(const SpritesheetView&) = delete;
    SpritesheetView& operator=(const SpritesheetView&) = delete;

    // Shared by every view whose sheet has no size entry.
    static const std::shared_ptr<const Bounds> DEFAULT_BOUNDS;

    double alpha = 1.0;
    std::shared_ptr<SpritesheetAnimator> animator;
    std::optional<Bounds> bounds;
    // The entry of the asset-size table itself, shared, never changed.
    std::shared_ptr<const Bounds> boundsReference = DEFAULT_BOUNDS;
    std::shared_ptr<SpritesheetFrame> frame;
    std::shared_ptr<Spritesheet> spritesheet;
    std::int32_t type = 0;
    double red = 1.0;
    double green = 1.0;
    double blue = 1.0;
    int x = 0;
    int y = 0;
    int z = 0;
    bool render = true;
    bool visible = true;
    double offsetX = 0.0;
    double offsetY = 0.0;
    int zType = 0;
    int zY = 0;

    // The type match rule: -1 matches all; a mask with an index must equal the type; otherwise
    // any shared flag bit.
    virtual bool is(std::int32_t mask) const;
    // Whether the picture's cells (or, without bounds, the view's cell) meet the area.
    virtual bool intersects(const Bounds& area) const;

    virtual std::shared_ptr<AnimatorQueue> call(std::function<void()> callback);
    virtual std::shared_ptr<AnimatorQueue> idle(const std::string& name, std::optional<int> offset = {},
                                                std::optional<bool> fast = {});
    virtual std::shared_ptr<AnimatorQueue> play(const std::string& name, std::optional<int> offset = {},
                                                std::optional<bool> fast = {});
    virtual std::shared_ptr<AnimatorQueue> reverse(const std::string& name, std::optional<int> offset = {},
                                                   std::optional<bool> fast = {});
    virtual void still(const std::string& name, std::optional<int> frame = {});
    virtual void stop();
    virtual std::shared_ptr<AnimatorQueue> queue();
    // 0xRRGGBB into red, green and blue (0 to 1); alpha is left alone.
    virtual void color(std::uint32_t rgb);

    virtual std::int32_t set_type(std::int32_t value);
    virtual int set_x(int value);
    virtual int set_y(int value);

    // Tween properties by name: "alpha", "offsetX", "offsetY" (throws platform::Error for another).
    // The view must be the tween's target:
    //   platform::Tween::tween(view, 0.2, view->tweenProperties({{"offsetX", 0}, {"offsetY", 0}}));
    std::vector<platform::TweenProperty>
    tweenProperties(std::initializer_list<std::pair<std::string, double>> ends);

    // The draw-order offset of a type within its row.
    static int zTypeOf(std::int32_t type);
};
