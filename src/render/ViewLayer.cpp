// Sorted insertion from the end, so views added in draw order cost one comparison each.
#include "render/ViewLayer.h"

#include <algorithm>

#include "render/SpritesheetView.h"

int32_t ViewLayer::byZ(const SpritesheetView& a, const SpritesheetView& b) {
    // Compared, not subtracted: keys and columns far apart would overflow a difference.
    if (a.z != b.z) return a.z < b.z ? -1 : 1;
    if (a.x != b.x) return a.x > b.x ? -1 : 1;
    return 0;
}

void ViewLayer::add(const std::shared_ptr<SpritesheetView>& view) {
    if (!sorted) {
        views->push_back(view);
        return;
    }
    std::size_t i = views->size();
    while (i > 0 && byZ(*(*views)[i - 1], *view) > 0)
        --i;
    views->insert(views->begin() + static_cast<std::ptrdiff_t>(i), view);
}

void ViewLayer::remove(const std::shared_ptr<SpritesheetView>& view) {
    auto it = std::find(views->begin(), views->end(), view);
    if (it != views->end()) views->erase(it);
}

bool ViewLayer::set_sorted(bool value) {
    if (value != sorted) {
        sorted = value;
        if (value) {
            std::stable_sort(views->begin(), views->end(),
                             [](const auto& a, const auto& b) { return byZ(*a, *b) < 0; });
        }
    }
    return value;
}
