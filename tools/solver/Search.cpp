// The plain forms of the two exact searches, over whole positions and Level::step: one step at a
// time (breadth first), or push by push with the walk between pushes as the cost (Dijkstra over a
// bucket queue). They are the reference for the packed forms, which take over wherever a level fits.
#include "Search.h"

#include "PackedSearch.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <set>
#include <stdexcept>

namespace solver {

namespace {

using Key = std::array<std::uint64_t, 4>;

// Turns a position into a fixed 256-bit key and back. The layout is 8 bits for the player, one bit
// per snow cell, then 11 bits (cell and content) per occupied cell in ascending order. That fixed
// order gives equal positions equal keys. With 30 snow cells and 3 occupied cells it takes 8 + 30
// + 33 = 71 bits.
struct Packer {
    const Level& level;
    Rules rules;
    std::vector<int> snowCells; // cells whose floor may be snow in some position
    // Enough for the at most 250 cells that parseLevel accepts.
    int cellBits = 8;

    Packer(const Level& l, Rules r) : level(l), rules(r) {
        for (int i = 0; i < static_cast<int>(l.floors.size()); ++i) {
            // Garden snow can only disappear, so the starting snow cells are enough. The dream can
            // lay snow on any grass cell, so all floor cells need a bit there.
            bool canBeSnow =
                r == Rules::Dream ? (l.floors[i] == Grass || l.floors[i] == Snow) : l.floors[i] == Snow;
            if (canBeSnow) snowCells.push_back(i);
        }
    }

    Key pack(const Position& p) const {
        Key k{};
        int bit = 0;
        auto put = [&](std::uint64_t value, int width) {
            // With 100 snow cells there is room for 13 occupied cells, since 8 + 100 + 13 * 11 =
            // 251. One more would throw, and the exception leaves the search.
            if (bit + width > 256) throw std::runtime_error("position does not fit the solver's key");
            const int word = bit >> 6, offset = bit & 63;
            k[word] |= value << offset;
            // A value may straddle two words: 8 bits at bit 60 put 4 in the first word and 4 in
            // the next. Widths stay at 8 or below, so offset is never 0 here and the shift stays
            // under 64.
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

    // Must read the fields in the order pack writes them. The vectors of p must already have the
    // level's size, which is why callers pass a copy of level.start.
    void unpack(const Key& k, Position& p) const {
        int bit = 0;
        auto get = [&](int width) {
            const int word = bit >> 6, offset = bit & 63;
            std::uint64_t v = k[word] >> offset;
            if (offset + width > 64) v |= k[word + 1] << (64 - offset);
            bit += width;
            return v & ((std::uint64_t{1} << width) - 1);
        };
        // The same position is reused for many keys, so what the last one left must be cleared
        // first.
        std::fill(p.contents.begin(), p.contents.end(), Empty);
        std::fill(p.snow.begin(), p.snow.end(), 0);
        p.player = static_cast<int>(get(cellBits));
        for (int c : snowCells)
            p.snow[c] = get(1) != 0;
        // The unused tail of a key is zero, and pack never writes an Empty content, so a zero
        // content ends the list. The bound ends it when fewer than 11 bits remain and keeps get
        // inside the key.
        while (bit + cellBits + 3 <= 256) {
            auto cell = static_cast<int>(get(cellBits));
            auto content = static_cast<std::uint8_t>(get(3));
            if (content == Empty) break;
            p.contents[cell] = content;
        }
    }
};

// Each word is mixed into the running value, so the order of the words matters. The final rounds
// spread the bits because Seen uses both ends: the low bits choose the slot and the top 32 serve
// as a tag.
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
    // Large and MediumOnLarge are left out because they can still become a snowman in a corner,
    // with the missing balls pushed on top.
    if (c != Small && c != Medium && c != SmallOnMedium && c != SmallOnLarge) return false;
    int x = i % level.width, y = i / level.width;
    auto solid = [&](int xx, int yy) {
        if (xx < 0 || yy < 0 || xx >= level.width || yy >= level.height) return true;
        auto f = level.floors[yy * level.width + xx];
        return f == Wall || f == Void;
    };
    // One solid side per axis is enough. With a wall on the left, the ball cannot be pushed left,
    // and the player cannot stand there to push it right. The same goes for up and down.
    return (solid(x - 1, y) || solid(x + 1, y)) && (solid(x, y - 1) || solid(x, y + 1));
}

// Only the cells next to and two ahead of the player change in a step.
bool hopeless(const Level& level, const Position& p, int from, int d) {
    static const int SX[4] = {-1, 1, 0, 0}, SY[4] = {0, 0, -1, 1};
    // from is the player's cell before the step; after pushing a lone ball the player has moved
    // on, and counting from there would check the wrong cells. Other balls were checked when they
    // last changed, or by startIsHopeless.
    int x = from % level.width, y = from / level.width;
    for (int k = 1; k <= 2; ++k) {
        int xx = x + SX[d] * k, yy = y + SY[d] * k;
        if (xx >= 0 && yy >= 0 && xx < level.width && yy < level.height &&
            hopelessAt(level, p, yy * level.width + xx))
            return true;
    }
    return false;
}

// Every position seen, once, with an open-addressing index. Each slot holds the position's index + 1
// in its low half and the top of its hash in the high half, so most missed probes skip the key.
class Seen {
  public:
    // In order of discovery, with the start at index 0. The searches keep parallel vectors under
    // the same indices, and the breadth-first ones also use this list as their queue.
    std::vector<Key> keys;

