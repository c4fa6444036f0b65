// The settings: defaults, stored values of every kind, the old-format migration, what is written
// back, the window and volume effects, and the cloud-save switch.
#include "StorageTest.h"

#include <utility>

using Json = Files::Record;

namespace {

class RecordingDisplay : public ConfigDisplay {
  public:
    void setDisplayState(StageDisplayState state) override { states.push_back(state); }
    int stageWidth() const override { return width; }
    int stageHeight() const override { return height; }
    void resizeWindow(int w, int h) override { resizes.emplace_back(w, h); }
    std::optional<std::pair<int, int>> windowPosition() const override { return place; }
    void moveWindow(int x, int y) override { moves.emplace_back(x, y); }
    void listen(std::function<void()> resize, std::function<void()> focus,
                std::function<void()> move) override {
        onResize = std::move(resize);
        onFocusIn = std::move(focus);
        onMove = std::move(move);
    }
    std::vector<StageDisplayState> states;
    std::vector<std::pair<int, int>> resizes;
    std::vector<std::pair<int, int>> moves;
    std::function<void()> onResize;
    std::function<void()> onFocusIn;
    std::function<void()> onMove;
    std::pair<int, int> place{300, 200};
    int width = 800;
    int height = 600;
};

// The record's keys in the order written.
std::vector<std::string> keysOf(const Json& record) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.items())
        keys.push_back(key);
    return keys;
}

class RecordingVolumes : public ConfigVolumes {
  public:
    void setMusicVolume(double v) override { music.push_back(v); }
    void setSoundVolume(double v) override { sounds.push_back(v); }
    std::vector<double> music;
    std::vector<double> sounds;
};

} // namespace

class ConfigTest : public StorageTest {
  protected:
    void SetUp() override {
        StorageTest::SetUp();
        Main::setPlatformFlags(TargetPlatform::PC);
        display = std::make_shared<RecordingDisplay>();
        volumes = std::make_shared<RecordingVolumes>();
        Config::setDisplay(display);
        Config::setVolumes(volumes);
    }
    void initWith(const std::string& text) {
        put("config.json", text);
        Config::init();
    }
    Json written() {
        Files::flush();
        return *Files::loadConfig();
    }
    std::shared_ptr<RecordingDisplay> display;
    std::shared_ptr<RecordingVolumes> volumes;
};

TEST_F(ConfigTest, FirstStartTakesTheDefaultsAndWritesNothing) {
    for (TargetPlatform platform : {TargetPlatform::PC, TargetPlatform::Dev}) {
        Config::resetForTests();
        Config::setDisplay(display);
        Config::setVolumes(volumes);
        display->states.clear();
        Main::setPlatformFlags(platform);
        Config::init();
        bool dev = platform == TargetPlatform::Dev;
        EXPECT_EQ(Config::fullscreen, !dev);
        EXPECT_EQ(display->states,
                  std::vector<StageDisplayState>{dev ? StageDisplayState::NORMAL
                                                     : StageDisplayState::FULL_SCREEN_INTERACTIVE});
        EXPECT_EQ(Config::windowWidth, 0);
        EXPECT_EQ(Config::windowHeight, 0);
        EXPECT_FALSE(Config::stopEveryTile);
        EXPECT_EQ(Config::overshootThreshold, 2);
        EXPECT_TRUE(Config::overshootHelper);
        EXPECT_DOUBLE_EQ(Config::musicVolume, 0.7);
        EXPECT_DOUBLE_EQ(Config::soundVolume, 0.7);
        EXPECT_EQ(Config::language, "auto");
        EXPECT_EQ(Config::version, 1);
        EXPECT_TRUE(display->resizes.empty());
    }
    EXPECT_EQ(Files::pending(), 0u);
    EXPECT_FALSE(has("config.json"));
}

TEST_F(ConfigTest, OvershootMigratesOnlyFromTheOldFormat) {
    struct Case {
        const char* text;
        int threshold;
        bool helper;
    };
    for (Case c : {Case{R"({"overshootThreshold": 0})", 2, true},
                   Case{R"({"version": 0, "overshootThreshold": 5})", 2, true},
                   Case{R"({"version": 1, "overshootThreshold": 0})", 0, false},
                   Case{R"({"version": 1, "overshootThreshold": -1})", -1, false},
                   Case{R"({"version": 1, "overshootThreshold": 3.9})", 3, true},
                   Case{R"({"version": 1})", 2, true}}) {
        SCOPED_TRACE(c.text);
        Config::resetForTests();
        initWith(c.text);
        EXPECT_EQ(Config::overshootThreshold, c.threshold);
        EXPECT_EQ(Config::overshootHelper, c.helper);
        EXPECT_EQ(Config::version, 1);
    }
}

