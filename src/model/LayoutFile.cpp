// Reading and writing layout files.
#include "model/LayoutFile.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "model/EntityType.h"
#include "model/TextLines.h"
#include "platform/Error.h"

int32_t LayoutFile::readNumber(const std::string& field) {
    return EntityType::parseInt(field).value_or(0);
}

std::vector<std::string> LayoutFile::sections(const std::string& text) {
    std::vector<std::string> pieces = TextLines::split(text, "\n\n");
    if (pieces.empty() || pieces[0] != HEADER) throw platform::Error("Incorrect layout file format");
    if (pieces.size() != 3) throw platform::Error("Incorrect layout file format: not enough sections");
    return pieces;
}

LayoutFile LayoutFile::read(const std::string& text) {
    std::vector<std::string> pieces = sections(text);
    LayoutFile layout;
    for (const std::string& line : TextLines::split(pieces[1], "\n")) {
        if (line == "x") {
            layout.levels.emplace_back();
            continue;
        }
        std::vector<std::string> fields = TextLines::split(line, ",");
        layout.levels.push_back(
            Placement{readNumber(fields[0]), fields.size() > 1 ? readNumber(fields[1]) : 0});
    }
    for (const std::string& line : TextLines::split(pieces[2], "\n")) {
        if (line.empty()) continue;
        std::vector<std::string> fields = TextLines::split(line, ",");
        std::optional<int32_t> type = EntityType::fromString(fields[0]);
        if (!type) continue;
        layout.entities.push_back(Entity{fields[0], *type, fields.size() > 1 ? readNumber(fields[1]) : 0,
                                         fields.size() > 2 ? readNumber(fields[2]) : 0});
    }
    return layout;
}

std::string LayoutFile::write() const {
    std::string text = std::string(HEADER) + "\n\n";
    for (const auto& level : levels)
        text += level ? std::to_string(level->x) + "," + std::to_string(level->y) + "\n" : "x\n";
    text += "\n";
    for (const auto& entity : entities)
        text += EntityType::toString(entity.type) + "," + std::to_string(entity.x) + "," +
                std::to_string(entity.y) + "\n";
    return text;
}

