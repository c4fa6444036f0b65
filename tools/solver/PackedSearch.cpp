// The packed searches. A key holds the player's walkable cell, one bit per cell that can hold snow,
// and the occupied cells in ascending order, each with what it holds (a zero entry ends the list).
// Positions are met and numbered in exactly the plain searches' order, so the answers are the same.
#include "PackedSearch.h"

#include <array>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace solver {

namespace {

const int DX[4] = {-1, 1, 0, 0}, DY[4] = {0, 0, -1, 1};
const int OPPOSITE[4] = {1, 0, 3, 2};

// For the search's big tables: whole huge pages where the system offers them, since touching fresh
// memory a small page at a time costs as much as the search itself on a large level.
template <class T> struct BigAllocator {
    using value_type = T;
    static constexpr std::size_t Huge = std::size_t{1} << 21;

    BigAllocator() = default;
    template <class U> BigAllocator(const BigAllocator<U>&) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
#if defined(MADV_HUGEPAGE)
        if (bytes >= Huge) {
            const std::size_t rounded = (bytes + Huge - 1) & ~(Huge - 1);
            void* p = std::aligned_alloc(Huge, rounded);
            if (!p) throw std::bad_alloc();
            madvise(p, rounded, MADV_HUGEPAGE);
            return static_cast<T*>(p);
        }
#endif
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* p, std::size_t n) {
#if defined(MADV_HUGEPAGE)
        if (n * sizeof(T) >= Huge) return std::free(p);
#endif
        ::operator delete(p);
    }
    template <class U> bool operator==(const BigAllocator<U>&) const {
        return true;
    }
};

template <class T> using BigVector = std::vector<T, BigAllocator<T>>;

template <int W> struct Key {
    std::uint64_t w[W] = {};

    bool operator==(const Key& o) const {
        for (int i = 0; i < W; ++i)
            if (w[i] != o.w[i]) return false;
        return true;
    }
    std::uint64_t get(int bit, int width) const {
        const int word = bit >> 6, offset = bit & 63;
        std::uint64_t v = w[word] >> offset;
        if constexpr (W > 1)
            if (offset + width > 64) v |= w[word + 1] << (64 - offset);
        return v & ((std::uint64_t{1} << width) - 1);
    }
    // Into bits that are still zero.
    void put(int bit, int width, std::uint64_t value) {
        const int word = bit >> 6, offset = bit & 63;
        w[word] |= value << offset;
        if constexpr (W > 1)
            if (offset + width > 64) w[word + 1] |= value >> (64 - offset);
    }
    bool test(int bit) const { return (w[bit >> 6] >> (bit & 63)) & 1; }
    void set(int bit) { w[bit >> 6] |= std::uint64_t{1} << (bit & 63); }
    void clear(int bit) { w[bit >> 6] &= ~(std::uint64_t{1} << (bit & 63)); }
    std::uint64_t hash() const {
        std::uint64_t h = 0;
        for (int i = 0; i < W; ++i) {
            h = (h ^ w[i]) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 32;
        }
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        return h;
    }
};

// A key of up to this many words also fits one unsigned number, for changing its list in place.
#if defined(__SIZEOF_INT128__)
constexpr int WholeWords = 2;
template <int W> using WholeKey = std::conditional_t<W == 1, std::uint64_t, unsigned __int128>;
#else
constexpr int WholeWords = 1;
template <int W> using WholeKey = std::uint64_t;
#endif

