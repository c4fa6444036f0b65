// The entity type name table, its text conversions and the readers of the two asset lists.
#include "model/EntityType.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>

#include "model/TextLines.h"
#include "platform/Error.h"

std::unordered_map<int32_t, std::string> EntityType::assetNames;
std::unordered_map<int32_t, std::string> EntityType::animations;
std::vector<int32_t> EntityType::obstacleIDs;
std::unordered_map<std::string, int32_t> EntityType::widths;
std::unordered_map<std::string, int32_t> EntityType::heights;
std::unordered_map<std::string, std::shared_ptr<const Bounds>> EntityType::bounds;
std::unordered_map<std::string, int32_t> EntityType::types;
std::unordered_map<int32_t, std::string> EntityType::firstNames;

namespace {

const std::vector<std::pair<const char*, int32_t>>& namedConstants() {
    static const std::vector<std::pair<const char*, int32_t>> table = {
        {"all", EntityType::all},
        {"none", EntityType::none},
        {"floor", EntityType::floor},
        {"obstacle", EntityType::obstacle},
        {"entrance_open", EntityType::entrance_open},
        {"entrance_closed", EntityType::entrance_closed},
        {"snowball", EntityType::snowball},
        {"flowers", EntityType::flowers},
        {"sittable_from_left", EntityType::sittable_from_left},
        {"sittable_from_right", EntityType::sittable_from_right},
        {"exit", EntityType::exit},
        {"tinted", EntityType::tinted},
        {"animate_while_viewing_lower", EntityType::animate_while_viewing_lower},
        {"animate_while_viewing_higher", EntityType::animate_while_viewing_higher},
        {"topiary", EntityType::topiary},
        {"statue", EntityType::statue},
        {"sign", EntityType::sign},
        {"sittable", EntityType::sittable},
        {"blocking", EntityType::blocking},
        {"player", EntityType::player},
        {"playerspawn", EntityType::playerspawn},
        {"snowball_path_small", EntityType::snowball_path_small},
        {"snowball_path_medium", EntityType::snowball_path_medium},
        {"snowball_path_large", EntityType::snowball_path_large},
        {"player_path", EntityType::player_path},
        {"background", EntityType::background},
        {"void", EntityType::void_},
        {"butterfly", EntityType::butterfly},
        {"grid", EntityType::grid},
        {"snowball_path_important", EntityType::snowball_path_important},
        {"grass", EntityType::grass},
        {"snow", EntityType::snow},
        {"dirt", EntityType::dirt},
        {"path", EntityType::path},
        {"ice", EntityType::ice},
        {"empty", EntityType::empty},
        {"blobs", EntityType::blobs},
        {"sludge", EntityType::sludge},
        {"entrance_horizontal_closed", EntityType::entrance_horizontal_closed},
        {"entrance_horizontal_open", EntityType::entrance_horizontal_open},
        {"entrance_vertical_closed", EntityType::entrance_vertical_closed},
        {"entrance_vertical_open", EntityType::entrance_vertical_open},
        {"small", EntityType::small},
        {"medium", EntityType::medium},
        {"large", EntityType::large},
        {"hedge", EntityType::hedge},
        {"dizedur", EntityType::dizedur},
        {"dizedur_middle", EntityType::dizedur_middle},
        {"dizedur_head", EntityType::dizedur_head},
        {"flowers_a", EntityType::flowers_a},
        {"flowers_b", EntityType::flowers_b},
        {"flowers_c", EntityType::flowers_c},
    };
    return table;
}

// Registers the named constants during static initialisation, so the names exist before any
// start-up code runs.
const bool constantsRegistered = [] {
    EntityType::reset();
    return true;
}();

// Line number (from 1) in the whole text of the first line of the block that starts at `offset`.
int lineNumberAt(const std::string& text, size_t offset) {
    int line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

} // namespace

void EntityType::registerName(const std::string& name, int32_t code) {
    types[name] = code;
    firstNames.emplace(code, name);
}

void EntityType::reset() {
    assetNames.clear();
    animations.clear();
    obstacleIDs.clear();
    widths.clear();
    heights.clear();
    bounds.clear();
    types.clear();
    firstNames.clear();
    for (const auto& [name, code] : namedConstants())
        registerName(name, code);
}

std::string EntityType::toString(int32_t type) {
    auto found = firstNames.find(type);
    if (found != firstNames.end()) return found->second;
    if ((type & obstacle) != 0) return "obstacle-" + std::to_string(type & 0xFFFF);
    return std::to_string(type);
}

std::optional<int32_t> EntityType::parseInt(const std::string& text, bool* fits) {
    size_t i = 0;
    uint32_t value = 0;
    // The value read so far without the wrap, held at the first value past 32 bits.
    uint64_t whole = 0;
    const auto keep = [&whole](uint64_t base, uint32_t digit) {
        if (whole <= 0xFFFFFFFFull) whole = whole * base + digit;
    };
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        for (i = 2; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
            uint32_t digit = c <= '9' ? static_cast<uint32_t>(c - '0') : static_cast<uint32_t>(c - 'a' + 10);
            value = value * 16u + digit;
            keep(16, digit);
        }
        if (fits) *fits = whole <= 0xFFFFFFFFull;
        return static_cast<int32_t>(value);
    }
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool anyDigit = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
        keep(10, static_cast<uint32_t>(text[i] - '0'));
        anyDigit = true;
    }
    if (fits) *fits = whole <= (negative ? 0x80000000ull : 0xFFFFFFFFull);
    if (!anyDigit) return std::nullopt;
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

