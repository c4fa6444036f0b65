// The process-wide entry to music and sound: the two libraries, the audio definition (read at start-up
// and again whenever the window regains focus), its tuning record, and playing by alias id (music
// first, then sounds).
//
// Reading a definition is all or nothing: a text that is not valid, or that a library rejects, changes
// nothing. At start-up the failure reaches the caller; at a focus-in it is logged and the libraries
// keep what they had.
#pragma once

#include "audio/AudioConfig.h"
#include "audio/AudioInstances.h"
#include "audio/AudioLibrary.h"

#include <nlohmann/json.hpp>

#include "audio/IdPattern.h"
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Event;
class EventDispatcher;
} // namespace platform

namespace audio {
class AudioInstance;
}

class Audio {
  public:
    static inline audio::AudioLibrary music{"music", audio::AssetType::Music};
    static inline audio::AudioLibrary sounds{"sounds", audio::AssetType::Music};
    static inline AudioConfig config;
    static inline std::optional<std::string> cachedJson;

    // Reads the definition; when externalAudio is set and a stage is given, also reads it again at
    // every "focusIn" of the stage. May run on a loader thread: the listener is registered from the
    // main thread's task queue.
    static void init(platform::EventDispatcher* stage = nullptr, bool externalAudio = true);
    // The file "../../../audio.json" beside the asset root when it exists, else the text asset "audio".
    static void autoLoad();
    // Focus regained: reads the definition again; a broken one is logged and ignored.
    static void onFocusIn(platform::Event& event);
    static void load(const std::optional<std::string>& text);
    static void parse(const nlohmann::json& definition);

    static audio::AudioInstances& get();
    static audio::AudioInstances get(const std::string& id);
    static audio::AudioInstances get(const audio::IdPattern& pattern);
    static bool isPlaying(const std::string& id);
    static std::shared_ptr<audio::AudioInstance> play(const std::string& id, double position = 0,
                                                      double volume = 1, bool loop = false);
    static std::shared_ptr<audio::AudioInstance> loop(const std::string& id, double position = 0,
                                                      double volume = 1);
    static void stop();

    // Where sound files and the definition override are looked for: the folder that stands in for
    // the working directory (empty, the default: the asset root of platform::Assets), and how
    // packaged assets are found by id (none, the default: platform::Assets).
    static void setAssetRoot(const std::string& root);
    static std::string assetRoot();
    static void setAssetLookup(audio::AudioLibrary::AssetLookup lookup);

    // Ends the loader threads; the program calls it before it exits.
    static void shutdown();
    // A fresh start for tests: loaders ended, everything stopped, tables, volumes and config as at
    // program start.
    static void reset();

  private:
    static audio::AudioLibrary& libraryFor(const std::string& id);
};
