// The player's settings: display mode, window size, movement options, volumes and language,
// read once at start-up from "config.json" and written back whole on every change.
#pragma once

#include <memory>
#include <optional>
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
    // The window's place on the desktop, remembered while windowed; none until there has been one.
    static inline std::optional<int> windowX;
    static inline std::optional<int> windowY;
    static inline bool fullscreen = false;
    static inline bool stopEveryTile = false;
    static inline int overshootThreshold = 2;
    static inline bool overshootHelper = true;
    static inline double musicVolume = 0;
    static inline double soundVolume = 0;
    static inline std::string language = "auto";

    // The window and the sound libraries the settings act on (no-op stand-ins until set).
    static void setDisplay(std::shared_ptr<ConfigDisplay> display);
    static void setVolumes(std::shared_ptr<ConfigVolumes> volumes);

    // Reads and applies the settings, listens to the stage, restores the window size.
    static void init();
    // Reads the record and sets every static.
    static void load();
    // Sets every static from one record (the steps of `load`).
    static void loadFrom(const Record& data);
    // The stored record: the file's, or an empty one (no legacy store on this platform).
    static Record getData();
    // Queues the record for the saving thread: nine keys, and the window's place once it is known.
    static void save();
    static Record toRecord();

    static bool set_fullscreen(bool value);
    static void toggleFullscreen();
    static StageDisplayState getStageDisplayState(bool fullscreen);
    static void onStageResize();
    static void onFocusIn();
    // The window moved: remembered (and saved) while windowed.
    static void onWindowMove();
    static void setWindowSize(int width, int height);
    // The remembered windowed size and place given to the window.
    static void restoreWindow();

    // Static start values and no-op stand-ins again (tests).
    static void resetForTests();
};