// What a garden costs, and the bounds set from it. Measured as the resident memory of the whole game
// after start-up (--report-memory), the shipped pack changed in one place, two sizes apart:
//
// A tile of the garden's extent costs about 100 bytes in each grid that spans it: a cell of two
// empty lists and two marks behind a shared pointer, and that pointer in its row. A garden entity far
// off stretches the garden's grid and its ground level's: one grass tile moved from 1000,1000 to
// 1500,1500 cost 195 bytes per tile of the extent. A hedge there stretches the dream's two grids as
// well (the dream lays a floor under it): 388 bytes per tile, the most a tile costs; a room there
// 291 bytes (the garden's grid, the dream's two, and a slot in each world's route search). So
// MOST_GARDEN_TILES (524 288, a garden some 720 tiles square with the dream's margins) holds a garden
// in at most about 200 MB. The shipped gardens span about 15 000 tiles with the margins; the
// 15000,15000 mistype 225 million, some 85 GB.
//
// A room cell costs far more: each character of a room's text makes one to three entities, each with
// its sprite view and animation, listed in the room's grid and in the garden's, and the room's grid
// has a cell of its own. A room of 200 by 200 cells cost 4.4 KB a cell of grass, 8.5 KB a cell of
// hedge (dirt and hedge) and 9.0 KB a cell holding two balls (two balls and grass). So
// MOST_ROOM_CELLS (32 768) holds the placed rooms in at most about 300 MB. The shipped rooms hold
// 1599 cells together.
void LayoutFile::checkSize(const std::string& source, const LevelSize& levelSize,
                           const EntityTiles& tiles) const {
    struct Piece {
        std::string name;
        int64_t x, y;                     // the anchor tile, as written
        int64_t left, top, right, bottom; // the tiles it covers, half-open
    };
    std::vector<Piece> pieces;
    int64_t roomCells = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i]) continue;
        const auto [width, height] = levelSize(i);
        const int64_t x = levels[i]->x, y = levels[i]->y;
        pieces.push_back(
            {"level " + std::to_string(i), x, y, x, y, x + std::max(width, 1), y + std::max(height, 1)});
        // The shipped gardens place each room once, 1599 cells in all; rooms twenty times as large
        // together come from a level text or a list of level lines grown far beyond any garden's.
        roomCells += int64_t{std::max(width, 0)} * std::max(height, 0);
        if (roomCells > MOST_ROOM_CELLS)
            throw platform::Error("Incorrect layout file format: " + source + ": level " + std::to_string(i) +
                                  " at " + std::to_string(x) + "," + std::to_string(y) + ", a room of " +
                                  std::to_string(width) + " by " + std::to_string(height) +
                                  " cells, brings the cells of the placed rooms to " +
                                  std::to_string(roomCells) + ", more than the " +
                                  std::to_string(MOST_ROOM_CELLS) + " a garden can hold");
    }
    for (const Entity& e : entities) {
        const Bounds covers = tiles(e);
        const int64_t x = e.x, y = e.y;
        pieces.push_back({e.name, x, y, x + covers.x, y + covers.y, x + covers.x + std::max(covers.width, 1),
                          y + covers.y + std::max(covers.height, 1)});
    }
    const auto refuse = [&](const Piece& p, const std::string& why) {
        throw platform::Error("Incorrect layout file format: " + source + ": " + p.name + " at " +
                              std::to_string(p.x) + "," + std::to_string(p.y) + " " + why);
    };
    // A garden numbers its tiles with 32-bit coordinates; the editor moves and paints within a garden
    // a few thousand tiles across, so a place past a billion tiles is a damaged number.
    constexpr int64_t reach = std::numeric_limits<int32_t>::max() / 2;
    for (const Piece& p : pieces)
        if (p.left < -reach || p.top < -reach || p.right > reach || p.bottom > reach)
            refuse(p, "lies beyond the tiles a garden can number");
    if (pieces.empty()) return;

    // The tiles of the garden as the dream lays it out, all pieces but `without` (none when null).
    struct Extent {
        int64_t left, top, right, bottom;
        int64_t wide() const { return right - left + 60; }
        int64_t high() const { return bottom - top + 40; }
        int64_t tiles() const { return wide() * high(); }
    };
    const auto extent = [&](const Piece* without) {
        Extent e{0, 0, 0, 0};
        bool first = true;
        for (const Piece& p : pieces) {
            if (&p == without) continue;
            if (first) e = Extent{p.left, p.top, p.right, p.bottom};
            first = false;
            e.left = std::min(e.left, p.left);
            e.top = std::min(e.top, p.top);
            e.right = std::max(e.right, p.right);
            e.bottom = std::max(e.bottom, p.bottom);
        }
        return e;
    };
    // The editor saves no garden this reader refuses, and the shipped ones span 15 000 tiles: one
    // spanning more than 500 000 holds a mistyped or damaged number, or is too large to hold.
    const Extent whole = extent(nullptr);
    if (whole.tiles() <= MOST_GARDEN_TILES) return;
    // Name the piece on the garden's edge that stretches it: with one number mistyped, the garden
    // without that piece can be held. Of several such (a garden of two pieces), the one farther from
    // the garden's origin; when none is, the one without which the garden is smallest. One piece per
    // edge is tried, the first that reaches it, so a long text is not read once per piece.
    const Piece* edges[4] = {};
    for (const Piece& p : pieces) {
        if (!edges[0] && p.left == whole.left) edges[0] = &p;
        if (!edges[1] && p.top == whole.top) edges[1] = &p;
        if (!edges[2] && p.right == whole.right) edges[2] = &p;
        if (!edges[3] && p.bottom == whole.bottom) edges[3] = &p;
    }
    const auto fromOrigin = [](const Piece* p) { return std::max(std::llabs(p->x), std::llabs(p->y)); };
    const auto better = [&](const Piece* p, int64_t rest, const Piece* than, int64_t thanRest) {
        const bool holds = rest <= MOST_GARDEN_TILES, thanHolds = thanRest <= MOST_GARDEN_TILES;
        if (holds != thanHolds) return holds;
        if (holds) return fromOrigin(p) > fromOrigin(than);
        return rest < thanRest;
    };
    const Piece* far = edges[0];
    int64_t farRest = extent(far).tiles();
    for (const Piece* p : edges) {
        const int64_t rest = extent(p).tiles();
        if (better(p, rest, far, farRest)) {
            far = p;
            farRest = rest;
        }
    }
    refuse(*far, "stretches the garden to " + std::to_string(whole.wide()) + " by " +
                     std::to_string(whole.high()) + " tiles (" + std::to_string(whole.tiles()) +
                     "), more than the " + std::to_string(MOST_GARDEN_TILES) + " a garden can hold");
}
