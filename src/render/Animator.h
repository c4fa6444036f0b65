// Shows one frame index of a set of named animations and runs one queue of animation actions,
// stepped by its update signal. Made only through create() (or a subclass's factory) because
// queues and actions refer back to it weakly.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "render/Animatable.h"
#include "render/Animation.h"

class AnimatorQueue;
class SignalThing;

class Animator : public Animatable, public std::enable_shared_from_this<Animator> {
  public:
    static std::shared_ptr<Animator> create();
    ~Animator() override;

    std::shared_ptr<Animation> animation;
    std::shared_ptr<const AnimationMap> animations;
    int frameIndex = 0;
    std::optional<std::string> lastMovementAnimation;
    std::optional<std::string> lastQueuedAnimation;
    int offset = 0;
    std::shared_ptr<AnimatorQueue> queue;
    // Not owned: the world (or widget) that dispatches it outlives its animators.
    SignalThing* update = nullptr;

    // Throws "No animations: " + name without a map, "Animation does not exist: " + name when
    // the map lacks the name.
    virtual std::shared_ptr<Animation> getAnimation(const std::string& name) const;

    std::shared_ptr<AnimatorQueue> call(std::function<void()> callback) override;
    std::shared_ptr<AnimatorQueue> idle(const std::string& name, std::optional<int> offset = {},
                                        std::optional<bool> fast = {}) override;
    std::shared_ptr<AnimatorQueue> play(const std::string& name, std::optional<int> offset = {},
                                        std::optional<bool> fast = {}) override;
    std::shared_ptr<AnimatorQueue> reverse(const std::string& name, std::optional<int> offset = {},
                                           std::optional<bool> fast = {}) override;
    void still(const std::string& name, std::optional<int> frame = {}) override;
    void stop() override;

    virtual int set_frameIndex(int index);
    std::shared_ptr<AnimatorQueue> set_queue(std::shared_ptr<AnimatorQueue> next);
    SignalThing* set_update(SignalThing* signal);

  protected:
    Animator() = default;
    // The construction steps that need the finished object: show frame 0 through the most
    // derived set_frameIndex, install an empty queue, offset 0. Every factory calls it.
    void construct();

    template <class T, class... Args> static std::shared_ptr<T> make(Args&&... args) {
        std::shared_ptr<T> made(new T(std::forward<Args>(args)...));
        made->construct();
        return made;
    }
};
