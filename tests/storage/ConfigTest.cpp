// The settings: defaults, stored values of every kind, the old-format migration, what is written
// back, the window and volume effects, and the cloud-save switch.
#include "StorageTest.h"

#include <functional>
#include <string>
#include <utility>

#include "platform/Error.h"
#include "support/RecordingSettingsWindow.h"

using Json = Files::Record;

// Runs the settings from a config.json on disk to the calls they make on a recording window and
// recording volumes. Config is static, so values last from one start to the next within a test;
// resetSettings puts the start values back where a case depends on them.
class ConfigTest : public StorageTest {
  protected:
    void SetUp() override {
        StorageTest::SetUp();
        // Set before any start, because the default for full screen depends on the platform: on
        // for PC, off for Dev.
        Main::setPlatformFlags(TargetPlatform::PC);
        window.connect();
    }
    // Static start values, the stand-ins connected again.
    void resetSettings() {
        // The reset also drops the connected window and volumes, and a start without them throws,
        // so they are connected again right away.
        Config::resetForTests();
        window.connect();
    }
    // Does not reset the settings first: a second call in the same test starts on top of what the
    // first one left.
    void initWith(const std::string& text) {
        put("config.json", text);
        Config::init();
    }
    // Saving only queues the write, so the queue is flushed before the file is read. There has to
    // be a readable config.json after that, since the result is dereferenced as it comes.
    Json written() {
        Files::flush();
        return *Files::loadConfig();
    }
    testsupport::RecordingSettingsWindow window;
    // References to the window's own pointers, so they stay right if connecting puts other
    // recorders in their place. They are declared after window because members are initialised in
    // the order of their declaration.
    std::shared_ptr<testsupport::RecordingSettingsDisplay>& display = window.display;
    std::shared_ptr<testsupport::RecordingSettingsVolumes>& volumes = window.volumes;
};

