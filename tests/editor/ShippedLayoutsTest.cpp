// The day and night layouts that ship with the game, checked against the level texts: every level
// placed once, the gates where the intro and the ending need them, a garden fenced so nobody walks off
// the world, a way from each room to the next that opens as rooms are completed, and the cells the
// dream decorates left free.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "entities/Entity.h"
#include "level/Level.h"
#include "level/LevelData.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "model/LayoutFile.h"
#include "render/Spritesheets.h"
#include "support/ReadFile.h"
#include "support/StubSheets.h"

namespace {

using Tile = std::pair<int32_t, int32_t>;

std::string shippedDataFile(const std::string& name) {
    return std::string(TARNWICK_SOURCE_DIR) + "/assets/data/" + name;
}

using testsupport::readFile;

struct Room {
    int32_t index = 0;
    int32_t x = 0, y = 0, w = 0, h = 0;
    std::vector<std::string> rows;
    bool contains(Tile c) const {
        return c.first >= x && c.first < x + w && c.second >= y && c.second < y + h;
    }
    char at(Tile c) const {
        const auto row = static_cast<size_t>(c.second - y);
        const auto col = static_cast<size_t>(c.first - x);
        return contains(c) && col < rows[row].size() ? rows[row][col] : ' ';
    }
    bool onBorder(Tile c) const {
        return contains(c) &&
               (c.first == x || c.first == x + w - 1 || c.second == y || c.second == y + h - 1);
    }
};

struct Thing {
    int32_t type;
    Tile at;
};

// The garden as a player would meet it: which rooms exist and which garden entities are placed.
class GardenModel {
  public:
    std::vector<Room> rooms;                     // placed rooms, by level index
    std::map<Tile, std::vector<int32_t>> things; // garden entities by cell (footprints spread)
    std::set<Tile> floors;                       // garden floor cells

    // `firstNight`: only rooms of group 1 exist, and garden entities below row 8 outside them are gone.
    GardenModel(const LayoutFile& layout, bool firstNight) {
        for (size_t i = 0; i < layout.levels.size(); ++i) {
            if (!layout.levels[i]) continue;
            if (firstNight && (i >= LevelData::levelGroup.size() || LevelData::levelGroup[i] != 1)) continue;
            rooms.push_back(room(static_cast<int32_t>(i), *layout.levels[i]));
        }
        for (const auto& e : layout.entities) {
            if (e.type & EntityType::sign) continue; // the garden never places signs
            if (firstNight && e.y > 8 && !roomAt({e.x, e.y})) continue;
            auto [w, h] = footprint(e.type);
            for (int32_t i = 0; i < w; ++i)
                for (int32_t j = 0; j < h; ++j) {
                    things[{e.x + i, e.y + j}].push_back(e.type);
                    if (e.type < 0) floors.insert({e.x + i, e.y + j});
                }
        }
    }

    static Room room(int32_t index, LayoutFile::Placement at) {
        Room r;
        r.index = index;
        r.x = at.x;
        r.y = at.y;
        std::istringstream text(LevelData::levels[static_cast<size_t>(index)]);
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        const size_t start =
            lines.size() > 2 && !lines[2].empty() && std::isdigit(static_cast<unsigned char>(lines[2][0]))
                ? 3
                : 2;
        if (lines.size() > start)
            r.rows.assign(lines.begin() + static_cast<std::ptrdiff_t>(start), lines.end());
        r.h = static_cast<int32_t>(r.rows.size());
        r.w = r.rows.empty() ? 0 : static_cast<int32_t>(r.rows[0].size());
        return r;
    }

    static std::pair<int32_t, int32_t> footprint(int32_t type) {
        auto asset = EntityType::assetNames.find(type);
        if (asset == EntityType::assetNames.end()) return {1, 1};
        auto w = EntityType::widths.find(asset->second);
        auto h = EntityType::heights.find(asset->second);
        return {w == EntityType::widths.end() ? 1 : w->second,
                h == EntityType::heights.end() ? 1 : h->second};
    }

