// A dream world whose layout is given as text instead of read from the pack.
#pragma once

#include <string>
#include <utility>

#include "dream/DreamWorld.h"

namespace testsupport {

class FixtureDream : public DreamWorld {
  public:
    explicit FixtureDream(std::string layout) : layout_(std::move(layout)) {}
    void load() override { loadLayout(layout_); }

  private:
    std::string layout_;
};

} // namespace testsupport
