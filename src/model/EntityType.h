// Entity type codes: 32-bit values whose high 16 bits are property flags and low 16 bits an index
// within the flag group; the name table, text conversions and the asset-list maps filled at start-up.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Bounds.h"

class EntityType {
  public:
    EntityType() = delete;

    // Flags (index 0). `floor` is the sign bit, so every floor kind is negative.
    static constexpr int32_t all = -1;
    static constexpr int32_t none = 0;
    static constexpr int32_t floor = static_cast<int32_t>(0x80000000u);
    static constexpr int32_t obstacle = 0x40000000;
    static constexpr int32_t entrance_open = 0x20000000;
    static constexpr int32_t entrance_closed = 0x10000000;
    static constexpr int32_t snowball = 0x08000000;
    static constexpr int32_t flowers = 0x04000000;
    static constexpr int32_t sittable_from_left = 0x02000000;
    static constexpr int32_t sittable_from_right = 0x01000000;
    static constexpr int32_t exit = 0x00800000;
    static constexpr int32_t tinted = 0x00400000;
    static constexpr int32_t animate_while_viewing_lower = 0x00100000;
    static constexpr int32_t animate_while_viewing_higher = 0x00080000;
    static constexpr int32_t topiary = 0x00040000;
    static constexpr int32_t statue = 0x00020000;
    static constexpr int32_t sign = 0x00010000;
    static constexpr int32_t sittable = 0x03000000;
    static constexpr int32_t blocking = 0x50000000;

    static constexpr int32_t player = 0x00100001;
    static constexpr int32_t playerspawn = 0x00000002;
    static constexpr int32_t snowball_path_small = 0x00000003;
    static constexpr int32_t snowball_path_medium = 0x00000004;
    static constexpr int32_t snowball_path_large = 0x00000005;
    static constexpr int32_t player_path = 0x00000006;
    static constexpr int32_t background = 0x00000007;
    static constexpr int32_t void_ = 0x00000008; // registered under the name "void"
    static constexpr int32_t butterfly = 0x00080009;
    static constexpr int32_t grid = 0x0000000A;
    static constexpr int32_t snowball_path_important = 0x0000000B;

    static constexpr int32_t grass = static_cast<int32_t>(0x80000001u);
    static constexpr int32_t snow = static_cast<int32_t>(0x80000002u);
    static constexpr int32_t dirt = static_cast<int32_t>(0x80000003u);
    static constexpr int32_t path = static_cast<int32_t>(0x80000004u);
    static constexpr int32_t ice = static_cast<int32_t>(0x80000005u);
    static constexpr int32_t empty = static_cast<int32_t>(0x80000006u);
    static constexpr int32_t blobs = static_cast<int32_t>(0x80000007u);
    static constexpr int32_t sludge = static_cast<int32_t>(0x80000008u);

    static constexpr int32_t entrance_horizontal_closed = 0x10000001;
    static constexpr int32_t entrance_horizontal_open = 0x20000001;
    static constexpr int32_t entrance_vertical_closed = 0x10000002;
    static constexpr int32_t entrance_vertical_open = 0x20000002;

    static constexpr int32_t small = 0x08000001;
    static constexpr int32_t medium = 0x08000002;
    static constexpr int32_t large = 0x08000003;

    static constexpr int32_t hedge = 0x40000001;
    static constexpr int32_t dizedur = 0x48000003;
    static constexpr int32_t dizedur_middle = 0x48080002;
    static constexpr int32_t dizedur_head = 0x48080001;

    static constexpr int32_t flowers_a = 0x04000001;
    static constexpr int32_t flowers_b = 0x04000002;
    static constexpr int32_t flowers_c = 0x04000003;

    // The first obstacle kind of the asset list; index 1 of the obstacle group is `hedge`.
    static constexpr int32_t firstListedObstacle = 0x40000002;

    // Maps filled by `init` from the asset lists.
    static std::unordered_map<int32_t, std::string> assetNames;
    static std::unordered_map<int32_t, std::string> animations;
    static std::vector<int32_t> obstacleIDs;
    static std::unordered_map<std::string, int32_t> widths;
    static std::unordered_map<std::string, int32_t> heights;
    static std::unordered_map<std::string, std::shared_ptr<const Bounds>> bounds;
    // Name to code, case-sensitive; the named constants plus one "obstacle-<n>" per listed kind.
    static std::unordered_map<std::string, int32_t> types;

    // True when the two codes share a bit; no special cases.
    static bool is(int32_t a, int32_t b) { return (a & b) != 0; }

    // The name of a code: a registered name (the earliest registered when several share the code),
    // else "obstacle-<index>" for an obstacle code, else the signed decimal.
    static std::string toString(int32_t type);
    // The code of a name, or the number the text spells (decimal, or hex after "0x"), or nothing.
    static std::optional<int32_t> fromString(const std::string& name);
    // The integer reading used by the text formats: "0x"/"0X" then hex digits, otherwise optional
    // leading white space, sign and decimal digits; stops at the first character that does not fit;
    // wraps to 32 bits. Nothing when no digit was read (after "0x" the answer is 0). `fits`, when
    // given, tells whether the digits name a value within 32 bits, signed or not (no wrap).
    static std::optional<int32_t> parseInt(const std::string& text, bool* fits = nullptr);

    // Reads the asset-size list, then the obstacle list (the texts of assets "assetsizes" and
    // "assetlist"); start-up calls it once.
    static void initFromText(const std::string& assetSizes, const std::string& assetList);
    // The most cells an object's picture may cover (its footprint and the cells around it), as the
    // asset-size list gives them. (Set from what a covered cell costs; see EntityType.cpp.)
    static constexpr int64_t MOST_ASSET_CELLS = 256;
    // Each list on its own. Malformed lines raise platform::Error naming the list and the line.
    static void loadAssetSizes(const std::string& text);
    static void loadObstacleList(const std::string& text);

    // Forgets everything the asset lists added, leaving the named constants (for tests).
    static void reset();

    // Adds a name to `types`; the first name given to a code is the one `toString` answers.
    static void registerName(const std::string& name, int32_t code);

  private:
    static std::unordered_map<int32_t, std::string> firstNames;
};
