// Building and placing the version label.
#include "shell/VersionDisplay.h"

#include "base/AssetNames.h"
#include "devices/SafeArea.h"
#include "hud/HUD.h"
#include "platform/Assets.h"
#include "platform/Stage.h"
#include "platform/TextFormat.h"
#include "shell/Build.h"
#include "shell/Version.h"

using extension::safearea::SafeArea;

VersionDisplay::VersionDisplay() {
    label = createLabel();
    label->setText(text());
    layout();
    if (auto s = SafeArea::stage.lock()) {
        stage_ = s;
        resizeToken_ =
            s->addEventListener(platform::Event::RESIZE, [this](platform::Event& e) { onResize(e); });
    }
}

VersionDisplay::~VersionDisplay() {
    // Kept for the label's whole life; a label that goes away takes its listener along.
    if (auto s = stage_.lock()) s->removeEventListener(resizeToken_);
}

std::shared_ptr<platform::TextField> VersionDisplay::createLabel() {
    platform::TextFormat format;
    format.font = platform::Assets::getFont(AssetNames::labelFontFile());
    format.size = FONT_SIZE;
    format.color = COLOR;
    auto field = std::make_shared<platform::TextField>();
    field->setAutoSize(platform::TextFieldAutoSize::LEFT);
    field->setDefaultTextFormat(format);
    field->embedFonts = true;
    field->selectable = false;
    field->setMultiline(false);
    field->setWordWrap(false);
    addChild(field);
    return field;
}

std::string VersionDisplay::text() {
    return std::string("v") + Version::packageVersion + " (" + std::to_string(Build::number) + ")";
}

void VersionDisplay::layout() {
    auto s = SafeArea::stage.lock();
    if (!s) return;
    const platform::Rectangle area = SafeArea::rectangleFor(*s);
    // The HUD's scale, development factor included, so the label grows and shrinks with the HUD.
    const double scale = HUD::getScale(*s);
    setScaleY(scale);
    setScaleX(scale);
    setX(area.left() + MARGIN_LEFT);
    setY(area.bottom() - height() - MARGIN_BOTTOM);
}

void VersionDisplay::onResize(platform::Event&) {
    layout();
}
