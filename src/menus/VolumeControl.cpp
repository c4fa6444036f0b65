// The volume slider: its drawing, its keys and drag, and the settings it writes.
#include "menus/VolumeControl.h"
#include "base/MainFlags.h"

#include <cmath>

#include "audio/Audio.h"
#include "menus/Menu.h"
#include "platform/Graphics.h"
#include "platform/Stage.h"
#include "storage/Config.h"

// Shows one audio library's volume as a knob on a line and lets keys or a drag change it. Joining
// the stage attaches the listeners the device calls for, and both routes end in changeVolumeBy(),
// which sets the library's volume, redraws the knob and copies the volumes into Config. A key step
// is saved at once, a drag when it ends. The library is held by plain pointer and must outlive the
// control.
VolumeControl::VolumeControl(audio::AudioLibrary& library, const std::string& label) : Bubble(std::nullopt) {
    audio = &library;
    control = std::make_shared<platform::Shape>();
    set_text(label);
    container->addChild(control);
    drawControl();
}

// Covers destruction while still on the stage or in mid-drag: the stage's listeners capture this
// and must go first.
VolumeControl::~VolumeControl() {
    if (auto s = stage_.lock()) {
        s->removeEventListener(moveToken_);
        s->removeEventListener(upToken_);
        s->removeEventListener(keyToken_);
    }
}

void VolumeControl::onAddedToStage(platform::Event& event) {
    Bubble::onAddedToStage(event);
    platform::Stage* s = stage();
    if (s == nullptr) return;
    stage_ = s->self();
    // The two conditions are independent, so a desktop with a touchscreen gets both drag and keys.
    if (MainFlags::touchscreen)
        mouseDownToken_ = on<platform::MouseEvent>(platform::MouseEvent::MOUSE_DOWN,
                                                   [this](platform::MouseEvent& e) { onMouseDown(e); });
    if (!MainFlags::mobile)
        keyToken_ = s->on<platform::KeyboardEvent>(platform::KeyboardEvent::KEY_DOWN,
                                                   [this](platform::KeyboardEvent& e) { onKeyDown(e); });
}

void VolumeControl::onRemovedFromStage(platform::Event& event) {
    Bubble::onRemovedFromStage(event);
    removeEventListener(mouseDownToken_);
    mouseDownToken_ = {};
    if (dragging_) {
        // A drag cut short by the menu going away still keeps the volume it reached.
        stopDrag();
        Config::save();
    }
    if (auto s = stage_.lock()) s->removeEventListener(keyToken_);
    keyToken_ = {};
}

// Clearing the flag keeps a later removal from the stage from saving a drag that has already
// ended.
void VolumeControl::stopDrag() {
    dragging_ = false;
    if (auto s = stage_.lock()) {
        s->removeEventListener(moveToken_);
        s->removeEventListener(upToken_);
    }
    moveToken_ = upToken_ = {};
}

void VolumeControl::onMouseDown(platform::MouseEvent& event) {
    auto s = stage_.lock();
    if (!s) return;
    lastX = event.stageX;
    dragging_ = true;
    // Move and release are heard on the stage, so the drag goes on when the pointer leaves the
    // bubble.
    moveToken_ = s->on<platform::MouseEvent>(platform::MouseEvent::MOUSE_MOVE,
                                             [this](platform::MouseEvent& e) { onMouseMove(e); });
    upToken_ = s->on<platform::MouseEvent>(platform::MouseEvent::MOUSE_UP,
                                           [this](platform::MouseEvent& e) { onMouseUp(e); });
}

// At scale 1, 240 stage units cover the full range, so moving 24 changes the volume by 0.1. The
// knob's own track is 80 wide, so it travels a third as far as the pointer. The scale test avoids
// dividing by zero, and lastX is updated regardless so that no jump builds up.
void VolumeControl::onMouseMove(platform::MouseEvent& event) {
    if (scaleX() != 0) changeVolumeBy((event.stageX - lastX) / (scaleX() * 80 * 3));
    lastX = event.stageX;
}

void VolumeControl::onMouseUp(platform::MouseEvent&) {
    stopDrag();
    // Moves change the volume without saving, so the file is written once per drag, before the
    // test sound plays.
    Config::save();
    Menu::playSound("volume_test");
}

void VolumeControl::onKeyDown(platform::KeyboardEvent& event) {
    // The listener sits on the stage, so each slider there hears every key; only the focused one
    // may react.
    if (!focused) return;
    if (event.keyCode == 37 || event.keyCode == 65)
        changeVolumeBy(-0.1, true);
    else if (event.keyCode == 39 || event.keyCode == 68)
        changeVolumeBy(0.1, true);
}

void VolumeControl::changeVolumeBy(double delta, bool save) {
    // Steps of a tenth add up to binary fractions (0.1 + 0.1 + 0.1 is 0.30000000000000004); kept to a
    // millionth, the settings file holds the volume the player chose, and no ear hears the difference.
    audio->set_volume(std::round((audio->get_volume() + delta) * 1e6) / 1e6);
    drawControl();
    // Both volumes are copied whichever library changed, as the control does not know which
    // setting is its own.
    Config::musicVolume = Audio::music.get_volume();
    Config::soundVolume = Audio::sounds.get_volume();
    if (save) Config::save();
}

void VolumeControl::drawControl() {
    auto& g = control->graphics();
    g.clear();
    g.lineStyle(1.5, 0xE4DFDF, 1.0, platform::CapsStyle::Square, platform::JointStyle::Miter);
    // Maps volume 0, 0.5 and 1 to -40, 0 and 40. The line is drawn in two pieces that stop 6.75
    // from the knob's centre, its radius of 6 plus half the stroke, and a piece is left out when
    // the knob reaches that end. At volume 0 only the right piece is drawn, from -33.25 to 39.25.
    const double p = (audio->get_volume() - 0.5) * 80;
    if (p - 6 > -40) {
        g.moveTo(-39.25, 0);
        g.lineTo(p - 6.75, 0);
    }
    if (p + 6 < 40) {
        g.moveTo(p + 6.75, 0);
        g.lineTo(39.25, 0);
    }
    g.drawCircle(p, 0, 6);
}

void VolumeControl::layout() {
    Bubble::layout();
    if (!control) return;
    // The label moves up first because the slider is placed from its new position. A label of
    // height 20 at -10 goes to -16, and the slider to 10.
    label->setY(label->y() - 6);
    control->setY(label->y() + label->height() + 6);
}
