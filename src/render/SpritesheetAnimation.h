// One named animation of a sprite sheet: its frames by position (a slot stays empty when no frame
// record names it).
#pragma once

#include <memory>
#include <string>
#include <vector>

class SpritesheetFrame;

class SpritesheetAnimation {
  public:
    SpritesheetAnimation(std::string name_, int frameCount)
        : frames(static_cast<std::size_t>(frameCount)), name(std::move(name_)) {}

    std::vector<std::shared_ptr<SpritesheetFrame>> frames;
    std::string name;
};