    // Index of the key and whether it was added just now.
    std::pair<std::uint32_t, bool> add(const Key& k) {
        // Keeps the table at most half full, so the probing below always meets an empty slot. It
        // must come before the slot is chosen, since growing changes the mask. The first growth
        // comes with key 32769, in a table of 65536 slots.
        if ((keys.size() + 1) * 2 > table_.size()) grow();
        const std::uint64_t h = hashKey(k);
        std::uint64_t s = h & mask_;
        while (table_[s]) {
            auto at = static_cast<std::uint32_t>((table_[s] & 0xFFFFFFFFu) - 1);
            // Equal tags do not prove equal keys, so the full comparison still decides.
            if ((table_[s] >> 32) == (h >> 32) && keys[at] == k) return {at, false};
            s = (s + 1) & mask_;
        }
        keys.push_back(k);
        table_[s] = slot(h, static_cast<std::uint32_t>(keys.size() - 1));
        return {static_cast<std::uint32_t>(keys.size() - 1), true};
    }

  private:
    // The size must stay a power of two, because the mask of size - 1 replaces a division; grow
    // keeps this by doubling.
    std::vector<std::uint64_t> table_ = std::vector<std::uint64_t>(1u << 16, 0);
    std::uint64_t mask_ = (1u << 16) - 1;

    static std::uint64_t slot(std::uint64_t hash, std::uint32_t index) {
        // Stores index + 1 so that a used slot is never zero, the mark of an empty one.
        return (hash >> 32 << 32) | (index + 1);
    }