TEST_F(ConfigTest, StoredValuesOfEveryKindAreConverted) {
    struct Case {
        const char* fullscreen;
        bool expected;
    };
    // Wrong kinds (text, lists) count as missing: full screen by default on PC.
    for (Case c : {Case{"true", true}, Case{"1", true}, Case{"0.5", true}, Case{"false", false},
                   Case{"0", false}, Case{"null", false}, Case{"\"no\"", true}, Case{"[]", true}}) {
        SCOPED_TRACE(c.fullscreen);
        Config::resetForTests();
        initWith(std::string(R"({"version": 1, "fullscreen": )") + c.fullscreen + "}");
        EXPECT_EQ(Config::fullscreen, c.expected);
    }
    Config::resetForTests();
    Config::setVolumes(volumes);
    initWith(R"({"windowWidth": "wide", "windowHeight": null, "musicVolume": 1.5, "soundVolume": "loud",
                 "stopEveryTile": 2, "language": 7, "version": 1})");
    EXPECT_EQ(Config::windowWidth, 0);
    EXPECT_EQ(Config::windowHeight, 0);
    EXPECT_DOUBLE_EQ(Config::musicVolume, 1.5);
    EXPECT_DOUBLE_EQ(Config::soundVolume, 0.7);
    EXPECT_EQ(volumes->music.back(), 1.5) << "the library clamps, the setting keeps what was stored";
    EXPECT_EQ(volumes->sounds.back(), 0.7);
    EXPECT_TRUE(Config::stopEveryTile);
    EXPECT_EQ(Config::language, "auto");
    Config::resetForTests();
    initWith(R"({"musicVolume": null, "language": "fr"})");
    EXPECT_DOUBLE_EQ(Config::musicVolume, 0.0);
    EXPECT_EQ(Config::language, "fr");
}

TEST_F(ConfigTest, SaveWritesTheNineKeysInOrderWithTheCurrentVersion) {
    initWith(R"({"version": 7, "cloudSave": true, "musicVolume": 1.5, "fullscreen": false,
                 "windowWidth": 1024, "windowHeight": 640, "language": "de"})");
    EXPECT_TRUE(CloudSave::enabled);
    Config::save();
    Json record = written();
    EXPECT_EQ(keysOf(record), (std::vector<std::string>{"fullscreen", "windowWidth", "windowHeight",
                                                        "stopEveryTile", "overshootThreshold", "musicVolume",
                                                        "soundVolume", "language", "version"}));
    EXPECT_EQ(record["version"], 1);
    EXPECT_EQ(record["musicVolume"], 1.5);
    EXPECT_EQ(record["windowWidth"], 1024);
    EXPECT_EQ(record["language"], "de");
}

TEST_F(ConfigTest, StoredWindowSizeIsRestoredOnlyWhenWindowedWithBothSides) {
    struct Case {
        const char* text;
        bool resized;
    };
    for (Case c : {Case{R"({"fullscreen": false, "windowWidth": 1024, "windowHeight": 640})", true},
                   Case{R"({"fullscreen": false, "windowWidth": 0, "windowHeight": 640})", false},
                   Case{R"({"fullscreen": true, "windowWidth": 1024, "windowHeight": 640})", false}}) {
        SCOPED_TRACE(c.text);
        display->resizes.clear();
        initWith(c.text);
        EXPECT_EQ(display->resizes.size(), c.resized ? 1u : 0u);
        if (c.resized) {
            EXPECT_EQ(display->resizes[0], std::make_pair(1024, 640));
        }
    }
}

TEST_F(ConfigTest, StageResizeRemembersTheWindowedSizeAndAlwaysSaves) {
    initWith(R"({"fullscreen": true, "windowWidth": 900, "windowHeight": 500, "version": 1})");
    ASSERT_TRUE(display->onResize);
    display->onResize();
    EXPECT_EQ(Config::windowWidth, 900);
    EXPECT_EQ(Files::pending(), 1u);
    Config::set_fullscreen(false);
    display->onResize();
    EXPECT_EQ(Config::windowWidth, 800);
    EXPECT_EQ(Config::windowHeight, 600);
    Json record = written();
    EXPECT_EQ(record["fullscreen"], false);
    EXPECT_EQ(record["windowWidth"], 800);
}

