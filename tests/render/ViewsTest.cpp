// View layers and the view collection: layer choice by mask, sorted insertion, re-filing on a new
// mask list, and entities bringing their views through the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entities/Entity.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "model/SignalThing.h"
#include "render/SpritesheetView.h"
#include "render/Views.h"
#include "support/StubSheets.h"

namespace {

std::shared_ptr<SpritesheetView> view(int32_t type = 0) {
    return std::make_shared<SpritesheetView>(nullptr, type);
}

std::shared_ptr<SpritesheetView> keyed(int z, int x) {
    auto v = view();
    v->z = z;
    v->x = x;
    return v;
}

std::vector<std::pair<int, int>> keys(const ViewList& list) {
    std::vector<std::pair<int, int>> out;
    for (const auto& v : list)
        out.emplace_back(v->z, v->x);
    return out;
}

} // namespace

TEST(Views, LayerChoiceByMask) {
    struct Case {
        const char* what;
        std::vector<int32_t> masks;
        int32_t type;
        int layer; // index in the mask list, -1 for none
    } cases[] = {
        {"grass to the floor layer", {EntityType::floor, -1}, EntityType::grass, 0},
        {"player to the rest", {EntityType::floor, -1}, EntityType::player, 1},
        {"no type to the rest", {EntityType::floor, -1}, 0, 1},
        {"rest layer drawn first", {-1, EntityType::floor}, EntityType::player, 0},
        {"floor second", {-1, EntityType::floor}, EntityType::grass, 1},
        {"last match wins", {EntityType::floor, EntityType::dirt}, EntityType::dirt, 1},
        {"grass without dirt", {EntityType::floor, EntityType::dirt}, EntityType::grass, 0},
        {"no layer without -1", {EntityType::floor, EntityType::dirt}, EntityType::player, -1},
        {"0 never receives a view", {0}, 0, -1},
    };
    for (const Case& c : cases) {
        Views views;
        views.set_layers(c.masks);
        auto v = view(c.type);
        views.add(v);
        EXPECT_EQ(views.getViews().size(), 1u) << c.what;
        for (std::size_t i = 0; i < c.masks.size(); ++i) {
            bool holds = !views.getLayers()[i]->views->empty();
            EXPECT_EQ(holds, static_cast<int>(i) == c.layer) << c.what << " layer " << i;
        }
    }
}

TEST(Views, SortedLayersKeepDrawOrder) {
    ViewLayer layer;
    layer.set_sorted(true);
    for (auto [z, x] : {std::pair{7, 0}, {5, 1}, {5, 3}})
        layer.add(keyed(z, x));
    EXPECT_EQ(keys(*layer.views), (std::vector<std::pair<int, int>>{{5, 3}, {5, 1}, {7, 0}}));
    auto twin = keyed(5, 3);
    layer.add(twin);
    EXPECT_EQ((*layer.views)[1], twin); // right after the first (5, 3)

    ViewLayer later;
    for (auto [z, x] : {std::pair{7, 0}, {5, 1}, {5, 3}, {5, 1}})
        later.add(keyed(z, x));
    auto firstEqual = (*later.views)[1];
    later.set_sorted(true);
    EXPECT_EQ(keys(*later.views), (std::vector<std::pair<int, int>>{{5, 3}, {5, 1}, {5, 1}, {7, 0}}));
    EXPECT_EQ((*later.views)[1], firstEqual); // stable
    (*later.views)[0]->z = 99;
    later.set_sorted(true); // already sorted: no second sort
    EXPECT_EQ((*later.views)[0]->z, 99);
    later.set_sorted(false);
    later.set_sorted(true);
    EXPECT_EQ((*later.views)[3]->z, 99);
    later.remove(keyed(0, 0)); // absent: nothing
    EXPECT_EQ(later.views->size(), 4u);

    // Rows and columns far out, as a layout may place them, keep their order: their keys neither
    // wrap nor overflow a difference.
    ViewLayer far;
    far.set_sorted(true);
    std::vector<std::shared_ptr<SpritesheetView>> added;
    for (auto [row, column] : {std::pair{30000000, 0},
                               {-30000000, 0},
                               {29999999, 0},
                               {29999999, 2000000000},
                               {29999999, -2000000000}}) {
        added.push_back(view(EntityType::grass));
        added.back()->set_x(column);
        added.back()->set_y(row);
        far.add(added.back());
    }
    EXPECT_EQ(*far.views, (ViewList{added[1], added[3], added[2], added[4], added[0]}));

    // In whatever order such views come, added one by one or sorted at once, each pair compared
    // side by side: rows whose keys lie more than 2^31 apart (the garden's first row and one thirty
    // million rows out) and columns two thousand million either side on one row.
    std::vector<std::shared_ptr<SpritesheetView>> drawOrder;
    for (auto [row, column] :
         {std::pair{-30000000, 0}, {0, 0}, {29999999, 2000000000}, {29999999, -2000000000}, {30000000, 0}}) {
        drawOrder.push_back(view(EntityType::grass));
        drawOrder.back()->set_x(column);
        drawOrder.back()->set_y(row);
    }
    std::vector<size_t> comeIn = {0, 1, 2, 3, 4};
    do {
        ViewLayer oneByOne, atOnce;
        oneByOne.set_sorted(true);
        std::string order;
        for (size_t i : comeIn) {
            oneByOne.add(drawOrder[i]);
            atOnce.add(drawOrder[i]);
            order += std::to_string(i);
        }
        atOnce.set_sorted(true);
        EXPECT_EQ(*oneByOne.views, ViewList(drawOrder)) << "added one by one in the order " << order;
        EXPECT_EQ(*atOnce.views, ViewList(drawOrder)) << "sorted at once from the order " << order;
    } while (std::next_permutation(comeIn.begin(), comeIn.end()));
}

