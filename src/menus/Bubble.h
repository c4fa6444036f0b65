// The widget of every thought and menu option: a large bubble holding a text or a small image, and
// a trail of a medium and a small bubble leading to an anchor at the widget's origin. It swells
// open and shrinks closed, bobs gently while shown, and can turn itself round its anchor to stay
// on screen and clear of snowmen and other things it must not cover.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hud/HUDServices.h"
#include "menus/BubbleFont.h"
#include "menus/BubbleState.h"
#include "platform/Actuator.h"
#include "platform/Event.h"
#include "platform/Sprite.h"
#include "platform/TextField.h"
#include "platform/TextFormat.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "render/DisplayListSpritesheetView.h"

namespace camera {
class Camera;
}
class BubbleSurroundings;

class Bubble : public platform::Sprite {
  public:
    using Callback = std::function<void()>;

    // Design size of the screen; a bubble scales itself to 0.8 of the screen's share of it.
    static constexpr double DESIGN_WIDTH = 756;
    static constexpr double DESIGN_HEIGHT = 504;
    // Content widths the large bubble's art comes in, tried in this order.
    static constexpr double WIDTHS[3] = {110, 150, 180};

    // Without a font, the one the string table names for bubbles. Must run on the main thread;
    // throws "Spritesheet does not exist: " + name for a missing bubble sheet. Hold it in a
    // shared_ptr: its tweens name it.
    explicit Bubble(std::optional<BubbleFont> font = std::nullopt);
    ~Bubble() override;

    BubbleFont font;
    platform::TextFormat format;
    std::shared_ptr<platform::TextField> label;
    int lineCount = 0;
    std::shared_ptr<platform::Sprite> container;
    std::shared_ptr<DisplayListSpritesheetView> large;
    std::shared_ptr<DisplayListSpritesheetView> medium;
    std::shared_ptr<DisplayListSpritesheetView> small;
    double imageScale = 1;
    double openedAt = 0;
    std::shared_ptr<platform::Actuator> closingTimer;
    std::shared_ptr<platform::Actuator> radiusTween;
    bool oriented = false;
    double targetAngle = 0;
    double angleOffset = 0;
    // Tile rectangles the placement search keeps clear of.
    std::vector<platform::Rectangle> autoAvoid;
    bool autoOrient = false;
    double offset = 0;
    platform::Point orientation;
    double padding = 0;
    double radius = 0;
    double scale = 1;
    double xMultiplier = 1.1;
    double yMultiplier = 1.5;
    bool focused = false;
    bool selected = false;
    BubbleState state = BubbleState::Closed;
    std::shared_ptr<platform::DisplayObject> image;
    std::optional<std::string> text;

    // Run once per change of state; empty until a user sets them.
    Callback onOpening;
    Callback onOpen;
    Callback onClosing;
    Callback onClosed;

    virtual void onAddedToStage(platform::Event& event);
    virtual void onRemovedFromStage(platform::Event& event);
    virtual void onResize(platform::Event* event = nullptr);
    virtual void onEnterFrame(platform::Event& event);

    // One step of the search for a free angle and of the easing towards it.
    virtual void orient();
    // Signed turn from targetAngle to the nearest valid angle: 0 when it is valid, + clockwise,
    // - anticlockwise, +infinity when there is none. Leaves targetAngle as it found it.
    virtual double getAngleDifferenceRequired(const std::vector<platform::Rectangle>* obstacles);
    virtual double refineAngleDifferenceRequired(const std::vector<platform::Rectangle>* obstacles,
                                                 double start, double difference, double direction,
                                                 double step);
    // Stage bounds of the large bubble fully open, without its bob, at targetAngle (moves `large`
    // there until the next draw).
    virtual platform::Rectangle getOrientingRectangle();
    virtual bool isIntersecting(const platform::Rectangle& rect,
                                const std::vector<platform::Rectangle>* obstacles);
    virtual bool isValidPlacement(const platform::Rectangle& rect,
                                  const std::vector<platform::Rectangle>* obstacles);

    virtual void draw();
    virtual void drawTint();
    // Places the label in the large bubble.
    virtual void layout();

    // Called from another thread, open, close, show, hide, set_text and set_image make their change
    // on the main thread at the start of the next frame.
    virtual void call(Callback callback = nullptr);
    virtual void open(Callback callback = nullptr);
    virtual void __open(Callback callback = nullptr);
    virtual void close(bool immediately = false, Callback callback = nullptr);
    virtual void __close(Callback callback = nullptr);
    virtual void show(Callback callback = nullptr);
    virtual void hide(Callback callback = nullptr);
    // Turns towards a direction; with a duration, the long way round when the hint's sign asks.
    virtual void rotateTo(platform::Point& target, double hint = 0, double duration = 0);

    virtual double get_angle() const;
    virtual double set_angle(double value);
    virtual bool set_focused(bool value);
    virtual bool set_selected(bool value);
    virtual BubbleState set_state(BubbleState value);
    virtual std::shared_ptr<platform::DisplayObject>
    set_image(std::shared_ptr<platform::DisplayObject> value);
    virtual std::optional<std::string> set_text(std::optional<std::string> value);
    virtual std::shared_ptr<platform::Actuator> set_closingTimer(std::shared_ptr<platform::Actuator> value);
    virtual std::shared_ptr<platform::Actuator> set_radiusTween(std::shared_ptr<platform::Actuator> value);

    // The game around the bubbles that turn by themselves, connected once at start-up.
    static void useSurroundings(BubbleSurroundings& surroundings);
    static bool connected();
    // The connected surroundings; throws platform::Error while nothing is connected.
    static BubbleSurroundings& surroundings();
    // Forgets the connected surroundings (tests).
    static void disconnect();

    // The sheet frame the large bubble shows ("<=110", "<=150" or "<=180").
    const std::string& largeFrame() const { return largeFrame_; }

  private:
    // Off the main thread: hands `change` to the main thread (run while this bubble lives) and
    // answers true, so the caller stops.
    template <class Change> bool deferred(Change change) {
        std::weak_ptr<platform::DisplayObject> weak = self();
        return HUDServices::deferredToMainThread([weak, change] {
            if (weak.lock()) change();
        });
    }
    void showLargeFrame(double width);
    platform::TweenProperty radiusProperty(double end);
    void tintView(const std::shared_ptr<DisplayListSpritesheetView>& view, double r, double g, double b,
                  double duration);
    platform::Rectangle tileToStage(const platform::Rectangle& tiles, camera::Camera& camera) const;

    std::string largeFrame_;
    platform::ListenerToken addedToken_;
    platform::ListenerToken removedToken_;
    platform::ListenerToken frameToken_;
    platform::ListenerToken resizeToken_;
    std::weak_ptr<platform::DisplayObject> listenedStage_;
};