TEST_F(ConfigTest, WindowPlaceIsRememberedWhileWindowedAndGivenBackAtStart) {
    initWith(
        R"({"fullscreen": false, "windowWidth": 900, "windowHeight": 500, "windowX": 40, "windowY": -20})");
    EXPECT_EQ(display->moves, (std::vector<std::pair<int, int>>{{40, -20}}));
    ASSERT_TRUE(display->onMove);
    // Moved by the player: remembered and written after the size, at once.
    display->place = {120, 90};
    display->onMove();
    EXPECT_EQ(Files::pending(), 1u);
    Json record = written();
    EXPECT_EQ(keysOf(record),
              (std::vector<std::string>{"fullscreen", "windowWidth", "windowHeight", "windowX", "windowY",
                                        "stopEveryTile", "overshootThreshold", "musicVolume", "soundVolume",
                                        "language", "version"}));
    EXPECT_EQ(record["windowX"], 120);
    EXPECT_EQ(record["windowY"], 90);

    // In full screen the window sits in the display's corner; the windowed place stays.
    Config::set_fullscreen(true);
    display->place = {0, 0};
    display->onMove();
    display->onResize();
    EXPECT_EQ(Config::windowX, 120);
    EXPECT_EQ(Config::windowY, 90);
    EXPECT_EQ(Config::windowWidth, 900);

    // A file from before places were kept: the window is left where it opens.
    Config::resetForTests();
    Config::setDisplay(display);
    display->moves.clear();
    initWith(R"({"fullscreen": false, "windowWidth": 900, "windowHeight": 500})");
    EXPECT_TRUE(display->moves.empty());
}

TEST_F(ConfigTest, LeavingFullScreenGivesTheWindowItsRememberedSizeAndPlace) {
    // Started in full screen: nothing is resized or moved until the window comes back.
    initWith(
        R"({"fullscreen": true, "windowWidth": 900, "windowHeight": 500, "windowX": 40, "windowY": 30})");
    EXPECT_TRUE(display->resizes.empty());
    EXPECT_TRUE(display->moves.empty());
    Config::set_fullscreen(false);
    EXPECT_EQ(display->resizes, (std::vector<std::pair<int, int>>{{900, 500}}));
    EXPECT_EQ(display->moves, (std::vector<std::pair<int, int>>{{40, 30}}));
    // Already windowed: setting it again moves nothing.
    Config::set_fullscreen(false);
    EXPECT_EQ(display->moves.size(), 1u);
}

TEST_F(ConfigTest, FocusRestoresFullScreenOnlyWhenFullScreen) {
    initWith(R"({"fullscreen": true})");
    display->states.clear();
    display->onFocusIn();
    EXPECT_EQ(display->states, std::vector<StageDisplayState>{StageDisplayState::FULL_SCREEN_INTERACTIVE});
    Config::toggleFullscreen();
    display->states.clear();
    display->onFocusIn();
    EXPECT_TRUE(display->states.empty());
    EXPECT_FALSE(Config::fullscreen);
}

TEST_F(ConfigTest, CloudSaveSwitchOnlyTurnsOffAndIsThenForgotten) {
    CloudSave::saveRequested = true;
    CloudSave::save();
    CloudSave::toggle();
    EXPECT_TRUE(CloudSave::saveRequested) << "switched off: the request stays";
    EXPECT_EQ(Files::pending(), 0u) << "switched off: toggling saves nothing";

    initWith(R"({"cloudSave": true})");
    CloudSave::save();
    EXPECT_FALSE(CloudSave::saveRequested);
    CloudSave::toggle();
    EXPECT_FALSE(CloudSave::enabled);
    Json record = written();
    EXPECT_FALSE(record.contains("cloudSave"));
    CloudSave::resetForTests();
    Config::load();
    EXPECT_FALSE(CloudSave::enabled);
}

TEST_F(ConfigTest, DamagedSettingsAndBackupStartWithDefaults) {
    put("config.json", "{\"fullscreen\": fal");
    put("config.json.bak", "");
    Config::init();
    EXPECT_TRUE(Config::fullscreen);
    EXPECT_DOUBLE_EQ(Config::musicVolume, 0.7);
    EXPECT_TRUE(has("config.json.damaged"));
    EXPECT_EQ(lines().size(), 1u);
}
