// The lists behind AssetNames: what start-up loads and what the game code asks for by name.
#include "base/AssetNames.h"

#include "audio/AliasIds.h"

namespace {

using Names = std::vector<std::string>;

// The one name serves as both file and registry key, so a sheet made here is looked up by its file
// name. The 1.0 keeps the division in floating point; 1 / TILE with two integers would give 0.
AssetNames::Sheet world(const std::string& name, Names hotspots = {}) {
    return {name, name, 1.0 / AssetNames::TILE, std::move(hotspots)};
}

// Without a second argument the file name is also the registry key. Passing one separates them:
// "LeftArrow" is loaded from its own file but asked for as "assets:LeftArrow".
AssetNames::Sheet ui(const std::string& file, const std::string& name = "") {
    return {file, name.empty() ? file : name, 1.0, {}};
}

// Appends in order and keeps duplicates. The two arguments must be different vectors, because
// inserting a vector's own range into itself is undefined.
void add(Names& out, const Names& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// The prefix brings its own trailing underscore: "wobble_" with directions() gives "wobble_left",
// "wobble_right", "wobble_up" and "wobble_down".
void addDirected(Names& out, const std::string& prefix, const Names& words) {
    for (const auto& w : words)
        out.push_back(prefix + w);
}

// Used for the sitting and snoozing names, which have no up or down form. Unlike the lists inside
// functions, this one is built during static initialisation, so animations("Player") must not be
// called from another file's static initialiser.
const Names LR = {"left", "right"};

} // namespace

// Built on the first call and then shared, like the other lists returned by reference, so callers
// may keep the reference while the program runs. The order here is also the order in which
// animations() produces its directed names.
const Names& AssetNames::directions() {
    static const Names d = {"left", "right", "up", "down"};
    return d;
}

const Names& AssetNames::atlases() {
    static const Names a = {"Preloader", "Floor",  "Obstacles", "Player",  "Shared",
                            "Snowball",  "Bubble", "HUD",       "Tutorial"};
    return a;
}

std::string AssetNames::atlasId(const std::string& atlas, int scale) {
    return "atlases/" + atlas + "@" + std::to_string(scale) + "x.atlas";
}

// Takes Sheet::file, not Sheet::name. The two differ for the arrow sheets, whose registry keys
// start with "assets:".
std::string AssetNames::sheetId(const std::string& file) {
    return "spritesheets/" + file + ".spritesheet";
}

// Kept out of worldSheets() although it has the same element scale, so it can be handled before
// the rest; allSheets() puts it first.
AssetNames::Sheet AssetNames::preloaderSheet() {
    return {"Loading", "Loading", 1.0 / TILE, {}};
}

// animations() picks its names by comparing these file names, so a new sheet usually needs a
// branch there as well. Without one it gets the single unnamed animation of the last branch.
// Hotspots are given just for the player and the butterfly.
const std::vector<AssetNames::Sheet>& AssetNames::worldSheets() {
    static const std::vector<Sheet> s = {
        world("Player", {"Bubble Position"}),
        world("PlayerPathAsset"),
        world("Floor"),
        world("Grid"),
        world("Snowball"),
        world("SnowballPathAsset"),
        world("BirdBath"),
        world("BirdTable"),
        world("Butterfly", {"Butterfly Body"}),
        world("GardenBenchHorizontal"),
        world("GardenBenchVerticalLeft"),
        world("GardenBenchVerticalRight"),
        world("GardenTable"),
        world("GardenTableBench"),
        world("Fir"),
        world("HedgeA"),
        world("HedgeB"),
        world("HedgeC"),
        world("HedgeGapHorizontal"),
        world("HedgeGapVertical"),
        world("IronGateVertical"),
        world("PottedPlantA"),
        world("PottedPlantB"),
        world("PottedPlantC"),
        world("PottedPlantD"),
        world("PottedPlantE"),
        world("PottedPlantF"),
        world("Sandpit"),
        world("Statue"),
        world("Telescope"),
        world("TopiaryArchLeft"),
        world("TopiaryArchRight"),
        world("TopiaryHead"),
        world("TopiaryTail"),
        world("Tree"),
        world("WateringCan"),
    };
    return s;
}

const std::vector<AssetNames::Sheet>& AssetNames::interfaceSheets() {
    // The sleep prompt asks for its arrows under the "assets:" names, so the files store those names.
    static const std::vector<Sheet> s = {
        ui("SmallBubble"),
        ui("MediumBubble"),
        ui("LargeBubble"),
        ui("Arrows"),
        ui("LeftArrow", "assets:LeftArrow"),
        ui("RightArrow", "assets:RightArrow"),
        ui("Title"),
        ui("Button"),
        ui("Menu"),
        ui("Reset"),
        ui("Skip"),
        ui("Undo"),
        ui("GamepadMenu"),
        ui("GamepadUndo"),
        ui("GamepadReset"),
        ui("ResetBubblePrompt"),
        ui("UndoBubblePrompt"),
    };
    return s;
}

const std::vector<AssetNames::Sheet>& AssetNames::touchSheets() {
    static const std::vector<Sheet> s = {ui("SwipeMultiple"), ui("SwipeOffStack")};
    return s;
}

const std::vector<AssetNames::Sheet>& AssetNames::editorSheets() {
    static const std::vector<Sheet> s = {ui("Drag"), ui("Remove")};
    return s;
}

// Returns a new vector on each call, with the touch and editor sheets included whatever the
// platform. A caller that wants only what this run needs has to use the separate lists.
std::vector<AssetNames::Sheet> AssetNames::allSheets() {
    std::vector<Sheet> all = {preloaderSheet()};
    // Taking these addresses is valid because each getter returns a reference to a static list,
    // not a temporary.
    for (const auto* list : {&worldSheets(), &interfaceSheets(), &touchSheets(), &editorSheets()})
        all.insert(all.end(), list->begin(), list->end());
    return all;
}

// Each head adds two animations to the Snowball sheet, one for putting it on and one for wearing
// it, so an addition here widens what the pack must contain.
const Names& AssetNames::snowmanHeads() {
    static const Names h = {"bald",  "bobble", "beanie", "twig",     "bucket",
                            "acorn", "tophat", "crown",  "earmuffs", "flower"};
    return h;
}

const Names& AssetNames::snowmanBodies() {
    static const Names b = {"buttons", "scarf", "bowtie", "leaves", "pebbles", "sash", "stripes"};
    return b;
}

// Each entry ends in an underscore, ready for a direction. An addition reaches three sheets: 4
// more names for Player, 4 for Snowball and 24 for SnowballPathAsset, the last through
// snowballMovePrefixes().
const Names& AssetNames::playerPushPrefixes() {
    static const Names p = {"small_to_small_",
                            "small_to_medium_",
                            "small_to_nothing_",
                            "small_to_small_on_medium_",
                            "small_to_small_on_large_",
                            "small_to_small_dizedur_",
                            "medium_to_medium_",
                            "medium_to_large_",
                            "medium_to_small_",
                            "medium_to_medium_on_large_",
                            "large_to_large_",
                            "large_to_medium_",
                            "small_on_medium_to_small_",
                            "small_on_medium_to_medium_",
                            "small_on_large_to_small_",
                            "small_on_large_to_medium_",
                            "medium_on_large_to_medium_",
                            "medium_on_large_to_large_"};
    return p;
}

// Starts from a copy of the player's list, so the three extra steps do not become player
// animations. The lambda runs once, when the static is first initialised.
const Names& AssetNames::snowballMovePrefixes() {
    static const Names p = [] {
        Names all = playerPushPrefixes();
        add(all, {"small_on_medium_to_nothing_", "small_on_large_to_nothing_", "medium_on_large_to_small_"});
        return all;
    }();
    return p;
}

// In these names the moving ball ends one size up, or stays large: "small_on_medium_to_medium_"
// takes small to medium. Each entry is also in snowballMovePrefixes(), so a new one belongs in
// both lists.
const Names& AssetNames::floorTrackPrefixes() {
    static const Names p = {"small_to_medium_", "small_on_medium_to_medium_", "small_on_large_to_medium_",
                            "medium_to_large_", "medium_on_large_to_large_",  "large_to_large_"};
    return p;
}

// The reverse of the track list: the moving ball ends one size down, and small ends as nothing.
// The two lists share no entry, so the Floor sheet can join them without duplicates.
const Names& AssetNames::floorDreamPrefixes() {
    static const Names p = {"small_to_nothing_",          "medium_to_small_",
                            "large_to_medium_",           "small_on_medium_to_nothing_",
                            "small_on_large_to_nothing_", "medium_on_large_to_small_"};
    return p;
}

// Expects the file name, not the registry key. Exact comparisons and prefix tests (rfind at
// position 0) are tried in turn and the first match wins, so a broader prefix must come after the
// special cases it would swallow. An unknown sheet is not an error; it ends in the last branch.
std::vector<std::string> AssetNames::animations(const std::string& sheet) {
    const Names& D = directions();
    Names out;
    if (sheet == "Player") {
        // Each direction gives 22 fixed names and 18 pushes, 160 over the four. With the 21 names
        // after this loop the player sheet has 181.
        for (const auto& d : D) {
            add(out, {"stand_" + d,
                      "stand_" + d + "_to_walk_" + d,
                      "walk_" + d,
                      "walk_" + d + "_to_stand_" + d,
                      "walk_" + d + "_to_walk_" + d,
                      "walk_cancel_" + d,
                      "kick_" + d,
                      "push_fir_" + d,
                      "push_plant_" + d,
                      "prise_hedge_gap_" + d,
                      "lean_" + d,
                      "leaning_" + d,
                      "unlean_" + d,
                      "view_telescope_" + d,
                      "viewing_telescope_" + d,
                      "unview_telescope_" + d,
                      "hug_" + d,
                      "hugging_" + d,
                      "unhug_" + d,
                      "scratch_head_" + d,
                      "wave_" + d,
                      "shrug_" + d});
            for (const auto& p : playerPushPrefixes())
                out.push_back(p + d);
        }
        // These exist for the listed directions only. The two rattle names also appear under
        // IronGateVertical, and the spellings have to stay equal if both sheets are to be asked
        // for the same name.
        add(out, {"rattle_gate_up", "rattle_gate_down", "inspect_up", "inspecting_up", "uninspect_up"});
        for (const auto& d : LR)
            add(out, {"sit_" + d, "sitting_" + d, "sitting_to_snoozing_" + d, "snoozing_" + d,
                      "snoozing_to_sitting_" + d, "stand_up_" + d});
        // Names built from a direction that is not there end in "null"; keep them harmless.
        add(out, {"shrug_null", "scratch_head_null", "wave_null", "stand_null"});
    } else if (sheet == "Snowball") {
        add(out, {"small", "medium", "large", "small_on_medium", "small_on_large", "medium_on_large",
                  "large_dizedur_a", "to_large_dizedur_a"});
        // 21 prefixes by 4 directions, 84 names, grouped by prefix.
        for (const auto& p : snowballMovePrefixes())
            addDirected(out, p, D);
        // Both are local copies, so the extra endings pushed below do not leak into the shared
        // lists that snowmanHeads() and snowmanBodies() return.
        Names heads = snowmanHeads(), bodies = snowmanBodies();
        heads.push_back("null");
        heads.push_back("");
        bodies.push_back("null");
        bodies.push_back("");
        // Heads go with the small ball and bodies with the medium one: "tophat" gives
        // "to_small_dizedur_tophat" and "small_dizedur_tophat". The large ball has no choice of
        // decoration, so its two names are in the fixed list above.
        for (const auto& h : heads)
            add(out, {"to_small_dizedur_" + h, "small_dizedur_" + h});
        for (const auto& b : bodies)
            add(out, {"to_medium_dizedur_" + b, "medium_dizedur_" + b});
    } else if (sheet == "Floor") {
        add(out, {"grass", "snow", "dirt", "ice", "blobs", "sludge", "green", "small", "medium", "large"});
        for (const auto* list : {&floorTrackPrefixes(), &floorDreamPrefixes()})
            for (const auto& p : *list) {
                addDirected(out, p, D);
                // The extra word sits between prefix and direction, as in
                // "small_to_medium_done_left". Twelve prefixes, four directions and two forms make
                // 96 names beside the ten fixed ones.
                addDirected(out, p + "done_", D);
            }
    } else if (sheet == "Butterfly") {
        add(out, {"circle", "figure_of_eight", "land_on_player", "perch_on_player", "alight_from_player"});
        addDirected(out, "fly_", D);
        addDirected(out, "land_on_hedge_", D);
        addDirected(out, "perch_on_hedge_", D);
        addDirected(out, "alight_from_hedge_", D);
    } else if (sheet == "HedgeA" || sheet == "HedgeB" || sheet == "HedgeC") {
        add(out, {"still", "to_squeezed_horizontal", "squeezed_horizontal", "to_squeezed_vertical",
                  "squeezed_vertical", "from_squeezed_horizontal", "from_squeezed_vertical"});
    } else if (sheet == "HedgeGapHorizontal" || sheet == "HedgeGapVertical") {
        add(out, {"closed", "open", "opening"});
        // The same names as on the player sheet, so one name can be asked of both.
        addDirected(out, "prise_hedge_gap_", D);
    } else if (sheet == "IronGateVertical") {
        add(out, {"closed", "open", "opening", "closing", "rattle_gate_up", "rattle_gate_down"});
    } else if (sheet == "Fir" || sheet == "Tree") {
        out.push_back("still");
        addDirected(out, "wobble_", D);
    } else if (sheet.rfind("PottedPlant", 0) == 0 || sheet == "BirdBath") {
        // Pots and the bird bath wobble sideways only, while the fir and the tree above have all
        // four directions.
        add(out, {"still", "wobble_left", "wobble_right"});
    } else if (sheet == "BirdTable" || sheet == "WateringCan" || sheet == "GardenTable" ||
               sheet.rfind("GardenBench", 0) == 0 || sheet == "GardenTableBench") {
        out.push_back("still");
        addDirected(out, "kick_", D);
    } else if (sheet == "Telescope") {
        // The four resting directions, then a turn between each ordered pair of different ones: 4
        // plus 12, 16 names. "left_to_right" and "right_to_left" are separate animations.
        add(out, D);
        for (const auto& f : D)
            for (const auto& t : D)
                if (f != t) out.push_back(f + "_to_" + t);
    } else if (sheet == "Statue") {
        add(out, {"still", "dream_still", "dream_lift", "dream_float", "dream_drop"});
    } else if (sheet.rfind("Topiary", 0) == 0) {
        add(out, {"still", "dream", "daydream"});
    } else if (sheet == "Sandpit" || sheet == "Grid") {
        out.push_back("still");
    } else if (sheet == "PlayerPathAsset") {
        add(out, D);
        add(out,
            {"left_to_up", "left_to_down", "right_to_up", "right_to_down", "up_to_left", "up_to_right",
             "down_to_left", "down_to_right", "right_in_front_of_sittable", "left_in_front_of_sittable"});
    } else if (sheet == "SnowballPathAsset") {
        // The mode goes last, after the kind: "small_to_medium_left_with_arrow_dream". Two modes,
        // 21 prefixes, 4 directions and 3 kinds make 504 names, so one more prefix costs 24.
        for (const auto& mode : {"", "_dream"})
            for (const auto& p : snowballMovePrefixes())
                for (const auto& d : D)
                    for (const auto& kind : {"", "_with_arrow", "_snowball"})
                        out.push_back(p + d + kind + mode);
    } else if (sheet == "LargeBubble") {
        add(out, {"<=110", "<=150", "<=180"});
    } else if (sheet == "Button" || sheet == "Menu" || sheet == "Reset" || sheet == "Skip" ||
               sheet == "Undo" || sheet == "Drag" || sheet == "Remove") {
        add(out, {"up", "down", "down_to_up"});
    } else if (sheet.rfind("Gamepad", 0) == 0) {
        out.push_back("xbox360");
    } else if (sheet == "ResetBubblePrompt" || sheet == "UndoBubblePrompt") {
        add(out, {"touch", "gamepad", "keyboard"});
    } else {
        // Loading, the trail bubbles, the title, the arrows and the swipe hints are shown on their first
        // frame or by their one unnamed animation.
        out.push_back("");
    }
    return out;
}

namespace {

// The alias ids are the audio subsystem's; these are copies of its lists in the shape the pack reads.
// One copy per list: the template is keyed by the list itself, not its length.
template <const auto& ids> const Names& aliasList() {
    // Filled on the first call for a given list. The five getters below therefore hold five
    // separate vectors, each built only if it is asked for.
    static const Names names(ids.begin(), ids.end());
    return names;
}

} // namespace

const Names& AssetNames::musicCachedNow() {
    return aliasList<audio::AliasIds::musicCachedNow>();
}

const Names& AssetNames::soundsCachedNow() {
    return aliasList<audio::AliasIds::soundsCachedNow>();
}

const Names& AssetNames::soundsCachedLater() {
    return aliasList<audio::AliasIds::soundsCachedLater>();
}

// What is called on demand here is the played-only list of audio::AliasIds; an alias is added
// there, not in this file.
const Names& AssetNames::musicOnDemand() {
    return aliasList<audio::AliasIds::musicPlayedOnly>();
}

const Names& AssetNames::soundsOnDemand() {
    return aliasList<audio::AliasIds::soundsPlayedOnly>();
}

// Strings::get() does not consult this list, so a key used by the game but left out here still
// works at run time and is only unknown to readers of the list.
const Names& AssetNames::stringKeys() {
    static const Names k = {"about",
                            "settings",
                            "resume",
                            "save_and_quit",
                            "music",
                            "sounds",
                            "clear_progress",
                            "windowed",
                            "fullscreen",
                            "yes",
                            "no",
                            "are_you_enjoying_yourself",
                            "rate_the_game",
                            "more_games_by_us",
                            "back",
                            "font_bubble",
                            "ending_text_start",
                            "dreamworld_ending_text"};
    return k;
}

// Each name must also be registered by fonts(), because Fonts::get() throws for a name that was
// never added.
const Names& AssetNames::bubbleFontNames() {
    static const Names f = {"mathlete", "noto-sans-sc", "noto-sans-jp", "noto-sans-kr"};
    return f;
}

const std::vector<AssetNames::Font>& AssetNames::fonts() {
    // The values after the file are size, leading and line size. The last entry repeats the path
    // in labelFontFile(), so the two must be changed together.
    static const std::vector<Font> f = {
        {"mathlete", "fonts/Mathlete-Skinny.otf", 48, -20, 20.0},
        {"noto-sans-sc", "fonts/NotoSansSC-Light.otf", 30, -10, 17.0},
        {"noto-sans-jp", "fonts/NotoSansJP-Light.otf", 30, -10, 17.0},
        {"noto-sans-kr", "fonts/NotoSansKR-Light.otf", 30, -10, 17.0},
        {"", "fonts/JosefinSans-Regular.ttf", 16, 0, 0.0},
    };
    return f;
}

const std::string& AssetNames::labelFontFile() {
    static const std::string file = "fonts/JosefinSans-Regular.ttf";
    return file;
}

const Names& AssetNames::textAssets() {
    static const Names t = {"levels",       "assetsizes", "assetlist", "layout",
                            "layout_dream", "strings",    "audio"};
    return t;
}

// The numbers are not a continuous range: 26 and 28 to 32 are absent, so callers have to walk the
// list.
const std::vector<int>& AssetNames::requiredObstacles() {
    static const std::vector<int> n = {24, 25, 27, 33, 34};
    return n;
}