TEST_F(ConfigTest, FirstStartTakesTheDefaultsAndWritesNothing) {
    for (TargetPlatform platform : {TargetPlatform::PC, TargetPlatform::Dev}) {
        resetSettings();
        // Leaves only the state that this start asks for, so that the whole list can be compared
        // below.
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
    // Covers both starts: defaults live in memory only, and a first start creates no file until
    // something is saved.
    EXPECT_EQ(Files::pending(), 0u);
    EXPECT_FALSE(has("config.json"));
}

TEST_F(ConfigTest, OvershootMigratesOnlyFromTheOldFormat) {
    struct Case {
        const char* text;
        int threshold;
        bool helper;
    };
    // A record with no version counts as old, like version 0: its threshold is thrown away, be it
    // 0 or 5, and becomes 2 with the helper on. From version 1 the stored number holds: 3.9 is cut
    // to 3, and 0 and -1 are kept but turn the helper off.
    for (Case c : {Case{R"({"overshootThreshold": 0})", 2, true},
                   Case{R"({"version": 0, "overshootThreshold": 5})", 2, true},
                   Case{R"({"version": 1, "overshootThreshold": 0})", 0, false},
                   Case{R"({"version": 1, "overshootThreshold": -1})", -1, false},
                   Case{R"({"version": 1, "overshootThreshold": 3.9})", 3, true},
                   Case{R"({"version": 1})", 2, true}}) {
        SCOPED_TRACE(c.text);
        // Without this, a threshold from the case before could stand in for one that the text does
        // not name, as in the last case.
        resetSettings();
        initWith(c.text);
        EXPECT_EQ(Config::overshootThreshold, c.threshold);
        EXPECT_EQ(Config::overshootHelper, c.helper);
        EXPECT_EQ(Config::version, 1);
    }
}

TEST_F(ConfigTest, StoredValuesOfEveryKindAreConverted) {
    // The value is a piece of JSON text that is put into the record as it stands, so "\"no\"" is a
    // string and "null" a real null.
    struct Case {
        const char* fullscreen;
        bool expected;
    };
    // Wrong kinds (text, lists) count as missing: full screen by default on PC.
    for (Case c : {Case{"true", true}, Case{"1", true}, Case{"0.5", true}, Case{"false", false},
                   Case{"0", false}, Case{"null", false}, Case{"\"no\"", true}, Case{"[]", true}}) {
        SCOPED_TRACE(c.fullscreen);
        resetSettings();
        initWith(std::string(R"({"version": 1, "fullscreen": )") + c.fullscreen + "}");
        EXPECT_EQ(Config::fullscreen, c.expected);
    }
    resetSettings();
    // Null and a wrong kind are treated differently: null is converted, to false or 0, while text
    // in place of a number gives the default. So "loud" leaves the sound volume at 0.7, and the
    // null music volume further down gives 0.0. The number 7 is no language and leaves "auto".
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
    resetSettings();
    initWith(R"({"musicVolume": null, "language": "fr"})");
    EXPECT_DOUBLE_EQ(Config::musicVolume, 0.0);
    EXPECT_EQ(Config::language, "fr");
}

// What is read, and what the next save writes: the nine keys in their order, whatever the file held.
TEST_F(ConfigTest, EachRecordReadIsWrittenBackAsTheNineKeys) {
    struct Case {
        const char* what;
        const char* read;
        const char* written;
    };
    // The read side may hold more or fewer keys than the nine. The window's place and the cloud
    // switch (off after the reset, or read as on) do not come back, a later version 7 is written
    // as 1, the threshold 4.9 becomes 4, and whole volumes such as 1 and 0 come back as 1.0 and
    // 0.0.
    const Case cases[] = {
        {"an empty record", "{}",
         R"({"fullscreen":true,"windowWidth":0,"windowHeight":0,"stopEveryTile":false,"overshootThreshold":2,)"
         R"("musicVolume":0.7,"soundVolume":0.7,"language":"auto","version":1})"},
        {"a record as this version writes it",
         R"({"fullscreen": false, "windowWidth": 900, "windowHeight": 500, "stopEveryTile": true,
             "overshootThreshold": 3, "musicVolume": 0.25, "soundVolume": 0.5, "language": "de", "version": 1})",
         R"({"fullscreen":false,"windowWidth":900,"windowHeight":500,"stopEveryTile":true,"overshootThreshold":3,)"
         R"("musicVolume":0.25,"soundVolume":0.5,"language":"de","version":1})"},
        {"an earlier version's record with the window's place (read and left out)",
         R"({"fullscreen": false, "windowWidth": 900, "windowHeight": 500, "windowX": 40, "windowY": -20,
             "stopEveryTile": false, "overshootThreshold": 1, "musicVolume": 1, "soundVolume": 0,
             "language": "auto", "version": 1})",
         R"({"fullscreen":false,"windowWidth":900,"windowHeight":500,"stopEveryTile":false,"overshootThreshold":1,)"
         R"("musicVolume":1.0,"soundVolume":0.0,"language":"auto","version":1})"},
        {"a place of another kind",
         R"({"windowX": "left", "windowY": [3], "fullscreen": null, "version": 1})",
         R"({"fullscreen":false,"windowWidth":0,"windowHeight":0,"stopEveryTile":false,"overshootThreshold":2,)"
         R"("musicVolume":0.7,"soundVolume":0.7,"language":"auto","version":1})"},
        {"keys in another order, a later version and the cloud switch",
         R"({"version": 7, "cloudSave": true, "language": "fr", "musicVolume": 1.5, "windowHeight": 640,
             "windowWidth": 1024, "fullscreen": 1})",
         R"({"fullscreen":true,"windowWidth":1024,"windowHeight":640,"stopEveryTile":false,"overshootThreshold":2,)"
         R"("musicVolume":1.5,"soundVolume":0.7,"language":"fr","version":1})"},
        {"the old format's overshoot", R"({"overshootThreshold": 0, "fullscreen": false})",
         R"({"fullscreen":false,"windowWidth":0,"windowHeight":0,"stopEveryTile":false,"overshootThreshold":2,)"
         R"("musicVolume":0.7,"soundVolume":0.7,"language":"auto","version":1})"},
        {"values of other kinds",
         R"({"windowWidth": "wide", "windowHeight": null, "soundVolume": "loud", "stopEveryTile": 2,
             "language": 7, "overshootThreshold": 4.9, "version": 1})",
         R"({"fullscreen":true,"windowWidth":0,"windowHeight":0,"stopEveryTile":true,"overshootThreshold":4,)"
         R"("musicVolume":0.7,"soundVolume":0.7,"language":"auto","version":1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSettings();
        // The cloud switch is CloudSave's own state. One of the records turns it on, and it must
        // not carry over to the cases after that one.
        CloudSave::resetForTests();
        initWith(c.read);
        // Reading alone writes nothing, so the save is asked for here.
        Config::save();
        Files::flush();
        // Parsing and dumping removes only the spacing. As text is compared, the order of the keys
        // and the form of each number count too, unlike in a comparison of values.
        EXPECT_EQ(Json::parse(read("config.json")).dump(), c.written);
    }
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
        // Only the recorder is cleared. The settings need no reset because each text names all
        // three values that decide about the resize.
        display->resizes.clear();
        initWith(c.text);
        // A side of 0 stands for no stored size, so one missing side is enough to leave the window
        // alone. In full screen the size is only remembered.
        EXPECT_EQ(display->resizes.size(), c.resized ? 1u : 0u);
        if (c.resized) {
            EXPECT_EQ(display->resizes[0], std::make_pair(1024, 640));
        }
    }
}

