// Finding, loading and re-checking one sound file.
#include "audio/AudioAliasFile.h"

#include "audio/AudioAlias.h"
#include "audio/AudioAliasLayer.h"
#include "audio/AudioLibrary.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/sound/Sound.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace audio {
namespace {

// Joins parts with "/" and normalises: backslashes become "/", "." parts go, ".." removes the part
// before it unless that is ".." too, empty parts (repeated slashes) collapse.
std::string joinPath(std::initializer_list<std::string> parts) {
    // One list serves all parts, so a ".." in a later part can remove a name from an earlier one:
    // {"music", "../x"} gives "x". A leading ".." has nothing to remove and stays, as in
    // "../../../music/a". A leading slash is lost, so the result is always relative.
    std::vector<std::string> out;
    for (const std::string& part : parts) {
        std::string segment;
        auto flush = [&] {
            if (segment.empty() || segment == ".") {
            } else if (segment == ".." && !out.empty() && out.back() != "..") {
                out.pop_back();
            } else {
                out.push_back(segment);
            }
            segment.clear();
        };
        for (char c : part) {
            if (c == '/' || c == '\\')
                flush();
            else
                segment += c;
        }
        // The last name of a part has no slash after it and would be lost without this call.
        flush();
    }
    std::string joined;
    for (const std::string& segment : out) {
        if (!joined.empty()) joined += '/';
        joined += segment;
    }
    return joined;
}

// Sets the extension of the last name; one it already has (after its last ".") is replaced.
std::string withExtension(const std::string& path, const std::string& extension) {
    // A dot counts only after the last slash: "v1.2/song" becomes "v1.2/song.ogg", while
    // "song.mp3" becomes "song.ogg". A dot within the name itself is cut too, so "take1.5" becomes
    // "take1.ogg".
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + "." + extension;
}

// A relative path of the lookup, placed under the folder that stands in for the working directory.
std::string underRoot(const std::string& root, const std::string& relative) {
    if (root.empty()) return relative;
    return root + "/" + relative;
}

// A lookup that fails counts as absent rather than throwing.
bool existsOnDisk(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Time and size together stand for the file's content; an edit that changes neither goes
// unnoticed.
struct FileStatus {
    fs::file_time_type time{};
    std::int64_t size = 0;
};

// Never throws for an unreadable file: the time then comes back as the clock's minimum and the
// size as 0.
FileStatus statusOf(const std::string& path) {
    std::error_code error;
    FileStatus status;
    status.time = fs::last_write_time(path, error);
    const auto size = fs::file_size(path, error);
    status.size = error ? 0 : static_cast<std::int64_t>(size);
    return status;
}

} // namespace

AudioAliasFile::AudioAliasFile(AudioAliasLayer* layer, std::string filename, bool reset)
    : filename(std::move(filename)), layer(layer), reset(reset) {}

// Follows plain pointers, so the layer, alias and library must all outlive the file.
static AudioLibrary& libraryOf(const AudioAliasFile& file) {
    return *file.layer->alias->library;
}

// The first hit wins. For library "music" and filename "title" the order is
// "../../../music/title.wav", the same with .ogg, then "music/title.wav" and "music/title.ogg",
// each under the root.
std::optional<std::string> AudioAliasFile::getFileSystemPath() const {
    const AudioLibrary& library = libraryOf(*this);
    const std::string root = library.root();
    const std::string base = joinPath({library.name, filename});
    for (const char* extension : {"wav", "ogg"}) {
        const std::string candidate = withExtension(joinPath({"../../..", base}), extension);
        // The root is added after joining, because joinPath would strip the leading slash of an
        // absolute one.
        if (existsOnDisk(underRoot(root, candidate))) return underRoot(root, candidate);
    }
    for (const char* extension : {"wav", "ogg"}) {
        const std::string candidate = withExtension(base, extension);
        if (existsOnDisk(underRoot(root, candidate))) return underRoot(root, candidate);
    }
    // Logged whenever the disk has no match, even if the asset library then supplies the sound.
    platform::log("Sound does not exist: " + filename);
    return std::nullopt;
}

// A file on disk takes precedence over a packaged one. The packaged id appends ".ogg" to the
// filename and does not replace an extension as the disk search does.
FilePath AudioAliasFile::getFilePath() const {
    if (auto path = getFileSystemPath()) return FilePath::OnFileSystem(*path);
    const std::string id = libraryOf(*this).name + "/" + filename + ".ogg";
    if (libraryOf(*this).findAsset(id)) return FilePath::InAssetLibrary(id);
    return FilePath::Missing();
}

bool AudioAliasFile::exists() const {
    return getFilePath().kind != FilePath::Kind::Missing;
}

std::string AudioAliasFile::toAssetLibraryId(const std::string& name) const {
    return libraryOf(*this).name + "/" + name + ".ogg";
}

std::shared_ptr<platform::Sound>
AudioAliasFile::getSoundInstanceFromAssetLibrary(const std::string& id) const {
    // Not cached by the asset library (this file keeps it). Music plays streamed: a long file stays
    // compressed and is decoded as it plays; a short one is decoded whole all the same.
    auto path = libraryOf(*this).findAsset(id);
    if (!path) return nullptr;
    try {
        return platform::Sound::load(*path, libraryOf(*this).type == AssetType::Music);
    } catch (const platform::Error& e) {
        platform::log(std::string("Sound could not be loaded: ") + e.what());
        return nullptr;
    }
}

void AudioAliasFile::loadFromDisk(const std::string& path) {
    // Taken before the read: if the file is written while loading, the older status is remembered,
    // and the next check sees a difference and reads it again.
    const FileStatus status = statusOf(path);
    try {
        sound_ = platform::Sound::load(path, libraryOf(*this).type == AssetType::Music);
    } catch (const platform::Error& e) {
        platform::log(std::string("Sound could not be loaded: ") + e.what());
        sound_.reset();
    }
    cacheType_ = CacheType::FromFileSystem(status.time, status.size);
}

// Expects mutex_ to be held, and replaces whatever sound was there before.
void AudioAliasFile::loadSound() {
    const FilePath path = getFilePath();
    switch (path.kind) {
    case FilePath::Kind::Missing:
        sound_.reset();
        cacheType_ = CacheType::None();
        break;
    case FilePath::Kind::InAssetLibrary:
        sound_ = getSoundInstanceFromAssetLibrary(path.value);
        // Set even when loading gave no sound. Later checks leave a packaged asset alone, so a
        // failed one is not retried while the asset library remains its source.
        cacheType_ = CacheType::FromAssetLibrary();
        break;
    case FilePath::Kind::OnFileSystem:
        loadFromDisk(path.value);
        break;
    }
}

void AudioAliasFile::loadSoundIfNotMatching(fs::file_time_type time, std::int64_t size) {
    const FilePath path = getFilePath();
    switch (path.kind) {
    case FilePath::Kind::Missing:
        sound_.reset();
        // With the kind back at None, the next check does a full load, so a file that reappears is
        // picked up.
        cacheType_ = CacheType::None();
        break;
    case FilePath::Kind::InAssetLibrary:
        break; // the sound held stays, whatever its origin
    case FilePath::Kind::OnFileSystem: {
        const FileStatus status = statusOf(path.value);
        // A difference in either value triggers a reload, so an older file copied over a newer one
        // is noticed too.
        if (status.time == time && status.size == size) break;
        loadFromDisk(path.value);
        break;
    }
    }
}

// The caller must hold mutex_, which is not recursive: calling cache() from get() would lock it
// twice.
void AudioAliasFile::cacheLocked() {
    // Cleared whatever the outcome, so get() does not search the disk again for a missing file
    // until the next dirty mark.
    needToCheckCache_ = false;
    switch (cacheType_.kind) {
    case CacheType::Kind::None:
        loadSound();
        break;
    case CacheType::Kind::FromAssetLibrary:
        // A packaged sound has no disk time to compare. The current time and size 0 are not
        // expected to match a real file, so one that has since appeared on disk replaces the
        // packaged sound.
        loadSoundIfNotMatching(fs::file_time_type::clock::now(), 0);
        break;
    case CacheType::Kind::FromFileSystem:
        loadSoundIfNotMatching(cacheType_.time, cacheType_.size);
        break;
    }
}

// Waits for a load in progress. A file without a sound stays not loaded even after its check,
// which also keeps its alias from reporting loaded.
bool AudioAliasFile::loaded() const {
    std::lock_guard lock(mutex_);
    return !needToCheckCache_ && sound_ != nullptr;
}

void AudioAliasFile::cache() {
    std::lock_guard lock(mutex_);
    cacheLocked();
}

// Touches no file: the old sound is held until the next get, cache or get_length does the check.
void AudioAliasFile::dirtyCache() {
    std::lock_guard lock(mutex_);
    needToCheckCache_ = true;
}

std::shared_ptr<platform::Sound> AudioAliasFile::get() {
    // Under the mutex: a load running on another thread finishes before the sound is read.
    std::lock_guard lock(mutex_);
    // Without a dirty mark this skips the disk entirely, which keeps repeated plays cheap.
    if (needToCheckCache_) cacheLocked();
    return sound_;
}

double AudioAliasFile::get_length() {
    std::lock_guard lock(mutex_);
    // Checks the file on each call, dirty or not, so unlike get() this looks at the disk every
    // time.
    cacheLocked();
    return sound_ ? sound_->length() : 0;
}

CacheType AudioAliasFile::cacheType() const {
    std::lock_guard lock(mutex_);
    return cacheType_;
}

} // namespace audio
