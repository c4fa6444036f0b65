// The layout file ("LAYOUT VERSION 1"): where each level lies in the garden and which entities the
// garden holds on its own ground. One reader and one writer, shared by the garden, the dream world and
// the layout editor.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

    // Raises platform::Error "Incorrect layout file format: ..." naming a piece that lies apart from the
    // garden. The placed levels, of the sizes `levelSize` gives for an index, measure the garden: along
    // each axis, the levels laid end to end. The empty ground between the levels may together be no
    // longer than that, and no garden entity (one tile) may lie farther outside the levels' bounding box
    // than that; garden entities with no level placed at all are refused. Every tile of a garden's grid
    // is made, so a far place (a damaged or mistyped number) would only make the grid grow out to it;
    // so bounded, the grid spans at most four times what its levels measure along each axis, however
    // long the text. Coordinates must also stay within half the 32-bit range, so that adding two of
    // them never overflows.
    void checkSpan(const std::function<std::pair<int32_t, int32_t>(size_t index)>& levelSize) const;

    // Reads one number of a layout line: blanks, sign and decimal digits, or "0x" and hex digits;
    // 0 when the field holds no number.
    static int32_t readNumber(const std::string& field);
};
