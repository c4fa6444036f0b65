// The search packs each position into 256 bits (player, remaining snow, occupied cells) and keeps
// every seen position once in an open-addressing table; the queue is the list of positions itself.
#include "Search.h"

#include <array>
#include <chrono>
#include <stdexcept>

namespace solver {

namespace {

using Key = std::array<std::uint64_t, 4>;

struct Packer {
    const Level& level;
    Rules rules;
    std::vector<int> snowCells; // cells whose floor may be snow in some position
    int cellBits = 8;

    Packer(const Level& l, Rules r) : level(l), rules(r) {
        for (int i = 0; i < static_cast<int>(l.floors.size()); ++i) {
            bool canBeSnow =
                r == Rules::Dream ? (l.floors[i] == Grass || l.floors[i] == Snow) : l.floors[i] == Snow;
            if (canBeSnow) snowCells.push_back(i);
        }
    }

    Key pack(const Position& p) const {
        Key k{};
        int bit = 0;
        auto put = [&](std::uint64_t value, int width) {
            if (bit + width > 256) throw std::runtime_error("position does not fit the solver's key");
            const int word = bit >> 6, offset = bit & 63;
            k[word] |= value << offset;
            if (offset + width > 64) k[word + 1] |= value >> (64 - offset);
            bit += width;
        };
        put(static_cast<std::uint64_t>(p.player), cellBits);
        for (int c : snowCells)
            put(p.snow[c] ? 1 : 0, 1);
        for (int i = 0; i < static_cast<int>(p.contents.size()); ++i)
            if (p.contents[i] != Empty) {
                put(static_cast<std::uint64_t>(i), cellBits);
                put(p.contents[i], 3);
            }
        return k;
    }

    void unpack(const Key& k, Position& p) const {
        int bit = 0;
        auto get = [&](int width) {
            const int word = bit >> 6, offset = bit & 63;
            std::uint64_t v = k[word] >> offset;
            if (offset + width > 64) v |= k[word + 1] << (64 - offset);
            bit += width;
            return v & ((std::uint64_t{1} << width) - 1);
        };
        std::fill(p.contents.begin(), p.contents.end(), Empty);
        std::fill(p.snow.begin(), p.snow.end(), 0);
        p.player = static_cast<int>(get(cellBits));
        for (int c : snowCells)
            p.snow[c] = get(1) != 0;
        while (bit + cellBits + 3 <= 256) {
            auto cell = static_cast<int>(get(cellBits));
            auto content = static_cast<std::uint8_t>(get(3));
            if (content == Empty) break;
            p.contents[cell] = content;
        }
    }
};

std::uint64_t hashKey(const Key& k) {
    std::uint64_t h = 0;
    for (auto w : k) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 32;
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

// A loose ball that no push can ever free: a small or medium ball (or a stack with a small ball on
// top) wedged into a corner of walls can no longer end up in a snowman.
bool hopelessAt(const Level& level, const Position& p, int i) {
    auto c = p.contents[i];
    if (c != Small && c != Medium && c != SmallOnMedium && c != SmallOnLarge) return false;
    int x = i % level.width, y = i / level.width;
    auto solid = [&](int xx, int yy) {
        if (xx < 0 || yy < 0 || xx >= level.width || yy >= level.height) return true;
        auto f = level.floors[yy * level.width + xx];
        return f == Wall || f == Void;
    };
    return (solid(x - 1, y) || solid(x + 1, y)) && (solid(x, y - 1) || solid(x, y + 1));
}

// Only the cells next to and two ahead of the player change in a step.
bool hopeless(const Level& level, const Position& p, int from, int d) {
    static const int DX[4] = {-1, 1, 0, 0}, DY[4] = {0, 0, -1, 1};
    int x = from % level.width, y = from / level.width;
    for (int k = 1; k <= 2; ++k) {
        int xx = x + DX[d] * k, yy = y + DY[d] * k;
        if (xx >= 0 && yy >= 0 && xx < level.width && yy < level.height &&
            hopelessAt(level, p, yy * level.width + xx))
            return true;
    }
    return false;
}

} // namespace

Result solve(const Level& level, const Options& options) {
    auto started = std::chrono::steady_clock::now();
    Result result;
    const int goal = options.dreamGoal >= 0 ? options.dreamGoal : level.ballCount() / 3;
    Packer packer(level, options.rules);

    std::vector<Key> keys;
    std::vector<std::uint32_t> parent;
    std::vector<std::uint8_t> move;
    // Each slot holds the position's index + 1 in its low half and the top of its hash in the high
    // half, so most probes that miss never touch the key itself.
    std::vector<std::uint64_t> table(1u << 16, 0);
    std::uint64_t mask = table.size() - 1;
    auto slotFor = [](std::uint64_t hash, std::uint32_t index) { return (hash >> 32 << 32) | (index + 1); };

    auto insert = [&](const Key& k, std::uint32_t from, std::uint8_t d) -> bool {
        if ((keys.size() + 1) * 2 > table.size()) {
            std::vector<std::uint64_t> bigger(table.size() * 2, 0);
            std::uint64_t m = bigger.size() - 1;
            for (std::uint32_t i = 0; i < keys.size(); ++i) {
                std::uint64_t h = hashKey(keys[i]);
                std::uint64_t s = h & m;
                while (bigger[s])
                    s = (s + 1) & m;
                bigger[s] = slotFor(h, i);
            }
            table.swap(bigger);
            mask = m;
        }
        const std::uint64_t h = hashKey(k);
        std::uint64_t s = h & mask;
        while (table[s]) {
            if ((table[s] >> 32) == (h >> 32) && keys[(table[s] & 0xFFFFFFFFu) - 1] == k) return false;
            s = (s + 1) & mask;
        }
        keys.push_back(k);
        parent.push_back(from);
        move.push_back(d);
        table[s] = slotFor(h, static_cast<std::uint32_t>(keys.size() - 1));
        return true;
    };

    auto finish = [&](std::uint32_t at) {
        std::string path;
        while (at != 0) {
            path += moveLetter(move[at]);
            at = parent[at];
        }
        result.moves.assign(path.rbegin(), path.rend());
        result.solvable = true;
    };

    insert(packer.pack(level.start), 0, 0);
    for (int i = 0; i < static_cast<int>(level.start.contents.size()); ++i)
        if (options.rules == Rules::Garden && hopelessAt(level, level.start, i)) {
            result.states = 1;
            return result;
        }
    if (level.isSolved(level.start, options.rules, goal)) finish(0);
    Position current = level.start, next;
    for (std::uint32_t head = 0; head < keys.size() && !result.solvable; ++head) {
        if (keys.size() >= options.maxStates) {
            result.gaveUp = true;
            break;
        }
        packer.unpack(keys[head], current);
        for (int d = 0; d < 4 && !result.solvable; ++d) {
            next = current;
            if (!level.step(next, d, options.rules)) continue;
            if (options.rules == Rules::Garden && hopeless(level, next, current.player, d)) continue;
            if (!insert(packer.pack(next), head, static_cast<std::uint8_t>(d))) continue;
            if (level.isSolved(next, options.rules, goal))
                finish(static_cast<std::uint32_t>(keys.size() - 1));
        }
    }
    result.states = keys.size();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

bool replay(const Level& level, const std::string& moves, Rules rules, Position& out) {
    out = level.start;
    for (char c : moves) {
        int d = moveFromLetter(c);
        if (d < 0 || !level.step(out, d, rules)) return false;
    }
    return true;
}

} // namespace solver
