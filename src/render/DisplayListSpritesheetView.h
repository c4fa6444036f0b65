// A display object showing one sprite view, drawn by a renderer of its own, so interface code can
// place animated sprites in the display list (position, scale, show and hide through the display
// object) while they are drawn by the same batched shader as the worlds. Its animations advance
// once per frame while it is on the stage.
#pragma once

#include <memory>

#include "model/SignalThing.h"
#include "platform/Event.h"
#include "platform/EventDispatcher.h"
#include "platform/GLViewChanges.h"
#include "platform/OpenGLView.h"
#include "render/Renderer.h"

class Spritesheet;
class SpritesheetView;

class DisplayListSpritesheetView : public platform::OpenGLView, public platform::GLViewChanges {
  public:
    // Callers take sheets from Spritesheets::spritesheets; a null sheet draws nothing.
    explicit DisplayListSpritesheetView(std::shared_ptr<Spritesheet> sheet);
    ~DisplayListSpritesheetView() override;

    // The one view shown (type 0, cell (0, 0)); animate it through its own operations.
    std::shared_ptr<SpritesheetView> view;
    // Draws `view` alone.
    std::unique_ptr<Renderer> renderer;
    // The view animator's update signal, dispatched once per frame while on the stage.
    std::unique_ptr<SignalThing> update;

    // Steps the animation on the stage's enter-frame at priority -1, before the keyboard forgets
    // the frame's presses.
    virtual void startTicking(platform::Event& event);
    virtual void stopTicking(platform::Event& event);
    virtual void tick(platform::Event& event);

    // The current frame's extent in sheet units; (0, 0, 0, 0) without a frame or without drawable
    // elements. getBounds maps it into any target's space.
    platform::Rectangle contentBounds() const override;

    // Where the view's drawing changed: its renderer's answer.
    Answer changes(const platform::Matrix& world, const platform::ColorTransform& color, int width,
                   int height, std::uint64_t frame) override;

  private:
    std::weak_ptr<platform::DisplayObject> tickingStage_;
    platform::ListenerToken tickToken_;
};
