// One drawing layer of a world: a list of sprite views, optionally held in draw order (row, type
// offset, then column). The list object stays the same for the layer's life; renderers hold it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class SpritesheetView;

using ViewList = std::vector<std::shared_ptr<SpritesheetView>>;

class ViewLayer {
  public:
    ViewLayer() : views(std::make_shared<ViewList>()) {}
    virtual ~ViewLayer() = default;

    bool sorted = false;
    std::shared_ptr<ViewList> views;

    // Unsorted: appends. Sorted: inserts after the last view, counted from the end, that does not
    // draw after it (equal keys keep the order of addition).
    virtual void add(const std::shared_ptr<SpritesheetView>& view);
    // Removes the first occurrence; nothing when absent.
    virtual void remove(const std::shared_ptr<SpritesheetView>& view);
    // Negative when a draws first: ascending z, then the greater column first.
    static int32_t byZ(const SpritesheetView& a, const SpritesheetView& b);
    // Turning sorting on sorts once (stably); it is the only full sort.
    virtual bool set_sorted(bool value);
};
