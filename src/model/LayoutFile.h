// The layout file ("LAYOUT VERSION 1"): where each level lies in the garden and which entities the
// garden holds on its own ground. One reader and one writer, shared by the garden, the dream world and
// the layout editor.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/Bounds.h"

class LayoutFile {
  public:
    static constexpr const char* HEADER = "LAYOUT VERSION 1";

    // World tile of a placed level's top-left cell.
    struct Placement {
        int32_t x = 0;
        int32_t y = 0;
        bool operator==(const Placement&) const = default;
    };
    // One entity of the garden's own ground, at its anchor cell. `name` is the name as written.
    struct Entity {
        std::string name;
        int32_t type = 0;
        int32_t x = 0;
        int32_t y = 0;
        bool operator==(const Entity&) const = default;
    };

    // One entry per level index; nothing for a level that is not placed.
    std::vector<std::optional<Placement>> levels;
    std::vector<Entity> entities;

    // Checks the header and the section count and answers the three sections (header, levels,
    // entities). Raises platform::Error "Incorrect layout file format" for a wrong header and
    // "Incorrect layout file format: not enough sections" unless there are exactly three.
    static std::vector<std::string> sections(const std::string& text);
    // Reads a whole layout. Entity lines whose name gives no type are skipped, numbers that do not
    // parse read as 0.
    static LayoutFile read(const std::string& text);
    // The exact text of the layout: header, blank line, level lines, blank line, entity lines, each
    // line ended by LF; entity names come from the type names.
    std::string write() const;

    // The most tiles a garden may span, counted as the dream lays it out: the smallest rectangle
    // holding every placed room and every tile a garden entity stands on or is drawn over, widened by
    // the dream's margin of 30 columns on either side and 20 rows above and below. (Set from what a
    // tile costs; see LayoutFile.cpp.)
    static constexpr int64_t MOST_GARDEN_TILES = 1 << 19;
    // The most room cells the placed rooms may hold together: every placed room is built, with a
    // grid of its own and its entities, however many of them lie on the same tiles.
    static constexpr int64_t MOST_ROOM_CELLS = 1 << 15;

    // The size of a room by its level index: width and height of its level text.
    using LevelSize = std::function<std::pair<int32_t, int32_t>(size_t index)>;
    // The tiles a garden entity stands on or is drawn over, relative to its anchor tile.
    using EntityTiles = std::function<Bounds(const Entity&)>;
    // Raises platform::Error "Incorrect layout file format: <source>: ..." naming the room or garden
    // entity, and its tile, that makes the garden too large to hold: a garden spanning more than
    // MOST_GARDEN_TILES (the grids make a cell for every one of them, and the dream's route search a
    // slot), rooms holding more than MOST_ROOM_CELLS together, or a piece beyond the tiles a garden
    // can number (half the 32-bit range, so that adding two coordinates never overflows). Nothing
    // else: rooms and garden entities lie wherever the layout puts them, as far apart as it likes.
    void checkSize(const std::string& source, const LevelSize& levelSize, const EntityTiles& tiles) const;

    // Reads one number of a layout line: blanks, sign and decimal digits, or "0x" and hex digits;
    // 0 when the field holds no number.
    static int32_t readNumber(const std::string& field);
};
