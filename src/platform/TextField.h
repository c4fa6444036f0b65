// A text box: text laid out with a TextFormat, optionally word-wrapped, sized to the text by
// autoSize. Like the framework the game was written for, the box has a 2-pixel gutter on each side
// (width = textWidth + 4 when it fits the text). The text is laid out when asked for
// measurements and rendered to a bitmap when drawn, each only again after text, format or box
// width change. No GL or font state is touched on construction (safe off the main thread).
#pragma once

#include <memory>
#include <string>

#include "platform/BitmapData.h"
#include "platform/DisplayObject.h"
#include "platform/TextFormat.h"
#include "platform/TextRenderer.h"

namespace platform {

enum class TextFieldAutoSize { NONE, LEFT, CENTER, RIGHT };

class TextField : public DisplayObject {
  public:
    static constexpr double gutter = 2;

    TextField();

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    void appendText(const std::string& text) { setText(text_ + text); }

    // The format new text gets (and, here, all text: fields use one format throughout).
    const TextFormat& defaultTextFormat() const { return format_; }
    void setDefaultTextFormat(const TextFormat& format);
    void setTextFormat(const TextFormat& format) { setDefaultTextFormat(format); }

    TextFieldAutoSize autoSize() const { return autoSize_; }
    void setAutoSize(TextFieldAutoSize a);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    bool multiline() const { return multiline_; }
    // Only matters for typing; line breaks in text that is set always show.
    void setMultiline(bool v) { multiline_ = v; }
    bool selectable = true;
    bool embedFonts = false;

    // Box size (scaled by scaleX/scaleY on screen). Setting it turns the box to that size.
    double width() const override;
    double height() const override;
    void setWidth(double v) override;
    void setHeight(double v) override;

    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    // How far a non-wrapping line overflows the box, in pixels.
    double maxScrollH() const;

    Rectangle contentBounds() const override;
    std::uint64_t contentVersion() const override { return version_; }
    bool isInteractive() const override { return true; }
    void renderContent(DisplayRenderer& renderer, const Matrix& world, const ColorTransform& color) override;

    // Times the bitmap was rendered (tests check it is cached).
    int renders() const { return renders_; }
    // The rendered text (null before the first draw or when there is nothing to show).
    std::shared_ptr<BitmapData> bitmap();

  private:
    void invalidate();
    const TextLayout& measured() const;
    void fitBox();

    std::string text_;
    TextFormat format_;
    TextFieldAutoSize autoSize_ = TextFieldAutoSize::NONE;
    bool wordWrap_ = false;
    bool multiline_ = false;
    double boxWidth_ = 100;
    double boxHeight_ = 100;
    mutable bool layoutValid_ = false;
    mutable TextLayout layout_;
    bool bitmapValid_ = false;
    std::uint64_t version_ = 0; // grows with every change of text, format or box
    std::shared_ptr<BitmapData> bitmap_;
    int renders_ = 0;
};

} // namespace platform
