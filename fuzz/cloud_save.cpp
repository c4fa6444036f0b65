// Feeds arbitrary bytes as a cloud copy of the progress record, merged into a fixed local record
// with the garden built and not yet built: a refused copy leaves the record as it was, an accepted one
// (saved, or kept unsaved when the garden could not follow it) keeps every local list entry and
// switched-on flag, and the result is always a record that reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/Log.h"
#include "storage/CloudSave.h"
#include "storage/Files.h"
#include "storage/Progress.h"

namespace {

using Json = Progress::Record;

const Json& localRecord() {
    static const Json local = Json::parse(R"({
        "version": 6, "timestamp": 1000, "level": 2, "canDream": true, "sitDirection": "left",
        "achieved": ["first", "second"], "hugged": ["Ann"], "hasPlayed": true, "hasSlept": true,
        "levels": {
            "0": {"completed": true, "entities": {"1": {"x": 1, "y": 2}}},
            "2": {"completed": false, "entities": {"1": {"x": 3, "y": 1}}},
            "4": {"completed": 1}
        }
    })");
    return local;
}

// The merge said the garden could not follow it: the record stays merged, unsaved.
bool gardenFailed = false;

class FuzzGarden final : public CloudSave::Garden {
  public:
    bool built = true;
    bool exists() const override { return built; }
    bool active() const override { return built; }
    void reloadLevel(int32_t number) override {
        const Json& levels = Progress::data["levels"];
        if (!levels.is_object() || !levels.contains(std::to_string(number))) __builtin_trap();
    }
    std::optional<CloudSave::GardenLevel> level(int32_t number) const override {
        if (number < 0 || number >= 6) return std::nullopt;
        return CloudSave::GardenLevel{number % 2 == 0, 7, -3};
    }
    void movePlayer(int32_t number, int32_t, int32_t) override {
        if (number < 0 || number >= 6) __builtin_trap();
    }
};

// Six level texts of 4 by 4 tiles.
class FuzzLevelTexts final : public LevelTextSizes {
  public:
    int count() const override { return 6; }
    int width(int) const override { return 4; }
    int height(int) const override { return 4; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        // Nothing may reach the player's real storage folder, not even at exit.
        static char home[] = "/tmp/tarnwick-fuzz-cloud-XXXXXX";
        if (mkdtemp(home)) {
            setenv("HOME", home, 1);
            std::atexit([] { rmdir(home); });
        }
        platform::setLogSink([](const std::string& line) {
            if (line.rfind("Cloud copy merged, not saved", 0) == 0) gardenFailed = true;
        });
        static const FuzzLevelTexts texts;
        Progress::useLevelTexts(texts);
        return true;
    }();
    (void)ready;

    const std::string text(reinterpret_cast<const char*>(data), size);
    static FuzzGarden garden;
    garden.built = (size % 2) != 0;
    CloudSave::useGarden(&garden);
    CloudSave::saveRequested = false;
    gardenFailed = false;
    Progress::data = localRecord();
    CloudSave::mergeData(text);
    const bool saved = Files::discardPending() > 0;
    if (saved && gardenFailed) __builtin_trap();

    if (!saved && !gardenFailed) {
        if (Progress::data != localRecord() || CloudSave::saveRequested) __builtin_trap();
        return 0;
    }
    for (const char* flag : {"hasPlayed", "hasSlept"}) {
        if (Progress::data[flag] != true) __builtin_trap();
    }
    for (const char* key : {"achieved", "hugged"}) {
        const Json& before = localRecord()[key];
        const Json& after = Progress::data[key];
        if (!after.is_array() || after.size() < before.size()) __builtin_trap();
        for (size_t i = 0; i < before.size(); ++i) {
            if (after[i] != before[i]) __builtin_trap();
        }
    }
    // A level finished here and newer here is never replaced.
    if (Progress::data["timestamp"] == 1000 && Progress::data["levels"]["0"] != localRecord()["levels"]["0"])
        __builtin_trap();
    std::string written = Progress::data.dump(1, '\t', false, Json::error_handler_t::replace);
    if (!Files::parse(written)) __builtin_trap();
    return 0;
}