TEST_F(ConfigTest, StageResizeRemembersTheWindowedSizeAndAlwaysSaves) {
    initWith(R"({"fullscreen": true, "windowWidth": 900, "windowHeight": 500, "version": 1})");
    ASSERT_TRUE(display->onResize);
    // In full screen the stage's size is not the window's, so 900 by 500 stays, yet the save is
    // still queued.
    display->onResize();
    EXPECT_EQ(Config::windowWidth, 900);
    EXPECT_EQ(Files::pending(), 1u);
    Config::set_fullscreen(false);
    display->onResize();
    // The test sets 800 by 600 nowhere: it is the size taken from the connected display, now that
    // the stage is windowed.
    EXPECT_EQ(Config::windowWidth, 800);
    EXPECT_EQ(Config::windowHeight, 600);
    Json record = written();
    EXPECT_EQ(record["fullscreen"], false);
    EXPECT_EQ(record["windowWidth"], 800);
}

TEST_F(ConfigTest, LeavingFullScreenGivesTheWindowItsRememberedSize) {
    // Started in full screen: nothing is resized until the window comes back (where it comes back
    // is the display layer's own affair).
    initWith(R"({"fullscreen": true, "windowWidth": 900, "windowHeight": 500})");
    EXPECT_TRUE(display->resizes.empty());
    // This switch, not the start, is what uses the stored 900 by 500.
    Config::set_fullscreen(false);
    EXPECT_EQ(display->resizes, (std::vector<std::pair<int, int>>{{900, 500}}));
    // Already windowed: setting it again resizes nothing.
    Config::set_fullscreen(false);
    EXPECT_EQ(display->resizes.size(), 1u);
}

TEST_F(ConfigTest, FocusRestoresFullScreenOnlyWhenFullScreen) {
    initWith(R"({"fullscreen": true})");
    // Drops the switch to full screen made by the start, so that the one in the list below can
    // only come from the focus.
    display->states.clear();
    display->onFocusIn();
    EXPECT_EQ(display->states, std::vector<StageDisplayState>{StageDisplayState::FULL_SCREEN_INTERACTIVE});
    Config::toggleFullscreen();
    // Cleared again, because leaving full screen may itself have asked for a state and only the
    // focus is tested here.
    display->states.clear();
    display->onFocusIn();
    EXPECT_TRUE(display->states.empty());
    EXPECT_FALSE(Config::fullscreen);
}

