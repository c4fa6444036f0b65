// Filing views into layers by type mask.
#include "render/Views.h"

#include <algorithm>

#include "render/SpritesheetView.h"

// Keeps the added views in one flat list and files each in the layer picked by its type, so
// set_layers can build new layers and refill them from that list. The layer is worked out afresh
// at each add and remove, not remembered. Until set_layers first runs, views sit in the flat list
// alone. Listeners run last, after both places are updated.
void Views::add(const std::shared_ptr<SpritesheetView>& view) {
    views.push_back(view);
    addToLayer(view);
    if (onAdded) onAdded(view);
}

void Views::remove(const std::shared_ptr<SpritesheetView>& view) {
    auto it = std::find(views.begin(), views.end(), view);
    if (it != views.end()) views.erase(it);
    removeFromLayer(view);
    if (onRemoved) onRemoved(view);
}

std::shared_ptr<ViewLayer> Views::getLayer(int32_t mask) const {
    auto it = layersByType.find(mask);
    return it == layersByType.end() ? nullptr : it->second;
}

std::shared_ptr<ViewLayer> Views::getLayerForView(const SpritesheetView& view) const {
    if (!layers_) return nullptr;
    int32_t mask = -1;
    for (int32_t m : *layers_) {
        if (m == -1 || m == 0) continue;
        if (view.is(m)) mask = m;
    }
    // With no match and no -1 in the list this is null, and the view stays unfiled.
    return getLayer(mask);
}

void Views::addToLayer(const std::shared_ptr<SpritesheetView>& view) {
    if (auto layer = getLayerForView(*view)) layer->add(view);
}

void Views::removeFromLayer(const std::shared_ptr<SpritesheetView>& view) {
    if (auto layer = getLayerForView(*view)) layer->remove(view);
}

std::vector<int32_t> Views::set_layers(const std::vector<int32_t>& masks) {
    layers_ = masks;
    layersByIndex.clear();
    layersByType.clear();
    for (int32_t mask : masks) {
        auto layer = std::make_shared<ViewLayer>();
        layersByIndex.push_back(layer);
        layersByType[mask] = layer;
    }
    for (const auto& view : views)
        addToLayer(view);
    return masks;
}
