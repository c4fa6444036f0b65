// The on/off option's mark and its place under the label.
#include "menus/Toggle.h"

#include "platform/Graphics.h"

Toggle::Toggle(const std::string& label, bool initial) : Bubble(std::nullopt) {
    control = std::make_shared<platform::Shape>();
    set_text(label);
    on = initial;
    container->addChild(control);
    drawControl();
}

void Toggle::setOn(bool value) {
    on = value;
    drawControl();
}

void Toggle::drawControl() {
    auto& g = control->graphics();
    g.clear();
    g.lineStyle(1.5, 0xE4DFDF, 1.0, platform::CapsStyle::Square, platform::JointStyle::Miter);
    if (on) {
        g.moveTo(-8, 16.0 / 3);
        g.lineTo(-8.0 / 3, 8);
        g.lineTo(8, -8);
    } else {
        g.moveTo(-8, -8);
        g.lineTo(8, 8);
        g.moveTo(-8, 8);
        g.lineTo(8, -8);
    }
}

void Toggle::layout() {
    Bubble::layout();
    // The constructor lays the text out before the mark exists.
    if (!control) return;
    label->setY(label->y() - 8);
    control->setY(label->y() + label->height() + 8);
}
