// A family of sounds ("music" or "sounds"): its aliases from the audio definition, the instances it
// plays, its volume, and one worker thread that loads queued aliases ahead of use.
//
// Aliases, layers and files are shared-owned: the worker, a playing instance or a pending load keeps
// what it uses alive when a reload replaces the table. A new alias table is read completely before it
// replaces the old one, so a definition with an error leaves the library as it was.
#pragma once

#include "audio/AssetType.h"
#include "audio/AudioInstances.h"

#include <nlohmann/json.hpp>

#include "audio/IdPattern.h"
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace audio {

class AudioAlias;
class AudioInstance;

class AudioLibrary {
  public:
    using AliasTable = std::map<std::string, std::shared_ptr<AudioAlias>>;
    // The file of a packaged asset, by id ("music/F.ogg"); none when the asset library lacks it.
    using AssetLookup = std::function<std::optional<std::string>(const std::string& id)>;

    AudioLibrary(std::string name, AssetType type);
    ~AudioLibrary();
    AudioLibrary(const AudioLibrary&) = delete;
    AudioLibrary& operator=(const AudioLibrary&) = delete;

    const std::string name; // also the folder of the library's sound files
    AudioInstances playing;
    const AssetType type;
    AliasTable aliases;

    // Loads the alias's files on this thread (now), or queues it for the worker.
    void cache(const std::string& id, bool now = false);
    // Loads these aliases' files before returning, as `cache` with now true does, but side by side on a
    // few threads (decoding is most of the time). An id missing from the definition fails before any
    // load starts; a failed load is raised once every load has ended.
    void cacheNow(const std::vector<std::string>& ids);
    void __cache(const std::shared_ptr<AudioAlias>& alias);
    void dirtyCache();
    bool exists(const std::string& id) const;
    // The live playing list.
    AudioInstances& get();
    // New lists: instances of exactly this id, or whose id the expression finds a match in.
    AudioInstances get(const std::string& id) const;
    AudioInstances get(const IdPattern& pattern) const;
    static bool equalsId(const std::string& id, const AudioInstance& instance);
    static bool matchesId(const IdPattern& pattern, const AudioInstance& instance);
    bool isPlaying(const std::string& id) const;
    std::shared_ptr<AudioInstance> loop(const std::string& id, double position = 0, double volume = 1);
    // Throws "Audio not found: " + id. Answers none for an alias of volume 0; an instance that found
    // nothing at all to play is answered finished and is not listed.
    std::shared_ptr<AudioInstance> play(const std::string& id, double position = 0, double volume = 1,
                                        bool loop = false);
    double lengthOf(const std::string& id);

    // Reads the alias list, then stops everything and takes the new table. On an error nothing changes.
    void load(const nlohmann::json& list, long long version);
    // Reads an alias list into a new table for this library without touching the library.
    AliasTable parse(const nlohmann::json& list, long long version);
    AliasTable parseVersion2(const nlohmann::json& list);
    // Stops every playing instance and takes the table.
    void install(AliasTable table);

    double get_volume() const { return volume_; }
    double set_volume(double volume);

    // The folder that stands in for the working directory when sound files are looked up; empty
    // (the default) follows the asset root of platform::Assets.
    void setRoot(std::string root);
    std::string root() const;
    // How packaged assets are found by id; none (the default) asks platform::Assets.
    void setAssetLookup(AssetLookup lookup);
    std::optional<std::string> findAsset(const std::string& id) const;

    // Ends the worker thread (it finishes the alias it is loading); queued aliases are dropped.
    void stopLoader();
    // Aliases waiting for the worker (tests).
    std::size_t queuedForLoading() const;
    bool loaderRunning() const;

  private:
    void cacheInBackground();
    // The alias to load for this id; throws "Alias does not exist: " + id.
    const std::shared_ptr<AudioAlias>& aliasToCache(const std::string& id) const;

    double volume_ = 0;

    mutable std::mutex settingsMutex_;
    std::string root_;
    AssetLookup assetLookup_;

    mutable std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<std::shared_ptr<AudioAlias>> aliasesToCache_;
    std::thread cacheThread_;
    bool stopping_ = false;
};

} // namespace audio
