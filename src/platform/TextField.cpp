// Text field layout, auto-sizing and its cached bitmap.
#include "platform/TextField.h"

#include <algorithm>

#include "platform/DisplayRenderer.h"
#include "platform/FileSystem.h"

namespace platform {

namespace {
// Text set before any font is chosen still shows, in a font every Debian desktop has.
const char* fallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
} // namespace

TextField::TextField() {
    format_.font = fallbackFont;
}

// Both flags must drop before fitBox runs, because it measures through measured() and would
// otherwise size the box from the old layout. With autoSize NONE nothing is measured here, so
// layout waits until it is asked for.
void TextField::invalidate() {
    ++version_;
    layoutValid_ = false;
    bitmapValid_ = false;
    fitBox();
}

void TextField::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    invalidate();
}

void TextField::setDefaultTextFormat(const TextFormat& format) {
    TextFormat f = format;
    // Filled in before the comparison, so setting the same format with an empty font again counts
    // as no change.
    if (f.font.empty()) f.font = fallbackFont;
    if (f == format_) return;
    format_ = f;
    invalidate();
}

void TextField::setAutoSize(TextFieldAutoSize a) {
    autoSize_ = a;
    invalidate();
}

void TextField::setWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    invalidate();
}

const TextLayout& TextField::measured() const {
    if (!layoutValid_) {
        // A field that fits its text without wrapping passes width 0, which means no limit: lines
        // then align within the widest one. Otherwise they get the box less both gutters, 96 for a
        // box of 100.
        const bool fitsText = autoSize_ != TextFieldAutoSize::NONE && !wordWrap_;
        layout_ = TextRenderer::layout(text_, format_, fitsText ? 0 : std::max(0.0, boxWidth_ - 2 * gutter),
                                       wordWrap_);
        layoutValid_ = true;
    }
    return layout_;
}

void TextField::fitBox() {
    if (autoSize_ == TextFieldAutoSize::NONE) return;
    const TextLayout& l = measured();
    // A wrapping field keeps its width, since the line breaks depend on it, and only its height
    // follows the text.
    if (!wordWrap_) {
        const double newWidth = l.textWidth + 2 * gutter;
        // The box grows from its left edge, its centre or its right edge.
        const double grow = (newWidth - boxWidth_) * scaleX();
        // For example, at scale 1 a box of 100 around text 56 wide becomes 60, so grow is -40:
        // CENTER moves x right by 20, RIGHT by 40, and LEFT leaves it alone.
        if (autoSize_ == TextFieldAutoSize::CENTER) setX(x() - grow / 2);
        if (autoSize_ == TextFieldAutoSize::RIGHT) setX(x() - grow);
        boxWidth_ = newWidth;
    }
    boxHeight_ = l.textHeight + 2 * gutter;
}

double TextField::width() const {
    return boxWidth_ * std::abs(scaleX());
}
double TextField::height() const {
    return boxHeight_ * std::abs(scaleY());
}

void TextField::setWidth(double v) {
    // The box is stored unscaled: a width of 200 at scaleX 2 gives a box of 100. At scale 0 the
    // value is taken as it is.
    const double w = scaleX() != 0 ? v / std::abs(scaleX()) : v;
    if (w == boxWidth_) return;
    boxWidth_ = std::max(0.0, w);
    invalidate();
}

void TextField::setHeight(double v) {
    boxHeight_ = std::max(0.0, scaleY() != 0 ? v / std::abs(scaleY()) : v);
    // An auto-sized field takes its height from the text again, overriding the value just set.
    if (autoSize_ != TextFieldAutoSize::NONE) fitBox();
}

double TextField::textWidth() const {
    return measured().textWidth;
}
double TextField::textHeight() const {
    return measured().textHeight;
}
int TextField::numLines() const {
    // Empty text lays out to no lines but still reports one.
    return std::max(1, measured().lineCount());
}

double TextField::maxScrollH() const {
    if (wordWrap_) return 0;
    // Text 150 wide in a box of 100 overflows the 96 between the gutters by 54.
    return std::max(0.0, measured().textWidth - (boxWidth_ - 2 * gutter));
}

Rectangle TextField::contentBounds() const {
    return {0, 0, boxWidth_, boxHeight_};
}

// Renders at the unscaled size with the same width rule as measured(), so the drawn lines break
// where the measured ones do. Each render makes a new BitmapData, leaving one that a caller still
// holds untouched.
std::shared_ptr<BitmapData> TextField::bitmap() {
    if (!bitmapValid_) {
        bitmapValid_ = true;
        if (text_.empty()) {
            bitmap_.reset();
        } else {
            const bool fitsText = autoSize_ != TextFieldAutoSize::NONE && !wordWrap_;
            TextLayout rendered = TextRenderer::render(
                text_, format_, fitsText ? 0 : std::max(0.0, boxWidth_ - 2 * gutter), wordWrap_);
            bitmap_ =
                rendered.bitmap.empty() ? nullptr : std::make_shared<BitmapData>(std::move(rendered.bitmap));
            ++renders_;
        }
    }
    return bitmap_;
}

void TextField::renderContent(DisplayRenderer& renderer, const Matrix& world, const ColorTransform& color) {
    auto bmp = bitmap();
    if (!bmp) return;
    // Text outside the box is cut off.
    const double w = std::min<double>(bmp->width(), boxWidth_ - gutter);
    // Only the top gutter is taken off, as drawing starts there: a box 20 high shows at most 18
    // rows, ending at its bottom edge. The width works the same way.
    const double h = std::min<double>(bmp->height(), boxHeight_ - gutter);
    if (w <= 0 || h <= 0) return;
    const auto& tex = renderer.texture(bmp);
    // Source and target have equal size, so any scaling comes from world alone.
    renderer.painter().drawTextureRect(tex, Rectangle(0, 0, w, h), Rectangle(gutter, gutter, w, h), world,
                                       color);
}

} // namespace platform
