// A world's sprite views, each filed in one layer chosen by entity-type masks. Layers draw in the
// order of the mask list; a mask of -1 takes every view no other mask matches. The world wires
// addEntity and removeEntity to its grid, so entities bring their views along.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "render/ViewLayer.h"

class Views {
  public:
    using Listener = std::function<void(const std::shared_ptr<SpritesheetView>&)>;

    Listener onAdded;
    Listener onRemoved;
    std::vector<std::shared_ptr<ViewLayer>> layersByIndex;
    std::unordered_map<int32_t, std::shared_ptr<ViewLayer>> layersByType;
    ViewList views;

    virtual ~Views() = default;

    virtual void add(const std::shared_ptr<SpritesheetView>& view);
    // onRemoved is told even when the view was not there.
    virtual void remove(const std::shared_ptr<SpritesheetView>& view);
    // The entity's further views (`views`), then its main view (`view`). Any object with those two
    // members will do, so the views need not know what an entity is.
    template <class Bearer> void addEntity(const std::shared_ptr<Bearer>& entity) {
        for (const auto& extra : entity->views)
            add(extra);
        if (entity->view) add(entity->view);
    }
    template <class Bearer> void removeEntity(const std::shared_ptr<Bearer>& entity) {
        for (const auto& extra : entity->views)
            remove(extra);
        if (entity->view) remove(entity->view);
    }
    virtual std::shared_ptr<ViewLayer> getLayer(int32_t mask) const;
    virtual std::vector<std::shared_ptr<ViewLayer>>& getLayers() { return layersByIndex; }
    virtual ViewList& getViews() { return views; }
    virtual void addToLayer(const std::shared_ptr<SpritesheetView>& view);
    // The last mask (other than -1 and 0) the view's current type matches, else the -1 layer.
    virtual std::shared_ptr<ViewLayer> getLayerForView(const SpritesheetView& view) const;
    virtual void removeFromLayer(const std::shared_ptr<SpritesheetView>& view);
    std::optional<std::vector<int32_t>> get_layers() const { return layers_; }
    // New, unsorted layers, one per mask, and every view filed again; lists handed out before go
    // stale.
    std::vector<int32_t> set_layers(const std::vector<int32_t>& masks);

  private:
    std::optional<std::vector<int32_t>> layers_;
};