    const Room* roomAt(Tile c) const {
        for (const Room& r : rooms)
            if (r.contains(c)) return &r;
        return nullptr;
    }

    bool has(Tile c, int32_t flag) const {
        auto found = things.find(c);
        if (found == things.end()) return false;
        for (int32_t t : found->second)
            if (t & flag) return true;
        return false;
    }

    // A cell nothing stands on: stepping there would leave the world.
    bool isVoid(Tile c) const {
        if (things.contains(c)) return false;
        const Room* r = roomAt(c);
        return !r || r->at(c) == ' ';
    }

    // Whether the player can stand on the cell, given which entrances are open.
    bool passable(Tile c, const std::set<Tile>& open) const {
        if (has(c, EntityType::entrance_closed)) return open.contains(c);
        if (has(c, EntityType::obstacle)) return false;
        if (has(c, EntityType::exit)) return false;
        if (things.contains(c)) return floors.contains(c);
        const Room* r = roomAt(c);
        if (!r) return false;
        const char ch = r->at(c);
        return ch != '#' && ch != ' ';
    }

    std::set<Tile> reach(Tile start, const std::set<Tile>& open) const {
        std::set<Tile> seen{start};
        std::deque<Tile> work{start};
        while (!work.empty()) {
            Tile c = work.front();
            work.pop_front();
            for (Tile n : neighbours(c))
                if (!seen.contains(n) && passable(n, open)) {
                    seen.insert(n);
                    work.push_back(n);
                }
        }
        return seen;
    }

    // Closed entrances joined to `from` by garden floor: what completing a room opens.
    std::set<Tile> joinedEntrances(Tile from) const {
        std::set<Tile> seen{from}, found;
        std::deque<Tile> work{from};
        while (!work.empty()) {
            Tile c = work.front();
            work.pop_front();
            if (has(c, EntityType::entrance_closed)) found.insert(c);
            if (!floors.contains(c)) continue;
            for (Tile n : neighbours(c))
                if (!seen.contains(n)) {
                    seen.insert(n);
                    work.push_back(n);
                }
        }
        return found;
    }

    static std::vector<Tile> neighbours(Tile c) {
        return {{c.first - 1, c.second},
                {c.first + 1, c.second},
                {c.first, c.second - 1},
                {c.first, c.second + 1}};
    }

    std::vector<Tile> exits() const {
        std::vector<Tile> found;
        for (const auto& [c, types] : things)
            for (int32_t t : types)
                if (t == EntityType::exit) found.push_back(c);
        return found;
    }
};

std::string show(Tile c) {
    std::ostringstream text;
    text << '(' << c.first << ',' << c.second << ')';
    return text.str();
}

class ShippedLayouts : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        EntityType::reset();
        LevelData::reset();
        ASSERT_TRUE(std::filesystem::exists(shippedDataFile("levels.txt")));
        LevelData::loadLevelsFromText(readFile(shippedDataFile("levels.txt")));
        // The pack's own lists when it ships them, else the kinds the layouts were drawn for.
        const bool shipped = std::filesystem::exists(shippedDataFile("assetlist.txt"));
        const std::string fixtures = std::string(TARNWICK_FIXTURES) + "/editor/";
        const std::string sizes = shipped ? shippedDataFile("assetsizes.txt") : fixtures + "assetsizes.txt";
        EntityType::initFromText(
            std::filesystem::exists(sizes) ? readFile(sizes) : "",
            readFile(shipped ? shippedDataFile("assetlist.txt") : fixtures + "assetlist.txt"));
        // Entities make their sprite views as they are built, so every sheet they name must exist.
        stubsheets::install();
        text = readFile(shippedDataFile(GetParam()));
        layout = LayoutFile::read(text);
    }
    void TearDown() override {
        Spritesheets::reset();
        EntityType::reset();
        LevelData::reset();
    }

    std::string text;
    LayoutFile layout;
};

} // namespace

TEST_P(ShippedLayouts, WritesBackAsShipped) {
    EXPECT_EQ(layout.write(), text) << "every line names a known type, in the writer's own form";
}

