// Fitting a text or an image into the large bubble: line breaks, shrinking a long text while the
// bubble grows, the choice of the large bubble's art, and the label's place.
#include <algorithm>
#include <cmath>
#include <vector>

#include "menus/Bubble.h"
#include "render/SpritesheetView.h"

namespace {

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += "\n";
        out += lines[i];
    }
    return out;
}

// The words of a text; a question mark written after a space stays with its word.
std::vector<std::string> wordsOf(std::string text) {
    replaceAll(text, " ?", "~?");
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ') {
            std::string word = text.substr(start, i - start);
            replaceAll(word, "~?", " ?");
            words.push_back(std::move(word));
            start = i + 1;
        }
    }
    return words;
}

// The label's box (its own, unscaled width), whatever its display scale.
void setBoxWidth(platform::TextField& label, double width) {
    label.setWidth(width * std::abs(label.scaleX()));
}

} // namespace

void Bubble::showLargeFrame(double width) {
    largeFrame_ = "<=" + std::to_string(static_cast<int>(width));
    if (large->view) large->view->still(largeFrame_);
}

std::optional<std::string> Bubble::set_text(std::optional<std::string> value) {
    if (deferred([this, value] { set_text(value); })) return value;
    if (value) {
        // The bubble font's capital M and W are too wide for the art; the small letters fit.
        std::replace(value->begin(), value->end(), 'M', 'm');
        std::replace(value->begin(), value->end(), 'W', 'w');
    }
    if (value == text) return value;
    text = value;
    if (!value) {
        label->setText("");
        return value;
    }
    set_image(nullptr);
    if (container->contains(label.get())) container->removeChild(label);
    imageScale = 1;

    const std::vector<std::string> words = wordsOf(*value);
    std::vector<double> widths = {WIDTHS[2], WIDTHS[1], WIDTHS[0]};
    double width = 0;
    int step = 0;
    double lineLimit = 2;
    // Each scale step shrinks the label by a fifth and widens its box faster than that, so a long
    // enough run of steps fits any text; the limit only guards against a broken font.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (!widths.empty()) {
            width = widths.back();
            widths.pop_back();
            setBoxWidth(*label, width);
        } else {
            if (step > 0) {
                const double k = std::pow(0.8, step);
                label->setScaleX(k);
                label->setScaleY(k);
                imageScale = 1 + 0.1 * step;
                setBoxWidth(*label, (1 + 0.08 * step) * width / label->scaleX());
                lineLimit += 0.2;
            } else {
                lineLimit += 1;
            }
            ++step;
        }

        std::vector<std::string> lines{words.front()};
        for (std::size_t i = 1; i < words.size(); ++i) {
            label->setText(joinLines(lines) + " " + words[i]);
            if (label->maxScrollH() != 0)
                lines.push_back(words[i]);
            else
                lines.back() += " " + words[i];
        }
        label->setText(joinLines(lines));
        label->setHeight((label->textHeight() + 4) * std::abs(label->scaleY()));
        lineCount = static_cast<int>(lines.size());

        if (lineCount <= lineLimit && label->maxScrollH() <= 1) break;
    }
    showLargeFrame(width);
    layout();
    container->addChild(label);
    return value;
}

std::shared_ptr<platform::DisplayObject> Bubble::set_image(std::shared_ptr<platform::DisplayObject> value) {
    if (deferred([this, value] { set_image(value); })) return value;
    if (value == image) return value;
    if (image) {
        imageScale = 1;
        image->setScaleX(1);
        image->setScaleY(1);
        if (auto* parent = image->parent()) parent->removeChild(image);
    }
    image = value;
    if (!value) return value;
    set_text(std::nullopt);

    const platform::Rectangle bounds = value->getBounds(value.get());
    const double w = bounds.width, h = bounds.height;
    const double aspect = w / h;
    const double width = aspect <= 7.0 / 6.0 ? WIDTHS[0] : aspect <= 1.3 ? WIDTHS[1] : WIDTHS[2];
    showLargeFrame(width);
    container->addChild(value);

    const double p = padding;
    imageScale = std::max({1.0, h / 88, w / width});
    const double k = 1 / std::max({1.0, (h + p) / 88, (w + p) / width});
    value->setScaleX(k);
    value->setScaleY(k);
    return value;
}

void Bubble::layout() {
    if (!text) return;
    label->setX(-label->width() / 2);
    const double n = std::floor(0.5 - (lineCount + 1) * font.lineSize * scaleY());
    label->setY(n * label->scaleY() / scaleY());
}
