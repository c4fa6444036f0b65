// Reading, applying and writing the settings record.
#include "storage/Config.h"
#include "base/MainFlags.h"

#include <optional>

#include "storage/CloudSave.h"
#include "storage/Files.h"
#include "storage/RecordValues.h"

namespace {

class NoDisplay : public ConfigDisplay {
  public:
    void setDisplayState(StageDisplayState) override {}
    int stageWidth() const override { return 0; }
    int stageHeight() const override { return 0; }
    void resizeWindow(int, int) override {}
    std::optional<std::pair<int, int>> windowPosition() const override { return std::nullopt; }
    void moveWindow(int, int) override {}
    void listen(std::function<void()>, std::function<void()>, std::function<void()>) override {}
};

class NoVolumes : public ConfigVolumes {
  public:
    void setMusicVolume(double) override {}
    void setSoundVolume(double) override {}
};

std::shared_ptr<ConfigDisplay>& display() {
    static std::shared_ptr<ConfigDisplay> d = std::make_shared<NoDisplay>();
    return d;
}

std::shared_ptr<ConfigVolumes>& volumes() {
    static std::shared_ptr<ConfigVolumes> v = std::make_shared<NoVolumes>();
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

std::optional<int> settingInt(const RecordValues::Json* value) {
    if (!value || value->is_boolean()) return std::nullopt;
    return RecordValues::asInteger(value);
}

void rememberPlace() {
    if (auto place = display()->windowPosition()) {
        Config::windowX = place->first;
        Config::windowY = place->second;
    }
}

} // namespace

void Config::setDisplay(std::shared_ptr<ConfigDisplay> d) {
    display() = d ? std::move(d) : std::make_shared<NoDisplay>();
}

void Config::setVolumes(std::shared_ptr<ConfigVolumes> v) {
    volumes() = v ? std::move(v) : std::make_shared<NoVolumes>();
}

void Config::init() {
    load();
    display()->listen([] { onStageResize(); }, [] { onFocusIn(); }, [] { onWindowMove(); });
    if (!fullscreen) restoreWindow();
}

void Config::restoreWindow() {
    if (windowWidth != 0 && windowHeight != 0) setWindowSize(windowWidth, windowHeight);
    if (windowX && windowY) display()->moveWindow(*windowX, *windowY);
}

void Config::load() {
    loadFrom(getData());
}

void Config::loadFrom(const Record& data) {
    using V = RecordValues;
    if (auto value = settingBool(V::find(data, "fullscreen"))) {
        set_fullscreen(*value);
    } else {
        set_fullscreen(MainFlags::platform != TargetPlatform::Dev);
    }
    windowWidth = settingInt(V::find(data, "windowWidth")).value_or(0);
    windowHeight = settingInt(V::find(data, "windowHeight")).value_or(0);
    windowX = settingInt(V::find(data, "windowX"));
    windowY = settingInt(V::find(data, "windowY"));
    if (auto value = settingBool(V::find(data, "stopEveryTile"))) stopEveryTile = *value;
    if (auto value = settingInt(V::find(data, "overshootThreshold"))) {
        overshootThreshold = *value;
        overshootHelper = *value > 0;
    }
    musicVolume = V::asNumber(V::find(data, "musicVolume")).value_or(0.7);
    volumes()->setMusicVolume(musicVolume);
    soundVolume = V::asNumber(V::find(data, "soundVolume")).value_or(0.7);
    volumes()->setSoundVolume(soundVolume);
    if (auto value = settingBool(V::find(data, "cloudSave"))) CloudSave::enabled = *value;
    if (const auto* value = V::find(data, "language"); value && value->is_string()) {
        language = value->get<std::string>();
    }
    version = settingInt(V::find(data, "version")).value_or(0);
    if (version == 0) {
        overshootThreshold = 2;
        overshootHelper = true;
    }
    version = 1;
}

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
    if (windowX && windowY) {
        record["windowX"] = *windowX;
        record["windowY"] = *windowY;
    }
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
    const bool leaving = fullscreen && !value;
    display()->setDisplayState(getStageDisplayState(value));
    fullscreen = value;
    // Back in a window: the size and place it had as one, also when the game started in full
    // screen and the window never had them in this run.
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
    if (!fullscreen) {
        windowWidth = display()->stageWidth();
        windowHeight = display()->stageHeight();
        rememberPlace();
    }
    save();
}

void Config::onWindowMove() {
    if (fullscreen) return;
    rememberPlace();
    save();
}

void Config::onFocusIn() {
    if (fullscreen) display()->setDisplayState(StageDisplayState::FULL_SCREEN_INTERACTIVE);
}

void Config::setWindowSize(int width, int height) {
    display()->resizeWindow(width, height);
}

void Config::resetForTests() {
    version = 0;
    windowWidth = 0;
    windowHeight = 0;
    windowX.reset();
    windowY.reset();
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
