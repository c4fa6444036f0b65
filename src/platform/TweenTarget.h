// What a tween belongs to: the identity that stop/pause/overwrite match on, and, for shared-owned
// objects, a weak reference so a tween never touches an object that is gone.
#pragma once

#include <memory>
#include <type_traits>

namespace platform {

class TweenTarget {
  public:
    // A shared-owned object: its tweens are dropped, untouched, once it is destroyed.
    template <class T>
    TweenTarget(const std::shared_ptr<T>& object)
        : key_(identity(object.get())), life_(object), tracked_(true) {}

    // An object that is not shared-owned (a static service, a member). Its owner must stop its
    // tweens (Tween::stop(target, {}, false, false)) before it goes away.
    template <class T> static TweenTarget unowned(T* object) {
        TweenTarget t;
        t.key_ = identity(object);
        return t;
    }

    const void* key() const { return key_; }
    bool alive() const { return !tracked_ || !life_.expired(); }
    bool operator==(const TweenTarget& other) const { return key_ == other.key_; }

  private:
    TweenTarget() = default;

    // The address of the whole object, so a base and a derived pointer to it match.
    template <class T> static const void* identity(T* object) {
        if constexpr (std::is_polymorphic_v<T>)
            return object ? dynamic_cast<const void*>(object) : nullptr;
        else
            return object;
    }

    const void* key_ = nullptr;
    std::weak_ptr<const void> life_;
    bool tracked_ = false;
};

} // namespace platform