// The day garden keeps its rooms apart. At night neighbouring rooms may share a border line (the
// hedge row or column on the edge of one lies on the edge of the other), so that the dream's copies
// of their snowmen stand close enough to meet; inside cells never overlap, and no entrance or gate
// sits on a shared cell.
TEST_P(ShippedLayouts, EveryLevelPlacedOnceSharingAtMostBorderHedges) {
    ASSERT_EQ(layout.levels.size(), LevelData::levels.size());
    GardenModel garden(layout, false);
    ASSERT_EQ(garden.rooms.size(), LevelData::levels.size()) << "no level is left unplaced";
    const bool night = std::string(GetParam()) == "layout_dream.txt";
    for (size_t a = 0; a < garden.rooms.size(); ++a)
        for (size_t b = a + 1; b < garden.rooms.size(); ++b) {
            const Room &ra = garden.rooms[a], &rb = garden.rooms[b];
            const int32_t left = std::max(ra.x, rb.x), right = std::min(ra.x + ra.w, rb.x + rb.w);
            const int32_t top = std::max(ra.y, rb.y), bottom = std::min(ra.y + ra.h, rb.y + rb.h);
            if (left >= right || top >= bottom) continue;
            EXPECT_TRUE(night) << "levels " << ra.index << " and " << rb.index << " overlap by day";
            for (int32_t x = left; x < right; ++x)
                for (int32_t y = top; y < bottom; ++y) {
                    const Tile c{x, y};
                    EXPECT_TRUE(ra.onBorder(c) && rb.onBorder(c) && ra.at(c) == '#' && rb.at(c) == '#')
                        << "levels " << ra.index << " and " << rb.index << " share " << show(c)
                        << ", which is not a border hedge of both";
                    EXPECT_FALSE(garden.has(c, EntityType::entrance_closed | EntityType::exit))
                        << "an entrance or gate on the shared cell " << show(c);
                }
        }
    EXPECT_EQ(LevelData::levelGroup.at(0), 1) << "level 0 opens the first night garden";
}

TEST_P(ShippedLayouts, GatesEntrancesAndFences) {
    GardenModel garden(layout, false);
    const Room& first = garden.rooms.at(0);
    Tile gate{0, 0};
    int gates = 0, finals = 0;
    for (Tile c : garden.exits()) {
        if (first.contains(c)) {
            ++gates;
            gate = c;
            EXPECT_EQ(c.second, first.y + first.h - 1) << "level 0's gate is on its bottom row";
            EXPECT_NE(first.at({c.first, c.second - 1}), '#') << "the intro ends on a floor above the gate";
            EXPECT_TRUE(garden.floors.contains({c.first, c.second + 1}))
                << "the intro starts on ground below it";
            continue;
        }
        ++finals;
        const Room* room = garden.roomAt(c);
        ASSERT_NE(room, nullptr) << "the final gate " << show(c) << " is stepped onto from a room";
        EXPECT_TRUE(room->onBorder(c));
        const bool fromAboveOrBelow =
            garden.passable({c.first, c.second - 1}, {}) || garden.passable({c.first, c.second + 1}, {});
        EXPECT_TRUE(fromAboveOrBelow) << "the final gate is approached from above or below";
    }
    EXPECT_EQ(gates, 1);
    EXPECT_EQ(finals, 1);

    for (const auto& [c, types] : garden.things)
        if (garden.has(c, EntityType::entrance_closed)) {
            const Room* room = garden.roomAt(c);
            ASSERT_NE(room, nullptr) << "entrance " << show(c) << " lies in a room's border";
            EXPECT_TRUE(room->onBorder(c)) << show(c);
            EXPECT_TRUE(garden.floors.contains(c)) << "entrance " << show(c) << " stands on garden floor";
            const bool horizontalBorder = c.second == room->y || c.second == room->y + room->h - 1;
            for (int32_t t : types) {
                if (t & EntityType::entrance_closed) {
                    EXPECT_EQ(t, horizontalBorder ? EntityType::entrance_horizontal_closed
                                                  : EntityType::entrance_vertical_closed)
                        << show(c);
                }
            }
        }

    // With every entrance and gate open, nothing the player can reach borders the void.
    std::set<Tile> open;
    for (const auto& [c, types] : garden.things)
        if (garden.has(c, EntityType::entrance_closed | EntityType::exit)) open.insert(c);
    GardenModel opened = garden;
    for (auto& [c, types] : opened.things)
        for (int32_t& t : types)
            if (t == EntityType::exit) t = EntityType::entrance_horizontal_closed;
    for (Tile c : opened.reach({gate.first, gate.second + 1}, open))
        for (Tile n : GardenModel::neighbours(c))
            EXPECT_FALSE(opened.isVoid(n)) << "from " << show(c) << " one walks off the world";

    // The dream decorates these cells of the day garden; nothing of the garden may stand there.
    for (Tile c : {Tile{-15, 27}, Tile{-14, 27}, Tile{-13, 27}}) {
        EXPECT_FALSE(garden.things.contains(c)) << show(c);
        EXPECT_EQ(garden.roomAt(c), nullptr) << show(c);
    }
}

