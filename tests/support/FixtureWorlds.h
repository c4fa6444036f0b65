// The worlds Main holds, with new worlds built by the test (fixture gardens, or only counted) in
// place of the pack's layouts; connected to the dream and the world changes while it lives, the
// game's own connected again afterwards.
//   testsupport::FixtureWorlds worlds([&] { ++built; });
#pragma once

#include <functional>
#include <utility>

#include "shell/MainWorlds.h"

namespace testsupport {

class FixtureWorlds final : public MainWorlds {
  public:
    explicit FixtureWorlds(std::function<void()> build) : build_(std::move(build)) { connect(); }
    ~FixtureWorlds() override { MainWorlds::game().connect(); }
    FixtureWorlds(const FixtureWorlds&) = delete;
    FixtureWorlds& operator=(const FixtureWorlds&) = delete;

    void buildWorlds() override {
        if (build_) build_();
    }
    void setBuild(std::function<void()> build) { build_ = std::move(build); }

  private:
    std::function<void()> build_;
};

} // namespace testsupport
