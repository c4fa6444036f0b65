// Entity grid: listing entities by footprint and view rectangle, growing to fit, and answering by tile.
#include "model/Entities.h"

#include <algorithm>

#include "entities/Entity.h"
#include "model/EntityType.h"

namespace {

// Each tile gets a Cell of its own on the heap. Growing the grid moves only the shared pointers,
// so a Cell* handed out earlier still points at the same tile's cell. A width of zero or less
// gives an empty row.
Entities::Row newRow(int32_t width) {
    Entities::Row row;
    for (int32_t i = 0; i < width; ++i)
        row.push_back(std::make_shared<Cell>());
    return row;
}

// Matches by address and removes one listing at most; an absent entity changes nothing. The others
// keep their order, which `at` depends on.
void eraseFirst(std::vector<std::shared_ptr<Entity>>& list, const Entity* entity) {
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.get() == entity; });
    if (found != list.end()) list.erase(found);
}

} // namespace

Entities::~Entities() {
    // An entity's queued callbacks often hold the entity itself (a ball that moves when its roll
    // ends): a grid taken down mid-move would keep such entities alive for ever, with their views
    // and sheets. What is still queued goes with the grid.
    for (const auto& entity : array)
        if (entity->parent == this) {
            entity->parent = nullptr;
            entity->forgetQueuedAnimations();
        }
}

// Cells are made before the entity is listed, because `cell` answers null for a missing tile and
// the listing would be skipped. The footprint goes into `physical`, the view rectangle, which is
// relative to the entity's position, into `visible`. A 1 by 1 entity at (5, 5) with view (-1, -2,
// 3, 3) is physical on (5, 5) and visible on x 4 to 6, y 3 to 5.
void Entities::add(const std::shared_ptr<Entity>& entity) {
    const Bounds& view = *entity->bounds;
    const int32_t left = entity->x + view.x;
    const int32_t top = entity->y + view.y;
    const int32_t right = left + view.width;
    const int32_t bottom = top + view.height;
    // The cells made also cover the footprint: for every asset that is the view rectangle already,
    // and it keeps an odd asset from listing the entity in cells that do not exist.
    const int32_t coverLeft = std::min(left, entity->x);
    const int32_t coverTop = std::min(top, entity->y);
    const int32_t coverRight = std::max(right, entity->x + entity->width);
    const int32_t coverBottom = std::max(bottom, entity->y + entity->height);
    // A grid without area is sized to fit exactly. Growing it from (0, 0, 0, 0) would also make
    // all the tiles between the origin and the entity.
    if (bounds.width > 0 && bounds.height > 0)
        grow(coverLeft, coverTop, coverRight, coverBottom);
    else
        resize(coverLeft, coverTop, coverRight, coverBottom);

    for (int32_t i = 0; i < entity->width; ++i)
        for (int32_t j = 0; j < entity->height; ++j)
            if (Cell* c = cell(entity->x + i, entity->y + j)) c->physical.push_back(entity);
    for (int32_t cx = left; cx < right; ++cx)
        for (int32_t cy = top; cy < bottom; ++cy)
            if (Cell* c = cell(cx, cy)) c->visible.push_back(entity);
    array.push_back(entity);
    // Set before the entity is passed on, so the parent grid finds it taken and the entity keeps
    // naming the grid it was first added to. The parent's onAdded runs before this grid's.
    if (entity->parent == nullptr) entity->parent = this;
    if (parent) parent->add(entity);
    if (onAdded) onAdded(entity);
}

std::shared_ptr<Entity> Entities::at(int32_t x, int32_t y, int32_t type) const {
    const Cell* c = cell(x, y);
    if (!c) return nullptr;
    for (const auto& e : c->physical) {
        if (type == 0) return e;
        // With `obstacle` (0x40000000) this finds a hedge or a dizedur; with `hedge` (0x40000001)
        // only that code. Unlike EntityTools::typeIs, -1 has index bits here and so must equal the
        // type exactly, while 0 matches anything.
        if ((type & 0xFFFF) != 0) {
            if (e->type == type) return e;
        } else if ((e->type & type) != 0) {
            return e;
        }
    }
    return nullptr;
}

// All outside tiles share the one `empty` cell, so callers must not add to the lists of the result
// without knowing that the tile exists.
Cell& Entities::allAt(int32_t x, int32_t y) {
    Cell* c = cell(x, y);
    return c ? *c : empty;
}

bool Entities::isEmpty(int32_t x, int32_t y) const {
    const Cell* c = cell(x, y);
    return !c || c->physical.empty();
}

// The cells to clear are worked out from the entity's present position, size and view, so these
// must still be what they were when it was added, or old listings stay behind. Removal is passed
// up to the parent grid but never down. The grid does not shrink.
void Entities::remove(const std::shared_ptr<Entity>& entity) {
    // Held here so that dropping the grid's own references cannot end the entity mid-way.
    std::shared_ptr<Entity> keep = entity;
    const Bounds& view = *entity->bounds;
    const int32_t left = entity->x + view.x;
    const int32_t top = entity->y + view.y;
    for (int32_t i = 0; i < entity->width; ++i)
        for (int32_t j = 0; j < entity->height; ++j)
            if (Cell* c = cell(entity->x + i, entity->y + j)) eraseFirst(c->physical, entity.get());
    for (int32_t cx = left; cx < left + view.width; ++cx)
        for (int32_t cy = top; cy < top + view.height; ++cy)
            if (Cell* c = cell(cx, cy)) eraseFirst(c->visible, entity.get());
    eraseFirst(array, entity.get());
    if (entity->parent == this) entity->parent = nullptr;
    if (parent) parent->remove(entity);
    if (onRemove) onRemove(entity);
}

