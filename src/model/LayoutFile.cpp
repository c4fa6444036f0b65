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

void LayoutFile::checkSpan(const std::function<std::pair<int32_t, int32_t>(size_t index)>& levelSize) const {
    struct Piece {
        std::string name;
        int64_t x, y, width, height;
    };
    std::vector<Piece> rooms;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i]) continue;
        const auto [width, height] = levelSize(i);
        rooms.push_back({"level " + std::to_string(i), levels[i]->x, levels[i]->y, std::max(width, 1),
                         std::max(height, 1)});
    }
    std::vector<Piece> ground;
    for (const Entity& e : entities)
        ground.push_back({e.name, e.x, e.y, 1, 1});

    const auto refuse = [](const Piece& p, const std::string& why) {
        throw platform::Error("Incorrect layout file format: " + p.name + " at " + std::to_string(p.x) + "," +
                              std::to_string(p.y) + " " + why);
    };
    constexpr int64_t reach = std::numeric_limits<int32_t>::max() / 2;
    for (const std::vector<Piece>* pieces : {&rooms, &ground})
        for (const Piece& p : *pieces)
            if (p.x < -reach || p.y < -reach || p.x + p.width > reach || p.y + p.height > reach)
                refuse(p, "lies beyond the tiles a garden can number");
    if (rooms.empty()) {
        if (!ground.empty()) refuse(ground.front(), "lies in a garden that places no level");
        return;
    }

    struct Axis {
        const char* name;
        int64_t Piece::*start;
        int64_t Piece::*size;
    };
    const Axis axes[] = {{"across", &Piece::x, &Piece::width}, {"down", &Piece::y, &Piece::height}};
    const auto measure = [&](const Axis& axis) {
        int64_t sum = 0;
        for (const Piece& p : rooms)
            sum += p.*axis.size;
        return sum;
    };
    // The levels first: where they lie sets the box the garden's own entities are measured from.
    for (const Axis& axis : axes) {
        std::vector<const Piece*> order;
        for (const Piece& p : rooms)
            order.push_back(&p);
        std::sort(order.begin(), order.end(),
                  [&](const Piece* a, const Piece* b) { return a->*axis.start < b->*axis.start; });
        int64_t end = order[0]->*axis.start, empty = 0, widest = 0;
        size_t beyond = 0;
        for (size_t i = 1; i < order.size(); ++i) {
            const Piece& p = *order[i];
            end = std::max(end, order[i - 1]->*axis.start + order[i - 1]->*axis.size);
            if (p.*axis.start <= end) continue;
            empty += p.*axis.start - end;
            if (p.*axis.start - end > widest) {
                widest = p.*axis.start - end;
                beyond = i;
            }
        }
        const int64_t allowed = measure(axis);
        if (empty <= allowed) continue;
        // The level beyond the widest stretch on the side with fewer levels is the likely damaged one;
        // with as many on either side, the one farther from the origin.
        const Piece& before = *order[beyond - 1];
        const Piece& after = *order[beyond];
        const size_t following = order.size() - beyond;
        const auto magnitude = [](const Piece& q) { return std::max(std::llabs(q.x), std::llabs(q.y)); };
        const Piece& far = beyond < following                     ? before
                           : beyond > following                   ? after
                           : magnitude(before) > magnitude(after) ? before
                                                                  : after;
        refuse(far, "lies " + std::to_string(widest) + " tiles " + axis.name +
                        " apart from the other levels: the empty ground between the levels (" +
                        std::to_string(empty) + " tiles) is more than the levels measure end to end (" +
                        std::to_string(allowed) + ")");
    }
    // Then the garden's entities: none farther outside the levels' box than the levels measure.
    for (const Axis& axis : axes) {
        int64_t first = rooms[0].*axis.start, last = first;
        for (const Piece& p : rooms) {
            first = std::min(first, p.*axis.start);
            last = std::max(last, p.*axis.start + p.*axis.size);
        }
        const Piece* farthest = nullptr;
        int64_t outside = 0;
        for (const Piece& p : ground) {
            const int64_t out = std::max(first - p.*axis.start, p.*axis.start + p.*axis.size - last);
            if (out > outside) {
                outside = out;
                farthest = &p;
            }
        }
        const int64_t allowed = measure(axis);
        if (farthest && outside > allowed)
            refuse(*farthest, "lies " + std::to_string(outside) + " tiles " + axis.name +
                                  " outside the levels, farther than the levels measure end to end (" +
                                  std::to_string(allowed) + ")");
    }
}
