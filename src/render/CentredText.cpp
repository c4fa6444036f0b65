// Centred text blocks that follow the safe area.
#include "render/CentredText.h"

#include <algorithm>

#include "devices/SafeArea.h"
#include "platform/Assets.h"
#include "platform/Stage.h"
#include "platform/TextFormat.h"

CentredText::CentredText(const std::string& text, std::uint32_t color) {
    platform::TextFormat format;
    format.font = platform::Assets::getFont(FONT);
    format.size = 48;
    format.color = color;
    format.align = platform::TextAlign::Center;
    format.leading = -10;

    label = std::make_shared<platform::TextField>();
    label->setDefaultTextFormat(format);
    label->embedFonts = true;
    label->selectable = false;
    label->setMultiline(true);
    label->setWordWrap(true);
    label->setX(-DESIGN_WIDTH / 2);
    label->setAutoSize(platform::TextFieldAutoSize::CENTER);
    label->setWidth(DESIGN_WIDTH);
    label->setText(text);
    label->setY(-label->height() * 0.5);
    addChild(label);

    // Listened to for the object's whole life, so text taken off the stage and put back is laid
    // out again.
    addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event& e) { onAddedToStage(e); });
    addEventListener(platform::Event::REMOVED_FROM_STAGE,
                     [this](platform::Event& e) { onRemovedFromStage(e); });
}

void CentredText::onAddedToStage(platform::Event&) {
    removeEventListener(frameToken_);
    frameToken_ =
        addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event& e) { onEnterFrame(e); });
}

void CentredText::onRemovedFromStage(platform::Event&) {
    removeEventListener(frameToken_);
    frameToken_ = {};
}

void CentredText::onEnterFrame(platform::Event&) {
    layout();
}

void CentredText::layout() {
    const platform::Stage* s = stage();
    if (!s) return;
    // The screen's safe area; the whole stage before it is known (this build has no screen insets).
    const platform::Rectangle area = extension::safearea::SafeArea::rectangleFor(*s);
    const double scale = std::min(area.width / DESIGN_WIDTH, area.height / DESIGN_HEIGHT);
    setScaleX(scale);
    setScaleY(scale);
    setX((area.left() + area.right()) * 0.5);
    setY((area.top() + area.bottom()) * 0.5);
}
