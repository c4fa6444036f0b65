// Reading, applying and writing the settings record.
#include "storage/Config.h"
#include "base/MainFlags.h"

#include <optional>

#include "platform/Error.h"
#include "storage/CloudSave.h"
#include "storage/Files.h"
#include "storage/RecordValues.h"

namespace {

// The holder is a static inside the function, so it is built on first use and a call from another
// file's start-up code finds it ready. The reference lets setDisplay replace what it holds.
std::shared_ptr<ConfigDisplay>& connectedDisplay() {
    static std::shared_ptr<ConfigDisplay> d;
    return d;
}

std::shared_ptr<ConfigVolumes>& connectedVolumes() {
    static std::shared_ptr<ConfigVolumes> v;
    return v;
}

// Settings Booleans: true or any non-zero number; false, 0 and null are false. Other kinds
// (text, lists) count as a missing key.
std::optional<bool> settingBool(const RecordValues::Json* value) {
    if (!value) return std::nullopt;
    if (value->is_null()) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0.0;
    return std::nullopt;
}

// A Boolean counts as a missing key: true as "windowWidth" gives the fallback 0, not 1.
std::optional<int> settingInt(const RecordValues::Json* value) {
    if (!value || value->is_boolean()) return std::nullopt;
    return RecordValues::asInteger(value);
}

} // namespace

void Config::setDisplay(std::shared_ptr<ConfigDisplay> d) {
    connectedDisplay() = std::move(d);
}

void Config::setVolumes(std::shared_ptr<ConfigVolumes> v) {
    connectedVolumes() = std::move(v);
}

ConfigDisplay& Config::display() {
    if (!connectedDisplay()) throw platform::Error("The settings' window is not connected");
    return *connectedDisplay();
}

ConfigVolumes& Config::volumes() {
    if (!connectedVolumes()) throw platform::Error("The settings' sound volumes are not connected");
    return *connectedVolumes();
}

// load() comes before listen(), because onStageResize writes the whole record and must not write
// start values over a file that has not been read yet. In full screen the size is left for
// set_fullscreen to restore on leaving.
void Config::init() {
    load();
    display().listen([] { onStageResize(); }, [] { onFocusIn(); });
    if (!fullscreen) restoreWindow();
}

void Config::restoreWindow() {
    // Zero means no size is remembered; 800 by 0 is not applied either.
    if (windowWidth != 0 && windowHeight != 0) setWindowSize(windowWidth, windowHeight);
}

void Config::load() {
    loadFrom(getData());
    // The display state is set on every start, also to a window.
    set_fullscreen(fullscreen);
    volumes().setMusicVolume(musicVolume);
    volumes().setSoundVolume(soundVolume);
}

// Missing keys are treated in two ways. Display mode, window size and volumes fall back to a fixed
// value, while the movement options, cloud switch and language keep what they hold.
void Config::loadFrom(const Record& data) {
    using V = RecordValues;
    fullscreen =
        settingBool(V::find(data, "fullscreen")).value_or(MainFlags::platform != TargetPlatform::Dev);
    windowWidth = settingInt(V::find(data, "windowWidth")).value_or(0);
    windowHeight = settingInt(V::find(data, "windowHeight")).value_or(0);
    if (auto value = settingBool(V::find(data, "stopEveryTile"))) stopEveryTile = *value;
    if (auto value = settingInt(V::find(data, "overshootThreshold"))) {
        overshootThreshold = *value;
        // The helper is not stored but derived on each read: a threshold of 3 switches it on, 0 or
        // less switches it off.
        overshootHelper = *value > 0;
    }
    // Only a missing or unusable value gives 0.7; a stored 0 stays 0, so a muted game stays muted.
    musicVolume = V::asNumber(V::find(data, "musicVolume")).value_or(0.7);
    soundVolume = V::asNumber(V::find(data, "soundVolume")).value_or(0.7);
    // CloudSave::init looks at this switch to decide whether its callback must wait, so the
    // settings have to be loaded before it for the stored value to count.
    if (auto value = settingBool(V::find(data, "cloudSave"))) CloudSave::enabled = *value;
    if (const auto* value = V::find(data, "language"); value && value->is_string()) {
        language = value->get<std::string>();
    }
    version = settingInt(V::find(data, "version")).value_or(0);
    // This must follow the reading of the threshold, which it overrides: a record with threshold 5
    // and no version ends up with 2. The version then becomes 1 and is written with the next save,
    // after which a stored threshold is kept.
    if (version == 0) {
        overshootThreshold = 2;
        overshootHelper = true;
    }
    version = 1;
}

// A missing or unreadable file gives an empty object, which loadFrom handles as a record with
// every key missing.
Config::Record Config::getData() {
    if (Files::configExists()) {
        if (auto record = Files::loadConfig()) return *record;
    }
    return Record::object();
}

Config::Record Config::toRecord() {
    Record record = Record::object();
    record["fullscreen"] = fullscreen;
    record["windowWidth"] = windowWidth;
    record["windowHeight"] = windowHeight;
    record["stopEveryTile"] = stopEveryTile;
    record["overshootThreshold"] = overshootThreshold;
    record["musicVolume"] = musicVolume;
    record["soundVolume"] = soundVolume;
    record["language"] = language;
    record["version"] = version;
    return record;
}

void Config::save() {
    Files::saveConfig(toRecord());
}

bool Config::set_fullscreen(bool value) {
    // This is read before the flag changes below. The flag itself changes only after the display
    // call returns, so a display that is not connected throws and leaves it as it was.
    const bool leaving = fullscreen && !value;
    display().setDisplayState(getStageDisplayState(value));
    fullscreen = value;
    // Back in a window: the size it had as one, also when the game started in full screen and the
    // window never had it in this run. Its place is the display layer's, which keeps it.
    if (leaving) restoreWindow();
    return value;
}

void Config::toggleFullscreen() {
    set_fullscreen(!fullscreen);
}

StageDisplayState Config::getStageDisplayState(bool value) {
    return value ? StageDisplayState::FULL_SCREEN_INTERACTIVE : StageDisplayState::NORMAL;
}

void Config::onStageResize() {
    // Full-screen sizes are not remembered: with 1280 by 720 stored, a resize to 2560 by 1440 in
    // full screen leaves 1280 by 720 for restoreWindow. The record is saved in both cases.
    if (!fullscreen) {
        windowWidth = display().stageWidth();
        windowHeight = display().stageHeight();
    }
    save();
}

void Config::onFocusIn() {
    // This repeats the display state only; the flag, the window size and the file stay as they
    // are.
    if (fullscreen) display().setDisplayState(StageDisplayState::FULL_SCREEN_INTERACTIVE);
}

void Config::setWindowSize(int width, int height) {
    display().resizeWindow(width, height);
}

// The volumes go to 0 here, not to the 0.7 that loadFrom gives for missing keys. The cloud switch
// is left alone, as CloudSave has its own reset.
void Config::resetForTests() {
    version = 0;
    windowWidth = 0;
    windowHeight = 0;
    fullscreen = false;
    stopEveryTile = false;
    overshootThreshold = 2;
    overshootHelper = true;
    musicVolume = 0;
    soundVolume = 0;
    language = "auto";
    setDisplay(nullptr);
    setVolumes(nullptr);
}
