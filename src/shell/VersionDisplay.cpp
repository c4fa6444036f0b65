// Building and placing the version label.
#include "shell/VersionDisplay.h"

#include <algorithm>

#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Stage.h"
#include "platform/TextFormat.h"
#include "shell/AssetNames.h"
#include "shell/Build.h"
#include "shell/Main.h"
#include "shell/Version.h"
#include "shell/extension/safearea/SafeArea.h"

using extension::safearea::SafeArea;

namespace {
// The HUD's own scale factor on mobile screens; the HUD has not changed it in this build.
constexpr double hudDebugScale = 1.0;
} // namespace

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

double VersionDisplay::scaleFor(const platform::Rectangle& area, bool mobile, double dpi) {
    if (mobile) return hudDebugScale * dpi / 144;
    return std::min(area.width / 756, area.height / 504);
}

void VersionDisplay::layout() {
    auto s = SafeArea::stage.lock();
    if (!s) return;
    const platform::Rectangle area = SafeArea::rectangleFor(*s);
    auto* app = platform::Application::current();
    const double dpi = app ? app->backend().screenDPI() : 144;
    const double scale = scaleFor(area, Main::mobile, dpi);
    setScaleY(scale);
    setScaleX(scale);
    setX(area.left() + MARGIN_LEFT);
    setY(area.bottom() - height() - MARGIN_BOTTOM);
}

void VersionDisplay::onResize(platform::Event&) {
    layout();
}
