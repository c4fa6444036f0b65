// One sound file named by a layer of an alias: finds it on disk (beside the asset root) or in the
// asset library, loads it once, and checks it again after the library was told files may have changed.
// Loading may run on the library's worker, the start-up loader or the main thread; the file's mutex
// is held for the whole of a load, and the main thread reads the sound under it too, so a play during
// a load waits for that load instead of racing it.
#pragma once

#include "audio/CacheType.h"
#include "audio/FilePath.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {
class Sound;
}

namespace audio {

class AudioAliasLayer;

class AudioAliasFile {
  public:
    AudioAliasFile(AudioAliasLayer* layer, std::string filename, bool reset);
    AudioAliasFile(const AudioAliasFile&) = delete;
    AudioAliasFile& operator=(const AudioAliasFile&) = delete;

    const std::string filename;
    AudioAliasLayer* const layer;
    const bool reset;

    // Loads, or checks again, under the mutex.
    void cache();
    // Marks the file for a check at its next use.
    void dirtyCache();
    // The sound, after the check a dirty mark asks for; none when the file is found nowhere.
    std::shared_ptr<platform::Sound> get();
    bool exists() const;
    // Read into memory (or found in the asset library), with no check pending.
    bool loaded() const;
    // Length in milliseconds after a check (0 without a sound).
    double get_length();

    FilePath getFilePath() const;
    std::optional<std::string> getFileSystemPath() const;
    std::shared_ptr<platform::Sound> getSoundInstanceFromAssetLibrary(const std::string& id) const;
    std::string toAssetLibraryId(const std::string& name) const;

    bool needToCheckCache() const { return needToCheckCache_.load(); }
    CacheType cacheType() const;

  private:
    void cacheLocked();
    void loadSound();
    void loadSoundIfNotMatching(std::filesystem::file_time_type time, std::int64_t size);
    // Reads the file at path, remembering its time and size; a file that does not decode leaves no
    // sound but keeps its time and size, so it is read again only once it changes.
    void loadFromDisk(const std::string& path);

    CacheType cacheType_;
    std::atomic<bool> needToCheckCache_{true};
    mutable std::mutex mutex_;
    std::shared_ptr<platform::Sound> sound_;
};

} // namespace audio
