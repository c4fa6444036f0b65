// Composing the dream: every floor of the dream is walkable and none is snow, so only where the
// copies stand, where the player wakes and what stops a step matter to the rules.
#include "Compose.h"

#include <algorithm>
#include <climits>
#include <sstream>
#include <stdexcept>

#include "Puzzle.h"
#include "Search.h"

namespace solver {

// Plays each solution from the level's start under the garden rules and collects the cells that
// then hold a snowman. The result is in cells of the level itself; composeDream adds the room's
// place in the layout.
std::vector<SnowmanCell> snowmenAfter(const std::vector<std::string>& levelTexts,
                                      const std::string& solutions) {
    std::vector<SnowmanCell> out;
    std::istringstream lines(solutions);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string index, name, length, moves;
        // The fields are separated by tabs. Name and length are read only to get past them to the
        // moves.
        std::getline(fields, index, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, length, '\t');
        std::getline(fields, moves, '\t');
        if (index.empty()) continue;
        const int i = std::stoi(index);
        // A solution for a level that is not in the list is skipped, whereas one whose moves
        // cannot be played stops the whole run.
        if (i < 0 || i >= static_cast<int>(levelTexts.size())) continue;
        const Level level = parseLevel(levelTexts[static_cast<std::size_t>(i)]);
        Position p;
        if (!replay(level, moves, Rules::Garden, p))
            throw std::runtime_error("the solution of level " + index + " does not play");
        // Cells are stored row by row: in a level 9 wide, cell 20 is x 2, y 2.
        for (int c = 0; c < static_cast<int>(p.contents.size()); ++c)
            if (p.contents[static_cast<std::size_t>(c)] == Snowman)
                out.push_back({i, c % level.width, c / level.width});
    }
    return out;
}

// Works in the layout's coordinates until the grid is written: it finds the bounds of the rooms,
// walls them in, then places walls, snowmen and player in that order, a later one replacing an
// earlier one in the same cell.
ComposedDream composeDream(const std::vector<std::string>& levelTexts, const std::string& layout,
                           const std::vector<SnowmanCell>& snowmen, const DreamPlan& plan) {
    std::vector<std::string> pieces;
    // Splits at blank lines and keeps empty pieces, so a layout ending in a blank line still
    // yields its third piece.
    for (std::size_t from = 0;;) {
        const std::size_t at = layout.find("\n\n", from);
        pieces.push_back(layout.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 2;
    }
    if (pieces.size() != 3 || pieces[0] != "LAYOUT VERSION 1") throw std::runtime_error("not a layout");

    struct Room {
        int index, x, y, w, h;
    };
    std::vector<Room> rooms;
    std::istringstream lines(pieces[1]);
    int i = 0;
    // The line number is the level's index, so the counter also advances over lines that are
    // skipped, such as an "x".
    for (std::string line; std::getline(lines, line); ++i) {
        if (line == "x" || i >= static_cast<int>(levelTexts.size())) continue;
        const Level level = parseLevel(levelTexts[static_cast<std::size_t>(i)]);
        if (plan.firstDream && level.group != 1) continue;
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) throw std::runtime_error("bad level line: " + line);
        rooms.push_back({i, std::stoi(line.substr(0, comma)), std::stoi(line.substr(comma + 1)), level.width,
                         level.height});
    }
    // With no room the bounds below would keep their extreme starting values, and applying the
    // margin would overflow.
    if (rooms.empty()) throw std::runtime_error("the layout places no room of the dream");

    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const Room& r : rooms) {
        minX = std::min(minX, r.x);
        minY = std::min(minY, r.y);
        // Bounds are inclusive: a room at x 5 that is 9 wide ends at 13.
        maxX = std::max(maxX, r.x + r.w - 1);
        maxY = std::max(maxY, r.y + r.h - 1);
    }
    minX -= plan.margin;
    minY -= plan.margin;
    maxX += plan.margin;
    maxY += plan.margin;
    // A window replaces the bounds outright, margin included.
    if (plan.windowed) {
        minX = plan.window[0];
        minY = plan.window[1];
        maxX = plan.window[2];
        maxY = plan.window[3];
        if (minX > maxX || minY > maxY) throw std::runtime_error("an empty window");
    }
    ComposedDream out;
    // One extra cell on each side holds the border wall. For bounds -2 to 12 the width is 17 and
    // the origin -3, so x -2 lands in column 1 and x 12 in column 15.
    out.originX = minX - 1;
    out.originY = minY - 1;
    const int width = maxX - minX + 3;
    const int height = maxY - minY + 3;
    std::vector<std::string> grid(static_cast<std::size_t>(height),
                                  std::string(static_cast<std::size_t>(width), '\''));
    // Takes layout coordinates and drops anything on the border or beyond it, so the outer wall
    // stays closed whatever the plan lists.
    auto put = [&](int x, int y, char c) {
        x -= out.originX;
        y -= out.originY;
        if (x > 0 && y > 0 && x < width - 1 && y < height - 1)
            grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
    };
    for (int x = 0; x < width; ++x)
        grid.front()[static_cast<std::size_t>(x)] = grid.back()[static_cast<std::size_t>(x)] = '#';
    for (auto& row : grid)
        row.front() = row.back() = '#';
    for (const auto& [x, y] : plan.walls)
        put(x, y, '#');
    for (const SnowmanCell& s : snowmen)
        for (const Room& r : rooms)
            if (r.index == s.level) {
                const int x = r.x + s.x, y = r.y + s.y;
                // put would drop such a cell anyway, but the test keeps it out of the count of
                // copies too. Snowmen of levels without a room here match nothing and are left
                // out.
                if (x < minX || x > maxX || y < minY || y > maxY) continue;
                put(x, y, '4');
                ++out.copies;
            }
    // A player outside the bounds is moved to the nearest cell inside, so the start is always on
    // the grid; placing it last keeps it from being overwritten.
    out.entry = {std::clamp(plan.player.first, minX, maxX), std::clamp(plan.player.second, minY, maxY)};
    put(out.entry.first, out.entry.second, 'Q');

    std::ostringstream text;
    text << "Dream\nbald buttons\n";
    for (const auto& row : grid)
        text << row << '\n';
    out.text = text.str();
    return out;
}

} // namespace solver
