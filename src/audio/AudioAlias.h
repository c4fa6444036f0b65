// A named sound of a library: layers that sound together, a start delay and its own gain.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace audio {

class AudioAliasLayer;
class AudioLibrary;

class AudioAlias {
  public:
    AudioAlias(std::string id, AudioLibrary* library, double delay, double volume)
        : id(std::move(id)), library(library), delay(delay), volume(volume) {}

    const std::string id;
    AudioLibrary* const library;
    std::vector<std::shared_ptr<AudioAliasLayer>> layers;
    const double delay;  // seconds between play and start
    const double volume; // 0: the alias never plays

    void cache();
    // Every file of every layer is in memory.
    bool loaded() const;
};

} // namespace audio
