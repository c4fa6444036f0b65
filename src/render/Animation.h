// A named, inclusive range of frame indices that an animator can play, reverse or hold.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

class Animation {
  public:
    Animation(std::string name_, int firstFrame_, int lastFrame_)
        : name(std::move(name_)), firstFrame(firstFrame_), lastFrame(lastFrame_),
          totalFrames(lastFrame_ - firstFrame_ + 1) {}

    std::string name;
    int firstFrame;
    int lastFrame;
    int totalFrames;
    // The file the range was read from, when there is one; named in errors.
    std::string source;
};

using AnimationMap = std::unordered_map<std::string, std::shared_ptr<Animation>>;