// Every position seen, once, numbered in the order met. The keys sit in the slots themselves, so a
// probe reads one place in memory, and callers can fetch that place ahead of the probe.
template <int W> class Seen {
  public:
    BigVector<Key<W>> keys;

    // Makes room for this many more keys before their slots are fetched ahead.
    void reserve(std::size_t more) {
        while ((keys.size() + more) * 2 > slots_.size())
            grow();
    }
    void prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }

    struct Found {
        std::uint32_t index;
        bool added;
        std::uint32_t& cost; // kept beside the key, where a probe has just read it
    };

    // The key's index, whether it was added just now (with this cost), and its cost.
    Found add(const Key<W>& k, std::uint64_t hash, std::uint32_t cost = 0) {
        if ((keys.size() + 1) * 2 > slots_.size()) grow();
        std::uint64_t s = hash & mask_;
        while (slots_[s].index) {
            if (slots_[s].key == k) return {slots_[s].index - 1, false, slots_[s].cost};
            s = (s + 1) & mask_;
        }
        keys.push_back(k);
        slots_[s] = {k, static_cast<std::uint32_t>(keys.size()), cost};
        return {static_cast<std::uint32_t>(keys.size() - 1), true, slots_[s].cost};
    }

  private:
    struct Slot {
        Key<W> key;
        std::uint32_t index = 0; // the key's index + 1; 0 marks a free slot
        std::uint32_t cost = 0;
    };
    BigVector<Slot> slots_ = BigVector<Slot>(1u << 16);
    std::uint64_t mask_ = (1u << 16) - 1;

    void grow() {
        BigVector<Slot> bigger(slots_.size() * 2);
        const std::uint64_t m = bigger.size() - 1;
        for (const Slot& slot : slots_) { // in slot order, so the new table fills nearly in order too
            if (!slot.index) continue;
            std::uint64_t s = slot.key.hash() & m;
            while (bigger[s].index)
                s = (s + 1) & m;
            bigger[s] = slot;
        }
        slots_.swap(bigger);
        mask_ = m;
    }
};

// What the search needs to know of a level, worked out once: its walkable cells (grass or snow, the
// only cells a player or a ball can be on), their neighbours, which of them can hold snow, which are
// corners, and where each part of a key sits.
struct Layout {
    int cells = 0; // walkable cells
    int cellBits = 1, snowStart = 0, ballStart = 0, entryBits = 0, maxEntries = 0, bits = 0;
    std::vector<int> levelCell;                  // per walkable cell
    std::vector<int> walkable;                   // per level cell: its walkable index or -1
    std::vector<std::array<std::int16_t, 4>> to; // per walkable cell and direction: the next one or -1
    std::vector<std::int16_t> snowBit;           // per walkable cell: its bit in a key or -1
    std::vector<std::uint8_t> corner;            // walls or the void on both a side and the top or bottom

    Layout(const Level& level, Rules rules) {
        const int all = level.width * level.height;
        walkable.assign(all, -1);
        for (int i = 0; i < all; ++i)
            if (level.floors[i] == Grass || level.floors[i] == Snow) {
                walkable[i] = cells++;
                levelCell.push_back(i);
            }
        while ((1 << cellBits) < cells)
            ++cellBits;
        snowStart = cellBits;
        int snowBits = 0;
        to.resize(cells);
        snowBit.assign(cells, -1);
        corner.assign(cells, 0);
        auto solid = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= level.width || y >= level.height) return true;
            auto f = level.floors[y * level.width + x];
            return f == Wall || f == Void;
        };
        for (int c = 0; c < cells; ++c) {
            const int i = levelCell[c], x = i % level.width, y = i / level.width;
            for (int d = 0; d < 4; ++d) {
                int xx = x + DX[d], yy = y + DY[d];
                bool inside = xx >= 0 && yy >= 0 && xx < level.width && yy < level.height;
                to[c][d] = static_cast<std::int16_t>(inside ? walkable[yy * level.width + xx] : -1);
            }
            if (rules == Rules::Dream || level.floors[i] == Snow)
                snowBit[c] = static_cast<std::int16_t>(snowStart + snowBits++);
            corner[c] = (solid(x - 1, y) || solid(x + 1, y)) && (solid(x, y - 1) || solid(x, y + 1));
        }
        ballStart = snowStart + snowBits;
        entryBits = cellBits + 3;
        maxEntries = level.ballCount();
        bits = ballStart + maxEntries * entryBits;
    }
};

// A small or medium ball, or a stack with a small ball on top, in a corner never joins a snowman.
bool hopelessIn(const Layout& layout, int cell, std::uint8_t content) {
    return layout.corner[cell] &&
           (content == Small || content == Medium || content == SmallOnMedium || content == SmallOnLarge);
}

