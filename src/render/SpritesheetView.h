// One drawable instance of a sprite sheet: the frame to draw, a cell plus a fractional offset, a
// tint and opacity, the entity type that orders it, the cells its picture covers, and the animator
// that plays the sheet's animations on it. A write that changes a property deciding its pixels (its
// look) stamps the view, so renderers find what changed without fingerprinting every view.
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

class SpritesheetView;

// A property of a view's look: reads as its value; a write that changes the value stamps the view
// (SpritesheetView::noteLookChange).
template <class T> class LookProperty {
  public:
    LookProperty(SpritesheetView* owner, T value) : value_(std::move(value)), owner_(owner) {}
    LookProperty(const LookProperty&) = delete;
    LookProperty& operator=(const LookProperty& other) { return *this = other.value_; }
    LookProperty& operator=(T value) {
        if (!(value_ == value)) {
            value_ = std::move(value);
            noteChange();
        }
        return *this;
    }
    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    template <class U> bool operator==(const U& other) const requires requires(const T& t, const U& u) {
        t == u;
    }
    { return value_ == other; }

    template <class U> LookProperty& operator+=(const U& d) { return *this = static_cast<T>(value_ + d); }
    template <class U> LookProperty& operator-=(const U& d) { return *this = static_cast<T>(value_ - d); }

    // For a pointer-like value (the frame).
    decltype(auto) operator->() const requires requires(const T& t) { t.operator->(); }
    { return value_.operator->(); }
    decltype(auto) operator*() const requires requires(const T& t) { *t; }
    { return *value_; }
    explicit operator bool() const requires requires(const T& t) { t.operator->(); }
    { return static_cast<bool>(value_); }

  private:
    void noteChange();
    T value_;
    SpritesheetView* owner_;
};

class SpritesheetView {
  public:
    // A clock of look changes, main thread only: every change of any view's look moves it on, and
    // the view keeps the time of its last change. A reader that remembers the clock knows every
    // view stamped later changed since.
    static std::uint64_t& lookClock() {
        static std::uint64_t clock = 0;
        return clock;
    }
    std::uint64_t lookChanged() const { return lookChanged_; }
    void noteLookChange() { lookChanged_ = ++lookClock(); }

    explicit SpritesheetView(std::shared_ptr<Spritesheet> sheet, std::int32_t type = 0);
    virtual ~SpritesheetView();
    SpritesheetView(const SpritesheetView&) = delete;
    SpritesheetView& operator=(const SpritesheetView&) = delete;

    // Shared by every view whose sheet has no size entry.
    static const std::shared_ptr<const Bounds> DEFAULT_BOUNDS;

    LookProperty<double> alpha{this, 1.0};
    std::shared_ptr<SpritesheetAnimator> animator;
    std::optional<Bounds> bounds;
    // The entry of the asset-size table itself, shared, never changed.
    std::shared_ptr<const Bounds> boundsReference = DEFAULT_BOUNDS;
    LookProperty<std::shared_ptr<SpritesheetFrame>> frame{this, nullptr};
    std::shared_ptr<Spritesheet> spritesheet;
    std::int32_t type = 0;
    LookProperty<double> red{this, 1.0};
    LookProperty<double> green{this, 1.0};
    LookProperty<double> blue{this, 1.0};
    LookProperty<int> x{this, 0};
    LookProperty<int> y{this, 0};
    // 64 bits: 100 times a row far from the garden's first (a layout may place rooms hundreds of
    // millions of rows out) still orders rows instead of wrapping.
    std::int64_t z = 0;
    LookProperty<bool> render{this, true};
    bool visible = true;
    LookProperty<double> offsetX{this, 0.0};
    LookProperty<double> offsetY{this, 0.0};
    int zType = 0;
    std::int64_t zY = 0;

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

  private:
    // Stamped when made: a new view may take the place of one gone at the same address.
    std::uint64_t lookChanged_ = ++lookClock();
};

template <class T> void LookProperty<T>::noteChange() {
    owner_->noteLookChange();
}