TEST(Views, ANewMaskListRefilesEveryView) {
    Views views;
    views.set_layers({EntityType::floor, -1});
    auto oldFloor = views.getLayer(EntityType::floor)->views;
    auto grass = view(EntityType::grass);
    auto player = view(EntityType::player);
    views.add(player);
    views.add(grass);
    views.set_layers({-1, EntityType::player, EntityType::player});
    EXPECT_EQ(views.get_layers(), (std::vector<int32_t>{-1, EntityType::player, EntityType::player}));
    EXPECT_EQ(oldFloor->size(), 1u); // the old list is left as it was
    ASSERT_EQ(views.getLayers().size(), 3u);
    EXPECT_EQ(*views.getLayers()[0]->views, ViewList{grass});
    EXPECT_TRUE(views.getLayers()[1]->views->empty()); // a repeated mask: only the later layer fills
    EXPECT_EQ(*views.getLayers()[2]->views, ViewList{player});
    EXPECT_FALSE(views.getLayers()[0]->sorted);
}

TEST(Views, AddAndRemoveTellTheirListeners) {
    Views views;
    std::vector<std::string> events;
    views.onAdded = [&](const std::shared_ptr<SpritesheetView>&) { events.push_back("added"); };
    views.onRemoved = [&](const std::shared_ptr<SpritesheetView>&) { events.push_back("removed"); };
    auto v = view();
    views.remove(v); // not there: no list changes, the listener still hears of it
    views.add(v);
    views.add(v); // nothing checks for doubles
    EXPECT_EQ(views.getViews().size(), 2u);
    views.remove(v);
    EXPECT_EQ(views.getViews().size(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"removed", "added", "added", "removed"}));
    // Without a mask list views are listed but in no layer.
    EXPECT_EQ(views.getLayerForView(*v), nullptr);
}

TEST(Views, EntitiesBringTheirViewsThroughTheGrid) {
    EntityType::reset();
    stubsheets::install();
    SignalThing update;
    Views views;
    views.set_layers({EntityType::floor, -1});
    views.getLayer(EntityType::floor)->set_sorted(true);
    views.getLayer(-1)->set_sorted(true);
    Entities grid;
    grid.onAdded = [&](const std::shared_ptr<Entity>& e) { views.addEntity(e); };
    grid.onRemove = [&](const std::shared_ptr<Entity>& e) { views.removeEntity(e); };

    auto shadow = view(EntityType::player_path);
    auto player = std::make_shared<Entity>(EntityType::player, &update, 2, 2);
    player->views.push_back(shadow);
    grid.add(player);
    EXPECT_EQ(views.getViews(), (ViewList{shadow, player->view}));
    auto low = std::make_shared<Entity>(EntityType::snow, &update, 2, 3);
    auto high = std::make_shared<Entity>(EntityType::grass, &update, 2, 1);
    grid.add(low);
    grid.add(high);
    EXPECT_EQ(*views.getLayer(EntityType::floor)->views, (ViewList{high->view, low->view}));

    // A type change re-files the view through sync.
    low->set_type(EntityType::small);
    low->sync();
    EXPECT_EQ(*views.getLayer(EntityType::floor)->views, ViewList{high->view});
    EXPECT_EQ(views.getLayer(-1)->views->back(), low->view);

    grid.remove(player);
    EXPECT_EQ(views.getViews(), (ViewList{high->view, low->view}));
    Spritesheets::reset();
}