TEST_P(ShippedLayouts, CompletingRoomsOpensTheWayOnward) {
    GardenModel garden(layout, false);
    const Room& first = garden.rooms.at(0);
    Tile start{0, 0};
    for (Tile c : garden.exits())
        if (first.contains(c)) start = {c.first, c.second - 1}; // where the intro leaves the player
    std::set<Tile> open;
    std::set<int32_t> done;
    for (bool changed = true; changed;) {
        changed = false;
        for (Tile c : garden.reach(start, open)) {
            const Room* room = garden.roomAt(c);
            if (!room || done.contains(room->index)) continue;
            done.insert(room->index);
            changed = true;
            for (const auto& [e, types] : garden.things)
                if (room->contains(e) && garden.has(e, EntityType::entrance_closed))
                    for (Tile joined : garden.joinedEntrances(e))
                        open.insert(joined);
        }
    }
    for (const Room& room : garden.rooms)
        EXPECT_TRUE(done.contains(room.index)) << "level " << room.index << " is never reached";
}

TEST_P(ShippedLayouts, FirstNightGardenIsClosedAndHasABench) {
    GardenModel night(layout, true);
    Tile gate{0, 0};
    for (Tile c : night.exits())
        if (night.rooms.at(0).contains(c)) gate = c;
    // Every room of the first night is complete: its own entrances are open, others stay shut.
    std::set<Tile> open;
    for (const auto& [c, types] : night.things)
        if (night.has(c, EntityType::entrance_closed) && night.roomAt(c)) open.insert(c);
    const std::set<Tile> reached = night.reach({gate.first, gate.second + 1}, open);
    int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    for (const Room& r : night.rooms) {
        minX = std::min(minX, r.x);
        maxX = std::max(maxX, r.x + r.w - 1);
        minY = std::min(minY, r.y);
        maxY = std::max(maxY, r.y + r.h - 1);
    }
    bool bench = false;
    for (Tile c : reached)
        for (Tile n : GardenModel::neighbours(c)) {
            EXPECT_FALSE(night.isVoid(n)) << "at night, from " << show(c) << " one walks off the world";
            // The first dream keeps only what lies within the rows and columns of its rooms, and
            // wakes the sleeper on the bench they slept on.
            bench = bench || (night.has(n, EntityType::sittable) && n.first >= minX && n.first <= maxX &&
                              n.second >= minY && n.second <= maxY);
        }
    EXPECT_TRUE(bench) << "the first dream starts from a bench the player can reach at night";
}

