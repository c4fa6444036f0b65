// Every name the game can ask its asset pack for: sheets, animations, hotspots, atlases, sound aliases,
// string keys and fonts. The game, the pack generator and the pack check all read these lists, so the
// three can never drift apart.
#pragma once

#include <string>
#include <vector>

class AssetNames {
  public:
    struct Sheet {
        std::string file;                  // "spritesheets/" + file + ".spritesheet"
        std::string name;                  // the name stored inside the file (the registry key)
        double elementScale;               // 1/48 for sheets drawn on the tile grid, 1 for the interface
        std::vector<std::string> hotspots; // hotspot names every frame of the sheet carries
    };

    struct Font {
        std::string name; // registered name; empty for the unregistered label font
        std::string file; // asset id of the font file
        int size;
        int leading;
        double lineSize;
    };

    static constexpr int TILE = 48; // pixels per grid cell at asset scale 1
    static constexpr int MIN_SCALE = 1;
    static constexpr int MAX_SCALE = 4;
    static constexpr int DREAM_DRONE_LAYERS = 11; // one per dream snowman that can be built

    static const std::vector<std::string>& directions(); // "left", "right", "up", "down"

    // Atlases in load order; "Preloader" first, "Tutorial" (touch screens only) last.
    static const std::vector<std::string>& atlases();
    static std::string atlasId(const std::string& atlas, int scale);
    static std::string sheetId(const std::string& file);

    static Sheet preloaderSheet();
    static const std::vector<Sheet>& worldSheets();     // load order, element scale 1/48
    static const std::vector<Sheet>& interfaceSheets(); // load order, element scale 1
    static const std::vector<Sheet>& touchSheets();     // touch screens only
    static const std::vector<Sheet>& editorSheets();    // layout editor palette only
    static std::vector<Sheet> allSheets();

    // Snowman decorations the pack draws. "bald" and "buttons" are what a snowman without a record wears.
    static const std::vector<std::string>& snowmanHeads();
    static const std::vector<std::string>& snowmanBodies();

    // The animation names the code can ask of a sheet (by file name), beside the resting animations the
    // obstacle list names. Snowball names cover every head and body above.
    static std::vector<std::string> animations(const std::string& sheetFile);

    // Ball-moving steps, shared by the player, the balls and the push previews.
    static const std::vector<std::string>& playerPushPrefixes();   // 18
    static const std::vector<std::string>& snowballMovePrefixes(); // 21
    static const std::vector<std::string>& floorTrackPrefixes();   // garden tracks
    static const std::vector<std::string>& floorDreamPrefixes();   // dream marks

    // The audio alias ids, as audio::AliasIds lists them.
    static const std::vector<std::string>& musicCachedNow();
    static const std::vector<std::string>& soundsCachedNow();
    static const std::vector<std::string>& soundsCachedLater();
    static const std::vector<std::string>& musicOnDemand();
    static const std::vector<std::string>& soundsOnDemand();

    static const std::vector<std::string>& stringKeys();
    static const std::vector<std::string>& bubbleFontNames(); // allowed values of "font_bubble"

    static const std::vector<Font>& fonts(); // the four registered fonts, then the label font
    static const std::string& labelFontFile();

    static const std::vector<std::string>& textAssets(); // "levels", "strings", ...

    // Obstacle kinds the code places by number ("obstacle-" + n).
    static const std::vector<int>& requiredObstacles();
};