// Both searches over keys of W words, by the garden's or the dream's rule.
template <int W, bool Garden> class Packed {
  public:
    Packed(const Level& level, const Options& options, const Layout& layout)
        : level_(level), layout_(layout),
          goal_(options.dreamGoal >= 0 ? options.dreamGoal : level.ballCount() / 3),
          maxStates_(options.maxStates), grid_(layout.cells, Empty), cells_(layout.maxEntries + 1),
          contents_(layout.maxEntries + 1), dist_(layout.cells), stamp_(layout.cells, 0) {
        for (int c = 0; c < layout.cells; ++c)
            if (layout.snowBit[c] >= 0) snowMask_.set(layout.snowBit[c]);
        queue_.resize(layout.cells);
        candidates_.resize(4 * static_cast<std::size_t>(layout.cells));
        slot_.resize(layout.cells);
    }

    Result byPushes() {
        Result result;
        // How each position was reached most cheaply so far: from which, where the player stood (a
        // level cell) and which way it pushed.
        struct Link {
            std::uint32_t parent;
            std::uint8_t from, dir;
        };
        BigVector<Link> links{{0, 0, 0}};
        BigVector<std::uint32_t> cost{0};
        std::vector<std::vector<std::uint32_t>> buckets(1);
        add(startKey());
        buckets[0].push_back(0);
        if (startIsHopeless()) {
            result.states = 1;
            return result;
        }
        std::int64_t found = -1;
        Key<W> next;
        bool solved = false;
        for (std::uint32_t c = 0; c < buckets.size() && found < 0; ++c) {
            for (std::size_t i = 0; i < buckets[c].size() && found < 0; ++i) {
                const std::uint32_t at = buckets[c][i];
                if (cost[at] != c) continue; // reached more cheaply since it was queued
                load(seen_.keys[at]);
                if (solvedNow_) {
                    found = at;
                    break;
                }
                if (seen_.keys.size() >= maxStates_) {
                    result.gaveUp = true;
                    c = static_cast<std::uint32_t>(buckets.size());
                    break;
                }
                // Walk the player's region breadth first; each ball next to a cell as it is reached
                // is a push to try, in the order the walk reaches them.
                int count = 0;
                walkFromPlayer([&](int from, int d) {
                    if (step(from, d, next, solved)) candidates_[count++] = {next, next.hash(), from, d};
                });
                seen_.reserve(count);
                for (int k = 0; k < count; ++k)
                    seen_.prefetch(candidates_[k].hash);
                for (int j = 0; j < count; ++j) {
                    const Candidate& k = candidates_[j];
                    const std::uint32_t newCost = c + static_cast<std::uint32_t>(dist_[k.from]) + 1;
                    const Link link{at, static_cast<std::uint8_t>(layout_.levelCell[k.from]),
                                    static_cast<std::uint8_t>(k.dir)};
                    auto [index, added, seenCost] = seen_.add(k.key, k.hash, newCost);
                    if (added) {
                        links.push_back(link);
                        cost.push_back(newCost);
                    } else if (newCost < seenCost) {
                        links[index] = link;
                        cost[index] = seenCost = newCost;
                    } else {
                        continue;
                    }
                    if (buckets.size() <= newCost) buckets.resize(newCost + 1);
                    buckets[newCost].push_back(index);
                }
            }
            std::vector<std::uint32_t>().swap(buckets[std::min<std::size_t>(c, buckets.size() - 1)]);
        }
        result.states = seen_.keys.size();
        if (found < 0) return result;
        std::vector<std::uint32_t> chain;
        for (auto at = static_cast<std::uint32_t>(found); at != 0; at = links[at].parent)
            chain.push_back(at);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Link& link = links[*it];
            load(seen_.keys[link.parent]);
            result.moves += walkTo(layout_.walkable[link.from]);
            result.moves += moveLetter(link.dir);
        }
        result.solvable = true;
        return result;
    }

    Result everyStep() {
        Result result;
        BigVector<std::uint32_t> parent{0};
        BigVector<std::uint8_t> move{0};
        add(startKey());
        auto finish = [&](std::uint32_t at) {
            std::string path;
            for (; at != 0; at = parent[at])
                path += moveLetter(move[at]);
            result.moves.assign(path.rbegin(), path.rend());
            result.solvable = true;
        };
        if (startIsHopeless()) {
            result.states = 1;
            return result;
        }
        load(seen_.keys[0]);
        if (solvedNow_) finish(0);
        struct Next {
            Key<W> key;
            std::uint64_t hash;
            int dir;
            bool solved;
        };
        Next next[4];
        for (std::uint32_t head = 0; head < seen_.keys.size() && !result.solvable; ++head) {
            if (seen_.keys.size() >= maxStates_) {
                result.gaveUp = true;
                break;
            }
            load(seen_.keys[head]);
            int count = 0;
            for (int d = 0; d < 4; ++d)
                if (step(player_, d, next[count].key, next[count].solved)) {
                    next[count].hash = next[count].key.hash();
                    next[count++].dir = d;
                }
            seen_.reserve(count);
            for (int k = 0; k < count; ++k)
                seen_.prefetch(next[k].hash);
            for (int k = 0; k < count && !result.solvable; ++k) {
                if (!seen_.add(next[k].key, next[k].hash).added) continue;
                parent.push_back(head);
                move.push_back(static_cast<std::uint8_t>(next[k].dir));
                if (next[k].solved) finish(static_cast<std::uint32_t>(seen_.keys.size() - 1));
            }
        }
        result.states = seen_.keys.size();
        return result;
    }

  private:
    struct Candidate {
        Key<W> key;
        std::uint64_t hash;
        int from, dir;
    };

    const Level& level_;
    const Layout& layout_;
    const int goal_;
    const std::uint64_t maxStates_;
    Seen<W> seen_;
    Key<W> snowMask_;

    // The loaded position: its key, the player, what each walkable cell holds, and the occupied
    // cells in ascending order.
    Key<W> key_;
    int player_ = 0;
    std::vector<std::uint8_t> grid_;
    std::vector<int> cells_;
    std::vector<std::uint8_t> contents_;
    int occupied_ = 0, loose_ = 0, snowmen_ = 0;
    bool solvedNow_ = false;

    std::vector<int> dist_, queue_, slot_; // slot_: a cell's place in the loaded list of occupied cells
    std::vector<std::uint32_t> stamp_;     // dist_ holds for cells stamped with walk_
    std::uint32_t walk_ = 0;
    std::vector<Candidate> candidates_;

    void add(const Key<W>& k) { seen_.add(k, k.hash()); }

    Key<W> startKey() const {
        Key<W> k;
        k.put(0, layout_.cellBits, static_cast<std::uint64_t>(layout_.walkable[level_.start.player]));
        int entry = 0;
        for (int c = 0; c < layout_.cells; ++c) {
            const int i = layout_.levelCell[c];
            if (layout_.snowBit[c] >= 0 && level_.start.snow[i]) k.set(layout_.snowBit[c]);
            if (level_.start.contents[i] != Empty)
                k.put(layout_.ballStart + entry++ * layout_.entryBits, layout_.entryBits,
                      static_cast<std::uint64_t>(c) | static_cast<std::uint64_t>(level_.start.contents[i])
                                                          << layout_.cellBits);
        }
        return k;
    }

    bool startIsHopeless() const {
        if (!Garden) return false;
        for (int c = 0; c < layout_.cells; ++c)
            if (hopelessIn(layout_, c, level_.start.contents[layout_.levelCell[c]])) return true;
        return false;
    }

    bool solvedBy(int loose, int snowmen) const { return Garden ? loose == 0 : snowmen >= goal_; }
    static int isLoose(std::uint8_t content) { return content != Empty && content != Snowman; }

    void load(const Key<W>& k) {
        for (int i = 0; i < occupied_; ++i)
            grid_[cells_[i]] = Empty;
        key_ = k;
        player_ = static_cast<int>(k.get(0, layout_.cellBits));
        occupied_ = 0;
        loose_ = snowmen_ = 0;
        const std::uint64_t cellMask = (std::uint64_t{1} << layout_.cellBits) - 1;
        for (int i = 0; i < layout_.maxEntries; ++i) {
            const std::uint64_t e = k.get(layout_.ballStart + i * layout_.entryBits, layout_.entryBits);
            const auto content = static_cast<std::uint8_t>(e >> layout_.cellBits);
            if (content == Empty) break;
            cells_[occupied_] = static_cast<int>(e & cellMask);
            slot_[e & cellMask] = occupied_;
            contents_[occupied_++] = content;
            grid_[e & cellMask] = content;
            loose_ += content != Snowman;
            snowmen_ += content == Snowman;
        }
        solvedNow_ = solvedBy(loose_, snowmen_);
    }

    // One step of the loaded position's player standing at `from` (the same rule as Level::step);
    // false when nothing changes or, in the garden, when a ball ends up hopeless.
    bool step(int from, int d, Key<W>& out, bool& solved) const {
        const int n = layout_.to[from][d];
        if (n < 0) return false;
        const std::uint8_t at = grid_[n];
        if (at == Snowman) return false;
        const int b = layout_.to[n][d];
        if (at == Empty) {
            if (Garden && b >= 0 && hopelessIn(layout_, b, grid_[b])) return false;
            out = key_;
            out.w[0] &= ~((std::uint64_t{1} << layout_.cellBits) - 1);
            out.w[0] |= static_cast<std::uint64_t>(n);
            solved = solvedNow_;
            return true;
        }
        if (b < 0) return false;
        const std::uint8_t atB = grid_[b];
        const bool bFree = atB == Empty;
        const int snowB = layout_.snowBit[b];
        const bool snowAtB = snowB >= 0 && key_.test(snowB);
        std::uint8_t vn = Empty, vb = Empty;
        int player = n;
        bool clearSnowB = false, laySnowB = false, laySnowN = false;
        if constexpr (Garden) {
            auto arrive = [&](std::uint8_t size) {
                if (snowAtB) {
                    if (size < Large) ++size;
                    clearSnowB = true;
                }
                return size;
            };
            switch (at) {
            case SmallOnMedium:
            case SmallOnLarge:
            case MediumOnLarge:
                if (!bFree) return false;
                vb = arrive(at == MediumOnLarge ? Medium : Small);
                vn = at == SmallOnMedium ? Medium : Large;
                player = from;
                break;
            case Small:
            case Medium:
                if (bFree)
                    vb = arrive(at);
                else if (!(vb = stackOnto(at, atB)))
                    return false;
                break;
            default: // Large
                if (!bFree) return false;
                vb = arrive(Large);
                break;
            }
            if (hopelessIn(layout_, n, vn) || hopelessIn(layout_, b, vb)) return false;
        } else {
            // The dream: off snow a ball shrinks and a small one vanishes; snow is left where a
            // lone ball was and laid where a ball arrives.
            switch (at) {
            case SmallOnMedium:
            case SmallOnLarge:
            case MediumOnLarge:
                if (!bFree) return false;
                vb = at == MediumOnLarge ? Medium : Small;
                if (!snowAtB) --vb;
                laySnowB = true;
                vn = at == SmallOnMedium ? Medium : Large;
                player = from;
                break;
            case Small:
                if (bFree) {
                    vb = snowAtB ? Small : Empty;
                    laySnowN = true;
                } else if (!(vb = stackOnto(Small, atB)))
                    return false;
                break;
            case Medium:
            case Large:
                if (bFree) {
                    vb = snowAtB ? at : static_cast<std::uint8_t>(at == Large ? Medium : Small);
                    laySnowB = laySnowN = true;
                } else if (at == Large || !(vb = stackOnto(Medium, atB)))
                    return false;
                break;
            default:
                return false;
            }
        }

        for (int i = 0; i < W; ++i)
            out.w[i] = key_.w[i] & snowMask_.w[i];
        out.w[0] |= static_cast<std::uint64_t>(player);
        if (clearSnowB) out.clear(snowB);
        if (laySnowB) out.set(snowB);
        if (laySnowN) out.set(layout_.snowBit[n]);
        solved = solvedBy(loose_ - isLoose(at) - isLoose(atB) + isLoose(vn) + isLoose(vb),
                          snowmen_ + (vb == Snowman));
        if constexpr (W <= WholeWords) {
            // The whole list in one number: change n's entry or take it out, then change b's or put
            // it in at its place, moving the entries after it along.
            using Whole = WholeKey<W>;
            const int e = layout_.entryBits, start = layout_.ballStart;
            Whole list = key_.w[0];
            if constexpr (W == 2) list |= static_cast<Whole>(key_.w[1]) << 64;
            list >>= start;
            auto below = [&](int i) { return list & ((Whole{1} << (i * e)) - 1); };
            const int atN = slot_[n];
            if (vn != Empty)
                list ^= static_cast<Whole>(at ^ vn) << (atN * e + layout_.cellBits);
            else
                list = below(atN) | (list >> ((atN + 1) * e)) << (atN * e);
            if (vb != Empty && atB != Empty) {
                const int i = slot_[b] - (vn == Empty && slot_[b] > atN);
                list ^= static_cast<Whole>(atB ^ vb) << (i * e + layout_.cellBits);
            } else if (vb != Empty) {
                int i = -(vn == Empty && n < b);
                for (int k = 0; k < occupied_; ++k)
                    i += cells_[k] < b;
                list = below(i) |
                       (static_cast<Whole>(b) | static_cast<Whole>(vb) << layout_.cellBits) << (i * e) |
                       (list >> (i * e)) << ((i + 1) * e);
            }
            list <<= start;
            out.w[0] |= static_cast<std::uint64_t>(list);
            if constexpr (W == 2) out.w[1] |= static_cast<std::uint64_t>(list >> 64);
            return true;
        }
        int pos = layout_.ballStart;
        auto write = [&](int c, std::uint8_t v) {
            out.put(pos, layout_.entryBits,
                    static_cast<std::uint64_t>(c) | static_cast<std::uint64_t>(v) << layout_.cellBits);
            pos += layout_.entryBits;
        };
        bool bWritten = atB != Empty || vb == Empty;
        for (int i = 0; i < occupied_; ++i) {
            const int c = cells_[i];
            std::uint8_t v = contents_[i];
            if (!bWritten && b < c) {
                write(b, vb);
                bWritten = true;
            }
            if (c == n)
                v = vn;
            else if (c == b)
                v = vb;
            if (v != Empty) write(c, v);
        }
        if (!bWritten) write(b, vb);
        return true;
    }

    static std::uint8_t stackOnto(std::uint8_t ball, std::uint8_t below) {
        if (ball == Small && below == Medium) return SmallOnMedium;
        if (ball == Small && below == Large) return SmallOnLarge;
        if (ball == Small && below == MediumOnLarge) return Snowman;
        if (ball == Medium && below == Large) return MediumOnLarge;
        return Empty;
    }

    // Breadth first from the player over free cells, leaving the distances in dist_; calls
    // tryPush(cell, direction) for each ball next to a cell, as the cell is taken from the queue.
    template <class TryPush> void walkFromPlayer(TryPush&& tryPush) {
        ++walk_;
        int tail = 0;
        queue_[tail++] = player_;
        dist_[player_] = 0;
        stamp_[player_] = walk_;
        for (int h = 0; h < tail; ++h) {
            const int c = queue_[h];
            for (int d = 0; d < 4; ++d) {
                const int n = layout_.to[c][d];
                if (n < 0) continue;
                const std::uint8_t v = grid_[n];
                if (v == Empty) {
                    if (stamp_[n] == walk_) continue;
                    stamp_[n] = walk_;
                    dist_[n] = dist_[c] + 1;
                    queue_[tail++] = n;
                } else if (v != Snowman) {
                    tryPush(c, d);
                }
            }
        }
    }

    // A shortest walk in the loaded position from the player to the target, as move letters: back
    // from the target, each time to the first neighbour (in direction order) one step closer.
    std::string walkTo(int target) {
        walkFromPlayer([](int, int) {});
        std::string path;
        for (int c = target; c != player_;) {
            for (int d = 0; d < 4; ++d) {
                const int n = layout_.to[c][OPPOSITE[d]];
                if (n >= 0 && stamp_[n] == walk_ && dist_[n] == dist_[c] - 1) {
                    path += moveLetter(d);
                    c = n;
                    break;
                }
            }
        }
        return std::string(path.rbegin(), path.rend());
    }
};

template <int W, bool Garden>
Result runWith(const Level& level, const Options& options, const Layout& layout) {
    Packed<W, Garden> search(level, options, layout);
    return options.everyStep ? search.everyStep() : search.byPushes();
}

template <int W> Result run(const Level& level, const Options& options, const Layout& layout) {
    return options.rules == Rules::Garden ? runWith<W, true>(level, options, layout)
                                          : runWith<W, false>(level, options, layout);
}

} // namespace

bool solvePacked(const Level& level, const Options& options, Result& result) {
    if (level.start.player < 0 || level.floors.empty()) return false;
    const Layout layout(level, options.rules);
    if (layout.walkable[level.start.player] < 0 || layout.cellBits > 8) return false;
    if (layout.bits <= 64)
        result = run<1>(level, options, layout);
    else if (layout.bits <= 128)
        result = run<2>(level, options, layout);
    else if (layout.bits <= 256)
        result = run<4>(level, options, layout);
    else
        return false;
    return true;
}

} // namespace solver
