// A leaf display object showing a BitmapData at its origin, one pixel per unit. The bitmap may be
// shared; its texture is made on the main thread when first drawn and refreshed when it changes.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/BitmapData.h"
#include "platform/DisplayObject.h"

namespace platform {

class Bitmap : public DisplayObject {
  public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr) : data_(std::move(data)) {}

    const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> data) {
        data_ = std::move(data);
        ++swaps_;
    }
    bool smoothing = true;

    Rectangle contentBounds() const override;
    // Changes with the pixels of the bitmap and with every bitmap put in its place.
    std::uint64_t contentVersion() const override { return (swaps_ << 40) ^ (data_ ? data_->version() : 0); }
    void renderContent(DisplayRenderer& renderer, const Matrix& world, const ColorTransform& color) override;

  private:
    std::shared_ptr<BitmapData> data_;
    std::uint64_t swaps_ = 0;
};

} // namespace platform
