// A list of playing layers (layer i of several instances) with group fades.
#pragma once

#include <memory>
#include <vector>

namespace audio {

class AudioInstanceLayer;

// Shares ownership of its layers, so a group keeps them alive after their instances have let them
// go. Copying the list copies the pointers, not the layers.
class AudioInstanceLayers {
  public:
    using Item = std::shared_ptr<AudioInstanceLayer>;

    AudioInstanceLayers() = default;
    explicit AudioInstanceLayers(std::vector<Item> items) : items_(std::move(items)) {}

    void fadeTo(double volume, double duration = 1);
    double set_volume(double volume);

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // An index past the end gives a null pointer, so callers test the result instead of catching
    // an exception.
    Item operator[](std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    void push_back(Item item) { items_.push_back(std::move(item)); }

  private:
    std::vector<Item> items_;
};

} // namespace audio
