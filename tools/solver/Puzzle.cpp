// Reading level texts and applying one step of the garden's or the dream's move rule.
#include "Puzzle.h"

#include <cctype>
#include <stdexcept>

namespace solver {

namespace {

// Indexed by direction: 0 left, 1 right, 2 up, 3 down, with y growing downwards. moveLetter and
// moveFromLetter use the same numbering, so the order can only change in all of them together.
const int DX[4] = {-1, 1, 0, 0};
const int DY[4] = {0, 0, -1, 1};

// Also strips the control characters 9 to 13, such as tabs and line breaks. A text of nothing but
// blanks gives an empty string, because both loops stop when a meets b.
std::string trim(const std::string& s) {
    auto space = [](char c) { return c == ' ' || (c >= 9 && c <= 13); };
    std::size_t a = 0, b = s.size();
    while (a < b && space(s[a]))
        ++a;
    while (b > a && space(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

// Keeps empty pieces, so the result has at least one element: "a,,b" gives three pieces and an
// empty text gives one. The separator must not be empty, or from would never advance.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (true) {
        std::size_t at = s.find(sep, from);
        if (at == std::string::npos) {
            out.push_back(s.substr(from));
            return out;
        }
        out.push_back(s.substr(from, at - from));
        from = at + sep.size();
    }
}

// Relies on the order of Content: the values 1 to 6 are single balls and unfinished stacks, with
// Empty below them and Snowman above.
bool loose(std::uint8_t c) {
    return c >= Small && c <= MediumOnLarge;
}

} // namespace

// What a ball pushed onto another makes: a stack, a snowman, or Empty when it cannot go there.
// The same in the garden and in the dream.
std::uint8_t stackedOnto(std::uint8_t ball, std::uint8_t below) {
    // Snowman comes about in one way, a small ball onto MediumOnLarge; a medium ball never goes
    // onto SmallOnLarge. Empty is zero, so callers can test the result directly as a condition.
    if (ball == Small && below == Medium) return SmallOnMedium;
    if (ball == Small && below == Large) return SmallOnLarge;
    if (ball == Small && below == MediumOnLarge) return Snowman;
    if (ball == Medium && below == Large) return MediumOnLarge;
    return Empty;
}

std::vector<std::string> splitLevels(const std::string& file) {
    std::vector<std::string> out;
    // With three line breaks in a row the third starts the next block and is trimmed away. Four in
    // a row leave an empty block between two levels, which stays in the list and counts in its
    // numbering.
    for (const auto& block : split(file, "\n\n"))
        out.push_back(trim(block));
    return out;
}

// The lines are the names, the looks, an optional group number and then the grid. Throws when
// there are too few lines, no grid, too many cells or no player.
Level parseLevel(const std::string& text) {
    Level level;
    auto lines = split(text, "\n");
    if (lines.size() < 3) throw std::runtime_error("level text has fewer than three lines");
    level.name = lines[0];
    for (const auto& piece : split(lines[0], ","))
        for (const auto& name : split(piece, "&"))
            level.snowmanNames.push_back(trim(name));
    // The first word is the head and the second the body; a lone word leaves the body empty. split
    // returns at least one piece, so parts[0] exists.
    for (const auto& d : split(lines[1], ",")) {
        auto parts = split(trim(d), " ");
        level.looks.emplace_back(parts[0], parts.size() > 1 ? parts[1] : "");
    }
    // Index of the first grid row. A third line that starts with a digit is taken as the group
    // number, so without a group line the grid's top row must not begin with a ball digit.
    std::size_t first = 2;
    if (!lines[2].empty() && std::isdigit(static_cast<unsigned char>(lines[2][0]))) {
        std::size_t n = 0;
        while (n < lines[2].size() && std::isdigit(static_cast<unsigned char>(lines[2][n])))
            ++n;
        level.group = std::stoi(lines[2].substr(0, n));
        first = 3;
    }
    if (first >= lines.size()) throw std::runtime_error("level text has no grid");
    // The first grid row sets the width. Longer rows are cut off there and shorter ones are filled
    // with spaces, which become Void.
    level.width = static_cast<int>(lines[first].size());
    level.height = static_cast<int>(lines.size() - first);
    const int cells = level.width * level.height;
    // Keeps each cell index within 8 bits, which the search relies on for its packed keys and for
    // the cells it pushes from.
    if (cells > 250) throw std::runtime_error("level is too large for the solver");
    level.floors.assign(cells, Void);
    level.start.contents.assign(cells, Empty);
    level.start.snow.assign(cells, 0);
    for (int y = 0; y < level.height; ++y) {
        const std::string& row = lines[first + y];
        for (int x = 0; x < level.width; ++x) {
            char c = x < static_cast<int>(row.size()) ? static_cast<char>(std::toupper(row[x])) : ' ';
            int i = y * level.width + x;
            std::uint8_t floor = Grass, content = Empty;
            // The ball digits are sums of small 1, medium 2 and large 4, so '3' is small on medium
            // and '6' is medium on large. They differ from the Content values, where Large is 3.
            // Balls start on grass, and no character stands for a finished snowman.
            switch (c) {
            case '\'':
            case '-':
                break;
            case '.':
                floor = Snow;
                break;
            case '#':
                floor = Wall;
                break;
            case 'P':
                floor = Snow;
                level.start.player = i;
                break;
            case 'Q':
                level.start.player = i;
                break;
            case '1':
                content = Small;
                break;
            case '2':
                content = Medium;
                break;
            case '3':
                content = SmallOnMedium;
                break;
            case '4':
                content = Large;
                break;
            case '5':
                content = SmallOnLarge;
                break;
            case '6':
                content = MediumOnLarge;
                break;
            default:
                floor = Void;
                break;
            }
            level.floors[i] = floor;
            level.start.contents[i] = content;
            level.start.snow[i] = floor == Snow;
        }
    }
    if (level.start.player < 0) throw std::runtime_error("level has no player spawn");
    return level;
}

int Level::ballCount() const {
    int n = 0;
    // Relies on the order of Content: up to Large is one ball, Snowman is three, and what remains
    // are the stacks of two.
    for (auto c : start.contents)
        n += c == Empty ? 0 : c <= Large ? 1 : c == Snowman ? 3 : 2;
    return n;
}

bool Level::isSolved(const Position& p, Rules rules, int dreamGoal) const {
    // The garden ignores dreamGoal and wants no ball left outside a snowman, so a board without
    // balls counts as solved. The dream counts snowmen and accepts leftover balls.
    if (rules == Rules::Garden) {
        for (auto c : p.contents)
            if (loose(c)) return false;
        return true;
    }
    int built = 0;
    for (auto c : p.contents)
        built += c == Snowman;
    return built >= dreamGoal;
}

bool Level::step(Position& p, int d, Rules rules) const {
    // The player must stand on a valid cell. A false return leaves p untouched, since the checks
    // come before the first write; replay depends on that.
    const int px = p.player % width, py = p.player / width;
    auto cell = [&](int k) { // index of the cell k steps ahead, or -1 outside the grid
        int x = px + DX[d] * k, y = py + DY[d] * k;
        return x < 0 || y < 0 || x >= width || y >= height ? -1 : y * width + x;
    };
    const int n = cell(1), b = cell(2);
    if (n < 0 || floors[n] == Void || floors[n] == Wall) return false;
    // A reference, so assigning to at below changes the board at n. Cells n and b are always
    // different, so writing to b leaves at intact.
    std::uint8_t& at = p.contents[n];
    if (at == Snowman) return false; // hugging leaves everything where it was
    // Plain walking changes the player's cell and nothing else, snow included. The push search
    // depends on this when it moves the player straight to a pushing cell.
    if (at == Empty) {
        p.player = n;
        return true;
    }
    // Where the ball would go: a free cell of the level's own floor.
    const bool bInside = b >= 0 && (floors[b] == Grass || floors[b] == Snow);
    const std::uint8_t atB = bInside ? p.contents[b] : std::uint8_t{Snowman};
    const bool bFree = bInside && atB == Empty;
    if (!bInside) return false;

    if (rules == Rules::Garden) {
        // Rolling onto snow uses it up and adds one size, up to Large: a small ball arriving on
        // snow becomes Medium and the cell turns bare. A large ball takes the snow too but stays
        // Large.
        const bool grows = p.snow[b];
        auto arrive = [&](std::uint8_t size) { // a ball lands alone on the free cell b
            if (grows) {
                if (size < Large) ++size;
                p.snow[b] = 0;
            }
            p.contents[b] = size;
        };
        // From a stack just the top ball moves, to a free cell and never onto another ball. The
        // lower ball still fills n, so the player stays: SmallOnLarge pushed towards snow leaves
        // Large at n and puts Medium at b.
        switch (at) {
        case SmallOnMedium:
        case SmallOnLarge:
            if (!bFree) return false;
            arrive(Small);
            at = at == SmallOnMedium ? Medium : Large;
            return true;
        case MediumOnLarge:
            if (!bFree) return false;
            arrive(Medium);
            at = Large;
            return true;
        case Small:
            if (bFree)
                arrive(Small);
            else if (const std::uint8_t stack = stackedOnto(Small, atB))
                p.contents[b] = stack;
            else
                return false;
            break;
        case Medium:
            if (bFree)
                arrive(Medium);
            else if (const std::uint8_t stack = stackedOnto(Medium, atB))
                p.contents[b] = stack;
            else
                return false;
            break;
        case Large:
            if (!bFree) return false;
            arrive(Large);
            break;
        default:
            return false;
        }
        // Reached when a lone ball has left n, either to a free cell or onto another ball, so the
        // player steps into its place.
        at = Empty;
        p.player = n;
        return true;
    }

    // The dream: a ball keeps its size only on snow, otherwise it shrinks and a small ball vanishes;
    // snow is left behind where a lone ball was and laid where a ball arrives by shrinking.
    const bool snowB = p.snow[b];
    switch (at) {
    case SmallOnMedium:
    case SmallOnLarge:
    case MediumOnLarge: {
        if (!bFree) return false;
        std::uint8_t top = at == MediumOnLarge ? Medium : Small;
        // Works because the sizes are consecutive: Medium drops to Small and Small to Empty.
        // MediumOnLarge pushed towards grass leaves Large at n and a small ball at b.
        if (!snowB) --top; // Empty when a small ball vanishes
        p.contents[b] = top;
        p.snow[b] = 1;
        at = at == SmallOnMedium ? Medium : Large;
        return true; // the player stays
    }
    case Small:
        if (bFree) {
            if (snowB) p.contents[b] = Small; // a vanishing ball leaves b's floor as it was
        } else if (const std::uint8_t stack = stackedOnto(Small, atB))
            p.contents[b] = stack;
        else
            return false;
        // Stacking leaves both floors alone; snow appears at n just when the ball went to a free
        // cell, even if it vanished there.
        if (bFree) p.snow[n] = 1;
        break;
    case Medium:
        if (bFree) {
            // A medium ball pushed from grass to grass arrives as Small, and both cells are snow
            // afterwards.
            p.contents[b] = snowB ? Medium : Small;
            p.snow[b] = 1;
            p.snow[n] = 1;
        } else if (const std::uint8_t stack = stackedOnto(Medium, atB))
            p.contents[b] = stack;
        else
            return false;
        break;
    case Large:
        if (!bFree) return false;
        p.contents[b] = snowB ? Large : Medium;
        p.snow[b] = 1;
        p.snow[n] = 1;
        break;
    default:
        return false;
    }
    at = Empty;
    p.player = n;
    return true;
}

std::string Level::render(const Position& p) const {
    std::string out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int i = y * width + x;
            char c = ' ';
            if (floors[i] == Wall)
                c = '#';
            else if (floors[i] != Void) {
                // Indexed by Content, so the digits are out of order: Large is 3 and prints '4',
                // SmallOnMedium is 4 and prints '3'. A digit hides the floor, so a ball on snow
                // would be read back as standing on grass.
                static const char balls[] = " 124356*";
                c = p.contents[i] != Empty ? balls[p.contents[i]] : p.snow[i] ? '.' : '\'';
                if (i == p.player) c = p.snow[i] ? 'P' : 'Q';
            }
            out += c;
        }
        out += '\n';
    }
    return out;
}

char moveLetter(int d) {
    return "LRUD"[d];
}

int moveFromLetter(char c) {
    // Accepts both cases. The cast is needed because toupper is undefined for negative char
    // values. The -1 for any other letter makes replay fail.
    switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'L':
        return 0;
    case 'R':
        return 1;
    case 'U':
        return 2;
    case 'D':
        return 3;
    default:
        return -1;
    }
}

} // namespace solver
