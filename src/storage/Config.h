// The player's settings: display mode, window size, movement options, volumes and language,
// read once at start-up from "config.json" and written back whole (nine keys) after every stage
// resize and whenever the player changes a setting.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "storage/ConfigDisplay.h"
#include "storage/ConfigVolumes.h"

class Config {
  public:
    using Record = nlohmann::ordered_json;

    Config() = delete;

    static inline int version = 0;
    static inline int windowWidth = 0;
    static inline int windowHeight = 0;
    static inline bool fullscreen = false;
    static inline bool stopEveryTile = false;
    static inline int overshootThreshold = 2;
    static inline bool overshootHelper = true;
    static inline double musicVolume = 0;
    static inline double soundVolume = 0;
    static inline std::string language = "auto";

    // The window and the sound libraries the settings act on, connected once at start-up (null
    // disconnects). Whatever needs one that is not connected throws.
    static void setDisplay(std::shared_ptr<ConfigDisplay> display);
    static void setVolumes(std::shared_ptr<ConfigVolumes> volumes);
    // The connected ones; each throws when none is connected.
    static ConfigDisplay& display();
    static ConfigVolumes& volumes();

    // Reads and applies the settings, listens to the stage, restores the window size.
    static void init();
    // Reads the record, sets every static, and applies the display state and the two volumes.
    static void load();
    // Sets every static from one record and applies nothing: the reader alone, which needs neither
    // the window nor the sound libraries. Keys the game no longer writes (the window's place of
    // older versions) are ignored.
    static void loadFrom(const Record& data);
    // The stored record: the file's, or an empty one (no legacy store on this platform).
    static Record getData();
    // Queues the record for the saving thread.
    static void save();
    // The nine keys, in the order written.
    static Record toRecord();

    static bool set_fullscreen(bool value);
    static void toggleFullscreen();
    static StageDisplayState getStageDisplayState(bool fullscreen);
    static void onStageResize();
    static void onFocusIn();
    static void setWindowSize(int width, int height);
    // The remembered windowed size given to the window, when there is one.
    static void restoreWindow();

    // Static start values, and nothing connected (tests).
    static void resetForTests();
};