TEST_F(ConfigTest, CloudSaveSwitchOnlyTurnsOffAndIsThenForgotten) {
    CloudSave::saveRequested = true;
    CloudSave::save();
    // Toggling while the switch is off neither turns it on nor writes the settings, hence a switch
    // that can only be turned off.
    CloudSave::toggle();
    EXPECT_TRUE(CloudSave::saveRequested) << "switched off: the request stays";
    EXPECT_EQ(Files::pending(), 0u) << "switched off: toggling saves nothing";

    initWith(R"({"cloudSave": true})");
    // The same call as before, now with the switch on from the file: this time the request is
    // taken and cleared.
    CloudSave::save();
    EXPECT_FALSE(CloudSave::saveRequested);
    CloudSave::toggle();
    EXPECT_FALSE(CloudSave::enabled);
    // Turning the switch off has saved the settings, and the new file no longer names it. Loading
    // that file after the reset therefore leaves the switch off for good.
    Json record = written();
    EXPECT_FALSE(record.contains("cloudSave"));
    CloudSave::resetForTests();
    Config::load();
    EXPECT_FALSE(CloudSave::enabled);
}

TEST_F(ConfigTest, DamagedSettingsAndBackupStartWithDefaults) {
    // The text breaks off inside the word false and the backup is empty, so neither can be read.
    // The damaged file is kept under another name, and the whole event takes one line in the log.
    put("config.json", "{\"fullscreen\": fal");
    put("config.json.bak", "");
    Config::init();
    EXPECT_TRUE(Config::fullscreen);
    EXPECT_DOUBLE_EQ(Config::musicVolume, 0.7);
    EXPECT_TRUE(has("config.json.damaged"));
    EXPECT_EQ(lines().size(), 1u);
}

// The window and the sound libraries are connected at start-up; without them the settings fail
// where they first need one, while the reader alone needs neither.
TEST_F(ConfigTest, WithoutTheWindowOrTheVolumesConnectedTheSettingsThrowWhereTheyNeedThem) {
    put("config.json", R"({"fullscreen": false, "windowWidth": 900, "windowHeight": 500})");
    // Each case connects at most one of the two parts, and the message tells which missing part
    // the call ran into first.
    struct Case {
        const char* what;
        bool display, volumes;
        std::function<void()> call;
        std::string message;
    };
    const Case cases[] = {
        {"the settings are read and applied", false, true, [] { Config::init(); },
         "The settings' window is not connected"},
        {"a window key switches to full screen", false, true, [] { Config::set_fullscreen(true); },
         "The settings' window is not connected"},
        {"the stage reports a resize", false, true, [] { Config::onStageResize(); },
         "The settings' window is not connected"},
        {"the stored volumes reach the sound libraries", true, false, [] { Config::load(); },
         "The settings' sound volumes are not connected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Not resetSettings, which would connect both parts again.
        Config::resetForTests();
        if (c.display) Config::setDisplay(display);
        if (c.volumes) Config::setVolumes(volumes);
        // Caught by hand rather than with EXPECT_THROW, so that the message can be compared as
        // well.
        try {
            c.call();
            ADD_FAILURE() << "nothing thrown";
        } catch (const platform::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    Config::resetForTests();
    // With nothing connected, loadFrom fills in the settings from the record and stops there.
    // Config::load also passes the volumes on to the sound libraries, which is why it throws in
    // the last case above.
    Config::loadFrom(Config::getData());
    EXPECT_EQ(Config::windowWidth, 900);
    EXPECT_FALSE(Config::fullscreen);
}