std::vector<std::vector<Cell*>> Entities::within(const Bounds& rect) const {
    std::vector<std::vector<Cell*>> result;
    if (!bounds.intersects(rect)) return result;
    // The result is indexed from the corner of the overlap, not of the grid: for a grid (0, 0, 10,
    // 10) and a rect (8, 8, 5, 5) it has two rows of two cells, and result[0][0] is tile (8, 8).
    Bounds a = bounds.intersection(rect);
    for (int32_t ty = a.y; ty < a.y + a.height; ++ty) {
        std::vector<Cell*> cells;
        for (int32_t tx = a.x; tx < a.x + a.width; ++tx)
            if (Cell* c = cell(tx, ty)) cells.push_back(c);
        result.push_back(std::move(cells));
    }
    return result;
}

// Only ever extends; a side already covered is left alone. Columns come before rows because the
// new rows take their length from bounds.width, which must be the widened one by then. Each edge
// of `bounds` moves only after its cells are in, since the counts are taken from the old edge.
void Entities::grow(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left < bounds.x) {
        const int32_t extra = bounds.x - left;
        for (Row& r : map) {
            Row front = newRow(extra);
            r.insert(r.begin(), front.begin(), front.end());
        }
        bounds.set_left(left);
    }
    if (bounds.x + bounds.width < right) {
        const int32_t extra = right - (bounds.x + bounds.width);
        for (Row& r : map) {
            Row back = newRow(extra);
            r.insert(r.end(), back.begin(), back.end());
        }
        bounds.set_right(right);
    }
    if (top < bounds.y) {
        std::vector<Row> rows;
        for (int32_t i = 0; i < bounds.y - top; ++i)
            rows.push_back(newRow(bounds.width));
        // The rows go in at the front so that map[0] stays the row of bounds.y once the top edge
        // moves.
        map.insert(map.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        bounds.set_top(top);
    }
    if (bounds.y + bounds.height < bottom) {
        for (int32_t i = 0; i < bottom - (bounds.y + bounds.height); ++i)
            map.push_back(newRow(bounds.width));
        bounds.set_bottom(bottom);
    }
}

// Cell listings are dropped but `array` is not refilled or cleared, so entities already in the
// grid would no longer be found by tile. `add` calls this only while the grid has no area. An
// inverted rectangle makes no cells.
void Entities::resize(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    bounds.set_left(left);
    bounds.set_top(top);
    bounds.set_right(right);
    bounds.set_bottom(bottom);
    map.clear();
    for (int32_t r = 0; r < bottom - top; ++r)
        map.push_back(newRow(right - left));
}

Cell* Entities::cell(int32_t x, int32_t y) const {
    // Checked against the rows as they are, so even a grid sized by an inverted rectangle answers
    // safely.
    const int64_t r = static_cast<int64_t>(y) - bounds.y;
    // Widened to 64 bits so that the subtraction cannot overflow for extreme coordinates. With
    // bounds starting at (-2, -1), tile (0, 0) is row 1, element 2.
    const int64_t c = static_cast<int64_t>(x) - bounds.x;
    if (r < 0 || c < 0 || r >= static_cast<int64_t>(map.size())) return nullptr;
    const Row& rowCells = map[static_cast<size_t>(r)];
    if (c >= static_cast<int64_t>(rowCells.size())) return nullptr;
    return rowCells[static_cast<size_t>(c)].get();
}

Entities::Row* Entities::row(int32_t y) {
    const int64_t r = static_cast<int64_t>(y) - bounds.y;
    if (r < 0 || r >= static_cast<int64_t>(map.size())) return nullptr;
    return &map[static_cast<size_t>(r)];
}

Bounds Entities::getNonEmptyAreaInBounds(const Bounds& rect) const {
    Bounds a = rect.intersection(bounds);
    // Without an overlap the intersection is returned as it is; an overlap in which nothing is
    // drawn gives a default Bounds instead.
    if (a.width <= 0 || a.height <= 0) return a;
    Bounds result;
    bool first = true;
    for (int32_t ty = a.y; ty < a.y + a.height; ++ty) {
        for (int32_t tx = a.x; tx < a.x + a.width; ++tx) {
            const Cell* c = cell(tx, ty);
            if (!c || c->visible.empty()) continue;
            // The first drawn tile starts the rectangle, since growing the default one would pull
            // in the origin. Right and bottom are exclusive: tiles (3, 4) and (6, 5) give (3, 4,
            // 1, 1), then (3, 4, 4, 2).
            if (first) {
                result = Bounds(tx, ty, 1, 1);
                first = false;
            } else {
                result.grow(tx, ty, tx + 1, ty + 1);
            }
        }
    }
    return result;
}

// Goes by footprint, not by view, so an entity two tiles wide appears under both tiles, and tiles
// that are only drawn over are left out.
std::string Entities::toString() const {
    std::string text;
    for (int32_t ty = bounds.y; ty < bounds.y + bounds.height; ++ty) {
        for (int32_t tx = bounds.x; tx < bounds.x + bounds.width; ++tx) {
            const Cell* c = cell(tx, ty);
            if (!c || c->physical.empty()) continue;
            text += "[ Cell x = " + std::to_string(tx) + " y = " + std::to_string(ty) + " entities = [ ";
            for (size_t i = 0; i < c->physical.size(); ++i) {
                if (i > 0) text += ", ";
                text += EntityType::toString(c->physical[i]->type);
            }
            text += " ]\n";
        }
    }
    return text;
}
