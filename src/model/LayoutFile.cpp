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

void LayoutFile::checkSpan(const std::function<std::pair<int32_t, int32_t>(size_t index)>& levelSize,
                           size_t textLength) const {
    struct Piece {
        std::string name;
        int64_t x, y, width, height;
    };
    std::vector<Piece> pieces;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i]) continue;
        const auto [width, height] = levelSize(i);
        pieces.push_back({"level " + std::to_string(i), levels[i]->x, levels[i]->y, std::max(width, 1),
                          std::max(height, 1)});
    }
    for (const Entity& e : entities)
        pieces.push_back({e.name, e.x, e.y, 1, 1});

    constexpr int64_t reach = std::numeric_limits<int32_t>::max() / 2;
    for (const Piece& p : pieces) {
        if (p.x < -reach || p.y < -reach || p.x + p.width > reach || p.y + p.height > reach)
            throw platform::Error("Incorrect layout file format: " + p.name + " at " + std::to_string(p.x) +
                                  "," + std::to_string(p.y) + " lies beyond the tiles a garden can number");
    }
    // Along one axis: the pieces in order of their first tile; an empty stretch between the ones before
    // and the ones after may not be longer than the layout's own text.
    const auto allowed = static_cast<int64_t>(textLength);
    auto check = [&](const char* axis, int64_t Piece::*start, int64_t Piece::*size) {
        std::vector<const Piece*> order;
        for (const Piece& p : pieces)
            order.push_back(&p);
        std::sort(order.begin(), order.end(),
                  [&](const Piece* a, const Piece* b) { return a->*start < b->*start; });
        int64_t end = order.empty() ? 0 : order[0]->*start;
        for (size_t i = 0; i < order.size(); ++i) {
            const Piece& p = *order[i];
            if (i > 0 && p.*start - end > allowed) {
                // The piece beyond the gap on the side with fewer pieces is the likely damaged one; with as
                // many on either side, the one farther from the origin.
                const Piece& before = *order[i - 1];
                const size_t after = order.size() - i;
                const auto magnitude = [](const Piece& q) {
                    return std::max(std::llabs(q.x), std::llabs(q.y));
                };
                const Piece& far = i < after                          ? before
                                   : i > after                        ? p
                                   : magnitude(before) > magnitude(p) ? before
                                                                      : p;
                throw platform::Error("Incorrect layout file format: " + far.name + " at " +
                                      std::to_string(far.x) + "," + std::to_string(far.y) + " lies " +
                                      std::to_string(p.*start - end) + " tiles " + axis +
                                      " apart from the rest, more than all the layout's pieces measure (" +
                                      std::to_string(allowed) + ")");
            }
            end = std::max(end, p.*start + p.*size);
        }
    };
    check("across", &Piece::x, &Piece::width);
    check("down", &Piece::y, &Piece::height);
}
