// A palette button for the mouse: its owner draws it and listens for its clicks; the button only
// shows whether it is pressed or pointed at, by a tint towards the background and its opacity.
#pragma once

#include <vector>

#include "hud/HUDElement.h"
#include "platform/EventDispatcher.h"

class MouseButton : public HUDElement {
  public:
    MouseButton();
    ~MouseButton() override;

    bool set_enabled(bool value) override;
    virtual void onAddedToStage(platform::Event& event);
    virtual void onRemovedFromStage(platform::Event& event);
    virtual void onMouseDown(platform::Event& event);
    virtual void onMouseUp(platform::Event& event);
    virtual void onMouseOver(platform::Event& event);
    virtual void onMouseOut(platform::Event& event);
    // Brings tint and opacity in line with the flags over `duration` seconds (0: at once).
    virtual void draw(double duration);

  private:
    void stopListening();

    platform::ListenerToken addedToken_;
    std::vector<platform::ListenerToken> ownTokens_;
    platform::ListenerToken stageUpToken_;
    platform::Stage* listenedStage_ = nullptr;
};
