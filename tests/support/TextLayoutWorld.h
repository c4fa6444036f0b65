// A world (the garden, or the dream) whose layout is given as text instead of read from the pack.
//   testsupport::TextLayoutWorld<Overworld> garden("LAYOUT VERSION 1\n\n0,0\n\n");
#pragma once

#include <string>
#include <utility>

namespace testsupport {

template <class World> class TextLayoutWorld : public World {
  public:
    explicit TextLayoutWorld(std::string layout) : layout_(std::move(layout)) {}
    void load() override { this->loadLayout(layout_); }

  private:
    std::string layout_;
};

} // namespace testsupport
