// Level texts of one size for the progress record's conversion and the cloud copy's merge, in place
// of the level data: `count` levels of `width` by `height` tiles.
//   testsupport::FixedLevelTexts texts{2, 3, 2};
//   Progress::useLevelTexts(texts);
#pragma once

#include "storage/LevelTextSizes.h"

namespace testsupport {

class FixedLevelTexts final : public LevelTextSizes {
  public:
    FixedLevelTexts(int count, int width, int height) : count_(count), width_(width), height_(height) {}
    int count() const override { return count_; }
    int width(int) const override { return width_; }
    int height(int) const override { return height_; }

  private:
    int count_;
    int width_;
    int height_;
};

} // namespace testsupport