std::optional<int32_t> EntityType::fromString(const std::string& name) {
    auto found = types.find(name);
    if (found != types.end()) return found->second;
    return parseInt(name);
}

void EntityType::initFromText(const std::string& assetSizes, const std::string& assetList) {
    loadAssetSizes(assetSizes);
    loadObstacleList(assetList);
}

// An entity is listed in every cell its picture covers, in its room's grid and in the garden's: the
// shipped garden with its floor picture covering 16 by 16 cells instead of one took 62 MB more for its
// few thousand floors, 4 by 4 cells 3 MB (measured in the game). MOST_ASSET_CELLS (256, such a floor)
// so keeps the cost of the largest picture within tens of MB, where 30000 cells ran out of memory;
// the shipped pictures cover at most 9 cells.
void EntityType::loadAssetSizes(const std::string& text) {
    // The first block is a header; only the second holds size lines.
    size_t blockStart = text.find("\n\n");
    if (blockStart == std::string::npos) return;
    blockStart += 2;
    size_t blockEnd = text.find("\n\n", blockStart);
    std::string block =
        text.substr(blockStart, blockEnd == std::string::npos ? std::string::npos : blockEnd - blockStart);
    int lineNumber = lineNumberAt(text, blockStart);
    for (const std::string& line : TextLines::split(block, "\n")) {
        int thisLine = lineNumber++;
        if (line.empty()) continue;
        auto fail = [&](const std::string& why) {
            throw platform::Error("Malformed asset size line " + std::to_string(thisLine) +
                                  " of assetsizes: " + line + why);
        };
        std::vector<std::string> fields = TextLines::split(line, ",");
        if (fields.size() != 7) fail("");
        int32_t numbers[6];
        for (int f = 0; f < 6; ++f) {
            auto n = parseInt(fields[static_cast<size_t>(f) + 1]);
            if (!n) fail("");
            numbers[f] = *n;
        }
        const int32_t width = numbers[0], height = numbers[1], left = numbers[2], top = numbers[3],
                      right = numbers[4], bottom = numbers[5];
        // A footprint under one cell, or a picture that does not cover its footprint, would make the
        // grid index cells it never made; such a line is a mistake in the list.
        if (width < 1 || height < 1 || left < 0 || top < 0 || right < 0 || bottom < 0) fail("");
        // Every entity drawn from the asset is listed in each cell its picture covers, in its room's
        // grid and in the garden's (see MOST_ASSET_CELLS); a picture far larger than the garden's
        // objects is a mistyped number, refused before any entity is made.
        const int64_t across = int64_t{left} + width + right, down = int64_t{top} + height + bottom;
        if (across * down > MOST_ASSET_CELLS)
            fail(" (its picture covers " + std::to_string(across) + " by " + std::to_string(down) +
                 " cells, more than the " + std::to_string(MOST_ASSET_CELLS) + " an object can cover)");
        const std::string& name = fields[0];
        widths[name] = width;
        heights[name] = height;
        bounds[name] =
            std::make_shared<const Bounds>(-left, -top, left + width + right, top + height + bottom);
    }
}

void EntityType::loadObstacleList(const std::string& text) {
    int32_t counter = firstListedObstacle;
    // Counted block by block: counting from the start of the text for every block took time
    // growing with the square of the list's length.
    int nextBlockLine = 1;
    for (const std::string& block : TextLines::split(text, "\n\n")) {
        const int lineNumber = nextBlockLine;
        nextBlockLine += static_cast<int>(std::count(block.begin(), block.end(), '\n')) + 2;
        std::vector<std::string> lines = TextLines::split(block, "\n");
        if (lines.front() != "[Obstacles]") continue;
        for (size_t l = 1; l < lines.size(); ++l) {
            const std::string& line = lines[l];
            if (line.empty()) continue;
            if (line[0] == '#') {
                ++counter;
                continue;
            }
            if (counter > (obstacle | 0xFFFF))
                throw platform::Error("Too many obstacle kinds at obstacle line " +
                                      std::to_string(lineNumber + static_cast<int>(l)) + ": " + line);
            std::vector<std::string> parts = TextLines::split(line, ";");
            std::vector<std::string> assetPart = TextLines::split(parts[0], ":");
            const std::string& asset = assetPart[0];
            if (asset.empty())
                throw platform::Error("Malformed obstacle line " +
                                      std::to_string(lineNumber + static_cast<int>(l)) + ": " + line);
            std::string animation = assetPart.size() > 1 ? assetPart[1] : "";
            int32_t id = counter;
            int32_t code = id;
            if (parts.size() > 1) {
                for (const std::string& tag : TextLines::split(parts[1], ",")) {
                    auto named = types.find(tag);
                    if (named != types.end()) code |= named->second;
                }
            }
            assetNames[code] = asset;
            animations[code] = animation;
            registerName("obstacle-" + std::to_string(id - obstacle), code);
            obstacleIDs.push_back(code);
            ++counter;
        }
    }
}
