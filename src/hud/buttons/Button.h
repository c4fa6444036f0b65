// The on-screen touch control: a frame with an icon over it, pressed while a touch holds it,
// released with a short animation, tinted by state (a pulse when highlighted), faded in and out.
// A tap reaches listeners as the stage's ordinary "click" on the button.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "hud/HUDElement.h"
#include "hud/buttons/ButtonVisibilityState.h"
#include "platform/EventDispatcher.h"
#include "platform/Shape.h"
#include "platform/TweenProperty.h"

class DisplayListSpritesheetView;
class Spritesheet;

class Button : public HUDElement {
  public:
    // Throws "Spritesheet does not exist: Button" when the frame sheet is not loaded.
    Button(std::shared_ptr<Spritesheet> iconSheet, std::shared_ptr<platform::DisplayObject> prompt);
    ~Button() override;

    std::shared_ptr<platform::Sprite> container;
    std::shared_ptr<DisplayListSpritesheetView> button;
    std::shared_ptr<platform::Shape> hit;
    std::shared_ptr<DisplayListSpritesheetView> icon;
    std::shared_ptr<platform::DisplayObject> prompt;
    ButtonVisibilityState state = ButtonVisibilityState::Shown;

    void hide(std::optional<double> duration = std::nullopt) override;
    void show(std::optional<double> duration = std::nullopt) override;
    bool set_enabled(bool value) override;
    bool set_highlighted(bool value) override;
    // The common body of hide and show: alpha towards `alpha` and the final visibility.
    virtual void setProperties(std::optional<double> duration, double alpha, bool visible,
                               ButtonVisibilityState transit, ButtonVisibilityState target);
    virtual void onAddedToStage(platform::Event& event);
    virtual void onRemovedFromStage(platform::Event& event);
    virtual void onTouchBegin(platform::Event& event);
    virtual void onTouchOver(platform::Event& event);
    virtual void onTouchOut(platform::Event& event);
    virtual void onTouchEnd(platform::Event& event);
    virtual void drawAnimations(bool animate);
    virtual void drawTint(bool animate);
    virtual std::shared_ptr<platform::DisplayObject>
    set_prompt(std::shared_ptr<platform::DisplayObject> value);

  private:
    void hold(const char* name);
    void stopListening();
    void listenForStage();

    platform::ListenerToken addedToken_;
    std::vector<platform::ListenerToken> ownTokens_;
    platform::ListenerToken stageEndToken_;
    platform::Stage* listenedStage_ = nullptr;
};
