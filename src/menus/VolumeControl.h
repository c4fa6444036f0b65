// An option showing a label and a slider for one audio library's volume: left and right while the
// menu has focused it (desktop), or a drag (touch screens). Every change goes into the settings file.
#pragma once

#include <memory>
#include <string>

#include "audio/AudioLibrary.h"
#include "menus/Bubble.h"
#include "platform/KeyboardEvent.h"
#include "platform/MouseEvent.h"
#include "platform/Shape.h"

class VolumeControl : public Bubble {
  public:
    VolumeControl(audio::AudioLibrary& library, const std::string& label);
    ~VolumeControl() override;

    audio::AudioLibrary* audio = nullptr;
    std::shared_ptr<platform::Shape> control;
    double lastX = 0;

    void onAddedToStage(platform::Event& event) override;
    void onRemovedFromStage(platform::Event& event) override;
    void layout() override;
    virtual void onMouseDown(platform::MouseEvent& event);
    virtual void onMouseMove(platform::MouseEvent& event);
    virtual void onMouseUp(platform::MouseEvent& event);
    virtual void onKeyDown(platform::KeyboardEvent& event);
    virtual void changeVolumeBy(double delta, bool save = false);
    virtual void drawControl();

  private:
    void stopDrag();

    std::weak_ptr<platform::EventDispatcher> stage_;
    platform::ListenerToken mouseDownToken_;
    platform::ListenerToken moveToken_;
    platform::ListenerToken upToken_;
    platform::ListenerToken keyToken_;
    bool dragging_ = false;
};
