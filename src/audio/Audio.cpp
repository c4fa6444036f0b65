// The audio facade: definition reading, library choice, focus reloads.
#include "audio/Audio.h"

#include "audio/AudioInstance.h"
#include "platform/Error.h"
#include "platform/EventDispatcher.h"
#include "platform/FocusEvent.h"
#include "platform/Log.h"
#include "platform/MainThread.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using nlohmann::json;

namespace {

// An empty file gives an empty string, not nullopt; nullopt is kept for a file that cannot be
// opened or read.
std::optional<std::string> readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

// A missing or non-numeric version counts as 0, and a fraction is cut toward zero: 2.9 gives 2 and
// -2.9 gives -2.
long long readVersion(const json& definition) {
    auto it = definition.find("version");
    if (it == definition.end() || !it->is_number()) return 0;
    const double version = std::trunc(it->get<double>());
    // Converting a double outside the range of long long is undefined, so both ends are clamped
    // first. The negated test also sends NaN down this branch instead of into the cast.
    if (!(version > -9.2e18)) return -9200000000000000000LL;
    if (!(version < 9.2e18)) return 9200000000000000000LL;
    return static_cast<long long>(version);
}

// Works on a copy of the values passed in. An absent or null key keeps the value from there, which
// for parse is the config in force, not the default in AudioConfig.
AudioConfig readConfig(const json& definition, AudioConfig config) {
    auto it = definition.find("config");
    if (it == definition.end() || it->is_null()) return config;
    if (!it->is_object()) throw platform::Error("Audio config is not a record");
    auto copy = [&](const char* key, double& into) {
        auto value = it->find(key);
        if (value == it->end() || value->is_null()) return;
        if (!value->is_number())
            throw platform::Error(std::string("Audio config value is not a number: ") + key);
        into = value->get<double>();
    };
    copy("alwaysPlayingDreamworldLayers", config.alwaysPlayingDreamworldLayers);
    copy("dreamworldDroneLayerFadeLength", config.dreamworldDroneLayerFadeLength);
    copy("dreamworldDroneWakingVolume", config.dreamworldDroneWakingVolume);
    return config;
}

} // namespace

// The first read happens at once on the calling thread; if it throws, no listener is registered.
void Audio::init(platform::EventDispatcher* stage, bool externalAudio) {
    autoLoad();
    if (externalAudio && stage) {
        // Listeners belong to the main thread; this may run on the start-up loader.
        platform::MainThread::post([stage] {
            // The stage is held as a plain pointer, so it must still exist when the main thread
            // runs this task.
            stage->addEventListener(platform::FocusEvent::FOCUS_IN, [](platform::Event& e) { onFocusIn(e); });
        });
    }
}

void Audio::autoLoad() {
    const std::string root = assetRoot();
    // A root of "game/assets" gives "game/assets/../../../audio.json"; an empty root leaves the
    // path relative to the working directory.
    const std::string overridePath = (root.empty() ? std::string() : root + "/") + "../../../audio.json";
    std::error_code error;
    std::optional<std::string> text;
    // With the error_code overload a failed lookup counts as absent and falls through to the
    // packaged text. An override that exists but cannot be read throws instead of being passed
    // over.
    if (std::filesystem::exists(overridePath, error)) {
        text = readText(overridePath);
        if (!text) throw platform::Error("Cannot read audio definition: " + overridePath);
    } else if (auto path = music.findAsset("audio")) {
        text = readText(*path);
    }
    load(text);
}

void Audio::onFocusIn(platform::Event&) {
    try {
        autoLoad();
    } catch (const std::exception& e) {
        platform::log(std::string("Audio definition not reloaded: ") + e.what());
    }
}

void Audio::load(const std::optional<std::string>& text) {
    // Unchanged text keeps the tables as they are, but the sound files may have been edited
    // meanwhile, so they are marked for a check at their next use.
    if (text == cachedJson) {
        music.dirtyCache();
        sounds.dirtyCache();
        return;
    }
    if (!text) throw platform::Error("Audio definition not found");
    json definition;
    // Only the parser's own exceptions are translated here; parse below runs outside the try, so
    // its errors pass through unchanged.
    try {
        definition = json::parse(*text);
    } catch (const json::exception& e) {
        throw platform::Error(std::string("Audio definition is not valid JSON: ") + e.what());
    }
    parse(definition);
    // Remembered only once it has been taken: a broken text is tried again at the next focus-in.
    cachedJson = text;
}

void Audio::parse(const json& definition) {
    if (!definition.is_object()) throw platform::Error("Audio definition is not a JSON object");
    const long long version = readVersion(definition);
    // A missing member is handed on as JSON null, leaving it to the library to accept or refuse
    // it.
    auto member = [&](const char* key) {
        auto it = definition.find(key);
        return it == definition.end() ? json() : *it;
    };
    // Everything is read before anything changes.
    auto musicTable = music.parse(member("music"), version);
    auto soundsTable = sounds.parse(member("sounds"), version);
    // This can still throw, so it has to come before the first install: a config value given as
    // text would otherwise leave new tables beside the old config.
    const AudioConfig newConfig = readConfig(definition, config);
    music.install(std::move(musicTable));
    sounds.install(std::move(soundsTable));
    config = newConfig;
}

// An id defined in both libraries resolves to music. An unknown id throws here, while the get
// overloads just return an empty result.
audio::AudioLibrary& Audio::libraryFor(const std::string& id) {
    if (music.exists(id)) return music;
    if (sounds.exists(id)) return sounds;
    throw platform::Error("Audio not found: " + id);
}

// Gives the live list of one library, never both merged: while any music is playing, the playing
// sounds are not in it.
audio::AudioInstances& Audio::get() {
    return music.get().empty() ? sounds.get() : music.get();
}

// The fallback depends on what is playing, not on what is defined: an id known to music but silent
// there is still looked up in sounds.
audio::AudioInstances Audio::get(const std::string& id) {
    auto found = music.get(id);
    return found.empty() ? sounds.get(id) : found;
}

audio::AudioInstances Audio::get(const audio::IdPattern& pattern) {
    auto found = music.get(pattern);
    return found.empty() ? sounds.get(pattern) : found;
}

bool Audio::isPlaying(const std::string& id) {
    return music.isPlaying(id) || sounds.isPlaying(id);
}

std::shared_ptr<audio::AudioInstance> Audio::play(const std::string& id, double position, double volume,
                                                  bool loop) {
    return libraryFor(id).play(id, position, volume, loop);
}

std::shared_ptr<audio::AudioInstance> Audio::loop(const std::string& id, double position, double volume) {
    return libraryFor(id).play(id, position, volume, true);
}

void Audio::stop() {
    music.get().stop();
    sounds.get().stop();
}

void Audio::setAssetRoot(const std::string& root) {
    music.setRoot(root);
    sounds.setRoot(root);
}

// Music can answer for both libraries because setAssetRoot gives them the same root.
std::string Audio::assetRoot() {
    return music.root();
}

void Audio::setAssetLookup(audio::AudioLibrary::AssetLookup lookup) {
    music.setAssetLookup(lookup);
    sounds.setAssetLookup(std::move(lookup));
}

void Audio::shutdown() {
    music.stopLoader();
    sounds.stopLoader();
}

void Audio::reset() {
    // The loaders end before the tables they may be working through are replaced.
    shutdown();
    music.install({});
    sounds.install({});
    music.set_volume(0);
    sounds.set_volume(0);
    config = AudioConfig();
    // Without this, loading the same text again would count as unchanged and leave the emptied
    // tables empty.
    cachedJson.reset();
    setAssetRoot("");
    setAssetLookup(nullptr);
}