TEST_P(ShippedLayouts, FeaturesStandWhereThePlayerMeetsThem) {
    GardenModel garden(layout, false);
    std::set<Tile> open;
    Tile start{0, 0};
    for (const auto& [c, types] : garden.things)
        if (garden.has(c, EntityType::entrance_closed)) open.insert(c);
    for (Tile c : garden.exits())
        if (garden.rooms.at(0).contains(c)) start = {c.first, c.second + 1};
    const std::set<Tile> reached = garden.reach(start, open);

    auto asset = [](int32_t type) {
        auto found = EntityType::assetNames.find(type);
        return found == EntityType::assetNames.end() ? std::string() : found->second;
    };
    auto met = [&](const LayoutFile::Entity& e, bool onlyFromBelow) {
        auto [w, h] = GardenModel::footprint(e.type);
        for (int32_t i = 0; i < w; ++i) {
            if (onlyFromBelow) {
                if (reached.contains({e.x + i, e.y + h})) return true;
                continue;
            }
            for (int32_t j = 0; j < h; ++j)
                for (Tile n : GardenModel::neighbours({e.x + i, e.y + j}))
                    if (reached.contains(n)) return true;
        }
        return false;
    };
    struct Feature {
        const char* what;
        std::function<bool(const LayoutFile::Entity&)> is;
        bool fromBelow;
    };
    auto named = [&](const char* prefix) {
        return [&asset, prefix](const LayoutFile::Entity& e) { return asset(e.type).rfind(prefix, 0) == 0; };
    };
    const Feature features[] = {
        {"bench", [](const LayoutFile::Entity& e) { return (e.type & EntityType::sittable) != 0; }, false},
        {"statue", [](const LayoutFile::Entity& e) { return (e.type & EntityType::statue) != 0; }, true},
        {"topiary", [](const LayoutFile::Entity& e) { return (e.type & EntityType::topiary) != 0; }, false},
        {"telescope", named("Telescope"), false},
        {"tree", named("Tree"), false},
        {"fir", named("Fir"), false},
        {"potted plant", named("PottedPlant"), false},
        {"bird bath", named("BirdBath"), false},
        {"bird table", named("BirdTable"), false},
        {"watering can", named("WateringCan"), false},
        {"garden table", named("GardenTable"), false},
    };
    for (const Feature& f : features) {
        bool found = false;
        for (const auto& e : layout.entities)
            if (!(e.type & EntityType::sign) && f.is(e) && met(e, f.fromBelow)) found = true;
        EXPECT_TRUE(found) << "no " << f.what << " the player can walk up to";
    }
}

TEST_P(ShippedLayouts, BuildsIntoOneWorldGrid) {
    // Entities take their sheets from the registry: stand-ins do here, the art is not needed.
    stubsheets::install();
    // As the garden builds itself: its own entities first, marking their cells, then every room.
    Entities world;
    std::vector<std::shared_ptr<Entity>> own;
    for (const auto& e : layout.entities) {
        if (e.type & EntityType::sign) continue;
        auto entity = std::make_shared<Entity>(e.type, nullptr, e.x, e.y);
        world.add(entity);
        world.cell(e.x, e.y)->overwrite = true;
        own.push_back(entity);
    }
    std::vector<std::unique_ptr<Level>> rooms;
    for (size_t i = 0; i < layout.levels.size(); ++i)
        rooms.push_back(std::make_unique<Level>(static_cast<int32_t>(i), 0, &world, nullptr,
                                                layout.levels[i]->x, layout.levels[i]->y));
    for (const auto& room : rooms) {
        EXPECT_GT(room->tilesWide, 0);
        for (const auto& e : room->entities->array) {
            EXPECT_FALSE(world.cell(e->x, e->y)->overwrite)
                << "level " << room->levelID << " keeps its own entity under a garden entity at "
                << show({e->x, e->y});
        }
    }
    // The room's spawn is where the intro leaves the player: just above level 0's gate.
    const Level& first = *rooms.at(0);
    EXPECT_NE(world.at(first.spawnX, first.spawnY + 1, EntityType::exit), nullptr);
    EXPECT_EQ(
        world.array.size(), own.size() + [&] {
            size_t n = 0;
            for (const auto& room : rooms)
                n += room->entities->array.size();
            return n;
        }());
    rooms.clear();
    own.clear();
    Spritesheets::reset();
}

INSTANTIATE_TEST_SUITE_P(DayAndNight, ShippedLayouts, ::testing::Values("layout.txt", "layout_dream.txt"));
