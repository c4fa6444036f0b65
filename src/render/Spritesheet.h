// A loaded sprite sheet: named animations with their frames, the frame ranges animators play, and
// every frame in file order.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/Animation.h"

class SpritesheetAnimation;
class SpritesheetFrame;

class Spritesheet {
  public:
    explicit Spritesheet(std::string name_) : name(std::move(name_)) {}

    std::unordered_map<std::string, std::shared_ptr<SpritesheetAnimation>> animations;
    AnimationMap animationMap;
    std::vector<std::shared_ptr<SpritesheetFrame>> frames;
    std::string name;
};
