// One tweened value: a name, how to read and write it (through the owner's setter, so its side
// effects run), the end value, and optionally the visibility an alpha value drives.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace platform {

struct TweenProperty {
    std::string name;
    std::function<double()> get;
    std::function<void(double)> set;
    double end = 0;
    // When present and automatic visibility is on, every write also sets visible = value > 0.
    std::function<void(bool)> setVisible;

    // A property read and written through an object's accessor pair, e.g.
    //   TweenProperty::of("x", camera, &Camera::get_x, &Camera::set_x, 10.0)
    // The object must outlive the tween (make it the tween's target).
    template <class T, class Getter, class Setter>
    static TweenProperty of(std::string name, T* object, Getter getter, Setter setter, double end) {
        return TweenProperty{std::move(name),
                             [object, getter] { return static_cast<double>((object->*getter)()); },
                             [object, setter](double v) { (object->*setter)(v); },
                             end,
                             {}};
    }
};

} // namespace platform