    void grow() {
        std::vector<std::uint64_t> bigger(table_.size() * 2, 0);
        std::uint64_t m = bigger.size() - 1;
        // Slots depend on the mask, so every key is placed anew. The keys are all different, so
        // finding an empty slot is enough and nothing is compared.
        for (std::uint32_t i = 0; i < keys.size(); ++i) {
            std::uint64_t h = hashKey(keys[i]);
            std::uint64_t s = h & m;
            while (bigger[s])
                s = (s + 1) & m;
            bigger[s] = slot(h, i);
        }
        table_.swap(bigger);
        mask_ = m;
    }
};

bool startIsHopeless(const Level& level, const Options& options) {
    // Checks the whole board once, because hopeless looks just at the cells a step touches. The
    // dream is exempt: it can be solved with balls left over.
    if (options.rules != Rules::Garden) return false;
    for (int i = 0; i < static_cast<int>(level.start.contents.size()); ++i)
        if (hopelessAt(level, level.start, i)) return true;
    return false;
}

// The cells come out in ascending order, which the comparison with the sorted request and the set
// in snowmanCells rely on.
std::vector<int> snowmenOf(const Position& p) {
    std::vector<int> cells;
    for (int i = 0; i < static_cast<int>(p.contents.size()); ++i)
        if (p.contents[static_cast<std::size_t>(i)] == Snowman) cells.push_back(i);
    return cells;
}

bool snowmenStandWhereAsked(const Level& level, const Position& p, const Options& options) {
    // The request is sorted on a copy, so its order does not matter, but a cell named twice can
    // never match. When both options are set, both must hold.
    if (!options.snowmenAt.empty()) {
        std::vector<int> asked = options.snowmenAt;
        std::sort(asked.begin(), asked.end());
        if (snowmenOf(p) != asked) return false;
    }
    if (!options.snowmenByWalls) return true;
    for (int i : snowmenOf(p)) {
        const int x = i % level.width, y = i / level.width;
        // The cells just inside the outermost row or column count, and one such side is enough. In
        // a level 8 wide, that means column 1 or column 6.
        if (x != 1 && y != 1 && x != level.width - 2 && y != level.height - 2) return false;
    }
    return true;
}

int goalOf(const Level& level, const Options& options) {
    // The division rounds down, so 7 balls ask for 2 snowmen. An explicit goal of 0 is kept, and
    // in the dream it makes the start itself solved.
    return options.dreamGoal >= 0 ? options.dreamGoal : level.ballCount() / 3;
}

const int DX[4] = {-1, 1, 0, 0}, DY[4] = {0, 0, -1, 1};

// Breadth-first search with one step per edge. parent and move share the indices of seen.keys, so
// both must grow exactly when add reports a new key. Entry 0 is a filler for the start.
Result solveEveryStep(const Level& level, const Options& options) {
    Result result;
    const int goal = goalOf(level, options);
    Packer packer(level, options.rules);
    Seen seen;
    std::vector<std::uint32_t> parent{0};
    std::vector<std::uint8_t> move{0};
    seen.add(packer.pack(level.start));
    // Follows the parents back to the start, which collects the moves last to first, and then
    // reverses them.
    auto finish = [&](std::uint32_t at) {
        std::string path;
        for (; at != 0; at = parent[at])
            path += moveLetter(move[at]);
        result.moves.assign(path.rbegin(), path.rend());
        result.solvable = true;
    };
    if (startIsHopeless(level, options)) {
        result.states = 1;
        return result;
    }
    // The loop below tests positions as they are added, so the start needs its own test. If it
    // passes, the solution is an empty string.
    if (level.isSolved(level.start, options.rules, goal) &&
        snowmenStandWhereAsked(level, level.start, options))
        finish(0);
    Position current = level.start, next;
    for (std::uint32_t head = 0; head < seen.keys.size() && !result.solvable; ++head) {
        // Checked once per expanded position, so the count can pass the limit slightly; up to four
        // positions are added between two checks.
        if (seen.keys.size() >= options.maxStates) {
            result.gaveUp = true;
            break;
        }
        packer.unpack(seen.keys[head], current);
        for (int d = 0; d < 4 && !result.solvable; ++d) {
            next = current;
            if (!level.step(next, d, options.rules)) continue;
            if (options.rules == Rules::Garden && hopeless(level, next, current.player, d)) continue;
            if (!seen.add(packer.pack(next)).second) continue;
            parent.push_back(head);
            move.push_back(static_cast<std::uint8_t>(d));
            // Positions are found in order of their step count, so the first solved one is already
            // at the least distance and can be accepted as soon as it is added.
            if (level.isSolved(next, options.rules, goal) && snowmenStandWhereAsked(level, next, options))
                finish(static_cast<std::uint32_t>(seen.keys.size() - 1));
        }
    }
    result.states = seen.keys.size();
    return result;
}

// Steps from the player's cell to every cell reachable without pushing; -1 where unreachable.
void walkDistances(const Level& level, const Position& p, std::vector<int>& dist, std::vector<int>& queue) {
    // dist must already have one entry per cell. Afterwards queue holds exactly the reachable
    // cells, nearest first and starting with the player's own; solveByPushes goes through it to
    // find pushes.
    std::fill(dist.begin(), dist.end(), -1);
    queue.clear();
    dist[p.player] = 0;
    queue.push_back(p.player);
    for (std::size_t h = 0; h < queue.size(); ++h) {
        int c = queue[h], x = c % level.width, y = c / level.width;
        for (int d = 0; d < 4; ++d) {
            int xx = x + DX[d], yy = y + DY[d];
            if (xx < 0 || yy < 0 || xx >= level.width || yy >= level.height) continue;
            int n = yy * level.width + xx;
            if (dist[n] >= 0 || p.contents[n] != Empty) continue;
            if (level.floors[n] != Grass && level.floors[n] != Snow) continue;
            dist[n] = dist[c] + 1;
            queue.push_back(n);
        }
    }
}

// A shortest walk from the player's cell to the target, as move letters.
std::string walkTo(const Level& level, const Position& p, int target) {
    // Works backwards from the target, one step closer to the player each time, and reverses the
    // letters at the end. The target must be reachable, or no neighbour would match and the loop
    // would not end.
    std::vector<int> dist(p.contents.size()), queue;
    walkDistances(level, p, dist, queue);
    std::string path;
    for (int c = target; c != p.player;) {
        int x = c % level.width, y = c / level.width;
        for (int d = 0; d < 4; ++d) { // step back to a neighbour one closer, remembering the way forward
            int xx = x - DX[d], yy = y - DY[d];
            if (xx < 0 || yy < 0 || xx >= level.width || yy >= level.height) continue;
            int n = yy * level.width + xx;
            if (dist[n] == dist[c] - 1 && dist[n] >= 0) {
                path += moveLetter(d);
                c = n;
                break;
            }
        }
    }
    return std::string(path.rbegin(), path.rend());
}

// Each edge is a walk plus one push. This stays exact because walking changes nothing but the
// player's cell and only pushes can complete a level. A bucket holds the positions reached with
// that total of steps, so taking the buckets in order visits positions by rising cost.
Result solveByPushes(const Level& level, const Options& options) {
    Result result;
    const int goal = goalOf(level, options);
    Packer packer(level, options.rules);
    Seen seen;
    // These vectors and the two below share the indices of seen.keys; entry 0 belongs to the
    // start.
    std::vector<std::uint32_t> parent{0}, cost{0};
    std::vector<std::uint8_t> pushFrom{0}, pushDir{0}; // where the player stood and which way it pushed
    std::vector<std::vector<std::uint32_t>> buckets(1);
    seen.add(packer.pack(level.start));
    buckets[0].push_back(0);
    if (startIsHopeless(level, options)) {
        result.states = 1;
        return result;
    }
    std::vector<int> dist(level.start.contents.size()), queue;
    Position current = level.start, next;
    std::int64_t found = -1;
    for (std::uint32_t c = 0; c < buckets.size() && found < 0; ++c) {
        for (std::size_t i = 0; i < buckets[c].size() && found < 0; ++i) {
            const std::uint32_t at = buckets[c][i];
            // An improved position is queued again in a cheaper bucket and its old entry stays
            // behind. Only the entry that matches the current cost is expanded.
            if (cost[at] != c) continue; // reached more cheaply since it was queued
            packer.unpack(seen.keys[at], current);
            // Tested when taken from the queue, not when added, because a cheaper way to the same
            // or another solved position may still turn up until then.
            if (level.isSolved(current, options.rules, goal)) {
                found = at;
                break;
            }
            if (seen.keys.size() >= options.maxStates) {
                result.gaveUp = true;
                // Moves c past the last bucket so that the outer loop ends as well; the clean-up
                // after the inner loop limits its index for this case.
                c = static_cast<std::uint32_t>(buckets.size());
                break;
            }
            walkDistances(level, current, dist, queue);
            for (int from : queue) {
                int x = from % level.width, y = from / level.width;
                for (int d = 0; d < 4; ++d) {
                    int xx = x + DX[d], yy = y + DY[d];
                    if (xx < 0 || yy < 0 || xx >= level.width || yy >= level.height) continue;
                    auto content = current.contents[yy * level.width + xx];
                    // An empty cell means a walk, which the distances already cover, and a snowman
                    // never moves.
                    if (content == Empty || content == Snowman) continue;
                    next = current;
                    next.player = from;
                    if (!level.step(next, d, options.rules)) continue;
                    if (options.rules == Rules::Garden && hopeless(level, next, from, d)) continue;
                    // At least c + 1, so nothing is ever added to the bucket being read. From cost
                    // 10, a walk of 4 and the push give 15.
                    const std::uint32_t newCost = c + static_cast<std::uint32_t>(dist[from]) + 1;
                    auto [index, added] = seen.add(packer.pack(next));
                    if (added) {
                        parent.push_back(at);
                        cost.push_back(newCost);
                        pushFrom.push_back(static_cast<std::uint8_t>(from));
                        pushDir.push_back(static_cast<std::uint8_t>(d));
                    } else if (newCost < cost[index]) {
                        // Changing the parent is sound because this position has not been expanded
                        // yet: expanded ones cost at most c, which is below newCost.
                        parent[index] = at;
                        cost[index] = newCost;
                        pushFrom[index] = static_cast<std::uint8_t>(from);
                        pushDir[index] = static_cast<std::uint8_t>(d);
                    } else {
                        continue;
                    }
                    // Costs can skip values, so the buckets in between may stay empty. Resizing
                    // can move the buckets, so the loops index them afresh and hold no reference.
                    if (buckets.size() <= newCost) buckets.resize(newCost + 1);
                    buckets[newCost].push_back(index);
                }
            }
        }
        // Swapping with an empty vector gives back the memory of a finished bucket, which clear
        // would keep.
        std::vector<std::uint32_t>().swap(buckets[std::min<std::size_t>(c, buckets.size() - 1)]);
    }
    result.states = seen.keys.size();
    if (found < 0) return result;
    std::vector<std::uint32_t> chain;
    for (auto at = static_cast<std::uint32_t>(found); at != 0; at = parent[at])
        chain.push_back(at);
    Position p = level.start;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // The parent's key has the player where the previous push left it, so the walk to the
        // pushing cell starts there. The walk's letters and the push add up to the cost of that
        // edge.
        packer.unpack(seen.keys[parent[*it]], p);
        result.moves += walkTo(level, p, pushFrom[*it]);
        result.moves += moveLetter(pushDir[*it]);
    }
    result.solvable = true;
    return result;
}

} // namespace

// The packed search is tried first unless plain is set, and its false return leads to one of the
// searches above. The time is written last because the assignments replace the whole result.
Result solve(const Level& level, const Options& options) {
    auto started = std::chrono::steady_clock::now();
    Result result;
    // Where the snowmen must stand only the step-by-step search asks.
    if (options.snowmenByWalls || !options.snowmenAt.empty())
        result = solveEveryStep(level, options);
    else if (options.plain || !solvePacked(level, options, result))
        result = options.everyStep ? solveEveryStep(level, options) : solveByPushes(level, options);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

// Goes through the garden's positions breadth first without stopping at the first solution. It
// keeps no parents, as no path is asked for, and plays by the garden's rules whatever
// options.rules says.
SnowmanCells snowmanCells(const Level& level, const Options& options) {
    SnowmanCells found;
    const auto started = std::chrono::steady_clock::now();
    const int goal = goalOf(level, options);
    Packer packer(level, Rules::Garden);
    Seen seen;
    // Many solved positions differ just in the player's cell or in how they were reached. The set
    // keeps one copy of each group of cells and puts the groups in order.
    std::set<std::vector<int>> sets;
    seen.add(packer.pack(level.start));
    if (!startIsHopeless(level, options)) {
        Position current = level.start, next;
        for (std::uint32_t head = 0; head < seen.keys.size(); ++head) {
            if (seen.keys.size() >= options.maxStates) {
                found.search.gaveUp = true;
                break;
            }
            packer.unpack(seen.keys[head], current);
            if (level.isSolved(current, Rules::Garden, goal)) {
                // Once every ball stands in a snowman, nothing can move any more: only walks follow.
                sets.insert(snowmenOf(current));
                continue;
            }
            for (int d = 0; d < 4; ++d) {
                next = current;
                if (!level.step(next, d, Rules::Garden)) continue;
                if (hopeless(level, next, current.player, d)) continue;
                seen.add(packer.pack(next));
            }
        }
    }
    found.sets.assign(sets.begin(), sets.end());
    // Can be true together with gaveUp, when some groups were found before the limit stopped the
    // search.
    found.search.solvable = !found.sets.empty();
    found.search.states = seen.keys.size();
    found.search.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return found;
}

bool replay(const Level& level, const std::string& moves, Rules rules, Position& out) {
    // On failure out holds the position before the refused step, as step changes nothing when it
    // returns false. Success says that all moves were possible, not that the level is solved; the
    // caller can ask isSolved about out.
    out = level.start;
    for (char c : moves) {
        int d = moveFromLetter(c);
        if (d < 0 || !level.step(out, d, rules)) return false;
    }
    return true;
}

} // namespace solver
