// A list of playing instances with group fades; a library's `playing` list is one, and so is every
// answer of AudioLibrary::get. Group walks run over a snapshot, because stopping an instance removes
// it from its library's list, which may be the very list being walked.
#pragma once

#include "audio/AudioInstanceLayers.h"

#include <memory>
#include <vector>

namespace audio {

class AudioInstance;

class AudioInstances {
  public:
    using Item = std::shared_ptr<AudioInstance>;

    AudioInstances() = default;
    explicit AudioInstances(std::vector<Item> items) : items_(std::move(items)) {}

    void fadeIn(double duration = 1);
    void fadeOut(double duration = 1);
    void fadeTo(double volume, double duration = 1);
    void stop();
    // Element i holds layer i of every instance that has one.
    std::vector<AudioInstanceLayers> get_layers() const;
    double set_volume(double volume);

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // None past the end.
    Item operator[](std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    void push_back(Item item) { items_.push_back(std::move(item)); }
    // Removes the first occurrence; false when it was not there.
    bool remove(const AudioInstance* instance);
    void clear() { items_.clear(); }

  private:
    std::vector<Item> items_;
};

} // namespace audio
