// The sound library: alias table, playing list, volume, worker thread, and the reading of alias lists.
#include "audio/AudioLibrary.h"

#include "audio/AudioAlias.h"
#include "audio/AudioAliasFile.h"
#include "audio/AudioAliasLayer.h"
#include "audio/AudioInstance.h"
#include "platform/Assets.h"
#include "platform/Error.h"
#include "platform/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>

using nlohmann::json;

namespace audio {
namespace {

// A value as the definition's own scripting would show it: strings as they are, anything else as JSON.
std::string asText(const json& value) {
    // dump would put quotes around a string, hence the separate case; the number 12 becomes the
    // text 12.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Treats a key set to null like a missing one. The pointer leads into the record and is valid only
// while the record is alive and unchanged.
const json* member(const json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return nullptr;
    return &*it;
}

double numberOr(const json& record, const char* key, double fallback, const std::string& id) {
    const json* value = member(record, key);
    if (!value) return fallback;
    // A value of the wrong type is an error, not a reason for the fallback: a number written as a
    // string throws.
    if (!value->is_number())
        throw platform::Error(std::string("Audio alias '") + key + "' is not a number: " + id);
    return value->get<double>();
}

std::vector<bool> readReset(const json& record) {
    const json* value = member(record, "reset");
    if (value && value->is_boolean()) return {value->get<bool>()};
    if (value && value->is_array()) {
        std::vector<bool> list;
        // Entries that are not booleans count as false but keep their place, so later flags stay
        // lined up: [true, 1, true] gives true, false, true.
        for (const json& entry : *value)
            list.push_back(entry.is_boolean() && entry.get<bool>());
        return list;
    }
    return {false};
}

bool resetAt(const std::vector<bool>& reset, std::size_t index) {
    // Indexes past the list are false. A plain true in the definition becomes a list of one, so it
    // applies to index 0 only.
    return index < reset.size() && reset[index];
}

} // namespace

// The volume starts at 0, so instances play with a gain of 0 until set_volume raises it.
AudioLibrary::AudioLibrary(std::string name, AssetType type) : name(std::move(name)), type(type) {}

AudioLibrary::~AudioLibrary() {
    // The worker uses this object's members, so it must end before they are destroyed; destroying
    // a thread that is still joinable would also terminate the program.
    stopLoader();
}

// --- loading ahead of use ------------------------------------------------------------------------

const std::shared_ptr<AudioAlias>& AudioLibrary::aliasToCache(const std::string& id) const {
    // The answer refers to the table's own entry, so it must not be kept across an install, which
    // replaces the table.
    auto it = aliases.find(id);
    if (it == aliases.end()) throw platform::Error("Alias does not exist: " + id);
    return it->second;
}

void AudioLibrary::cache(const std::string& id, bool now) {
    // Looked up before the branch, so an unknown id throws to the caller even when the loading
    // itself is queued.
    const auto& alias = aliasToCache(id);
    if (now) {
        __cache(alias);
        return;
    }
    {
        std::lock_guard lock(queueMutex_);
        aliasesToCache_.push_back(alias);
        // The worker starts with the first queued alias. Test and start happen under the queue
        // lock, so two callers cannot both start one.
        if (!cacheThread_.joinable()) {
            stopping_ = false;
            cacheThread_ = std::thread(&AudioLibrary::cacheInBackground, this);
        }
    }
    queueReady_.notify_one();
}

void AudioLibrary::__cache(const std::shared_ptr<AudioAlias>& alias) {
    alias->cache();
}

void AudioLibrary::cacheNow(const std::vector<std::string>& ids) {
    // File by file: one alias may hold many layers (a drone of eleven), which one thread would read
    // one after another.
    std::vector<std::shared_ptr<AudioAliasFile>> files;
    // All ids are resolved before a thread starts, which is why an unknown one fails with nothing
    // loaded.
    for (const std::string& id : ids)
        for (const auto& layer : aliasToCache(id)->layers)
            files.insert(files.end(), layer->files.begin(), layer->files.end());
    // At most one reader per file: 3 files on 8 hardware threads use 3 readers, 11 files use 8.
    // hardware_concurrency may answer 0, and the floor of 2 covers that. No files means no
    // readers.
    const std::size_t readers =
        std::min<std::size_t>(files.size(), std::max(2u, std::thread::hardware_concurrency()));
    std::atomic<std::size_t> next = 0;
    // Declared after files and next on purpose: the readers use both by reference, and the
    // futures, destroyed first, wait for their readers even when get throws.
    std::vector<std::future<void>> loads;
    for (std::size_t i = 0; i < readers; ++i)
        loads.push_back(std::async(std::launch::async, [&] {
            // The shared counter hands each index to one reader, so quick readers take more files.
            // A failed load ends only its own reader; the others go on with the remaining files.
            for (std::size_t k; (k = next++) < files.size();)
                files[k]->cache();
        }));
    // The first failure is the one raised; the readers still running finish before the futures go.
    for (auto& load : loads)
        load.get();
}

void AudioLibrary::cacheInBackground() {
    for (;;) {
        std::shared_ptr<AudioAlias> alias;
        {
            std::unique_lock lock(queueMutex_);
            // The condition is tested under the lock, so a notice sent before the wait began is
            // not lost and a spurious wake-up goes back to sleep. Stopping is checked before the
            // queue is read.
            queueReady_.wait(lock, [this] { return stopping_ || !aliasesToCache_.empty(); });
            if (stopping_) return;
            alias = std::move(aliasesToCache_.front());
            aliasesToCache_.pop_front();
        }
        try {
            // Loads after the lock is released, so callers can go on queueing meanwhile. The local
            // pointer keeps the alias alive if the table is replaced.
            __cache(alias);
        } catch (const std::exception& e) {
            // An exception leaving the thread function would end the program; logging it lets the
            // worker go on to the next alias.
            platform::log(std::string("Sound loading failed: ") + e.what());
        }
    }
}

void AudioLibrary::stopLoader() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
        aliasesToCache_.clear();
    }
    queueReady_.notify_all();
    // Joined without the queue lock, because the worker needs that lock to see the flag. The
    // worker itself must not call this, as a thread cannot join itself.
    if (cacheThread_.joinable()) cacheThread_.join();
    std::lock_guard lock(queueMutex_);
    cacheThread_ = std::thread();
    // Clearing the flag lets a later cache call start a new worker.
    stopping_ = false;
}

std::size_t AudioLibrary::queuedForLoading() const {
    std::lock_guard lock(queueMutex_);
    return aliasesToCache_.size();
}

bool AudioLibrary::loaderRunning() const {
    std::lock_guard lock(queueMutex_);
    return cacheThread_.joinable();
}

void AudioLibrary::dirtyCache() {
    for (const auto& [id, alias] : aliases)
        for (const auto& layer : alias->layers)
            for (const auto& file : layer->files)
                file->dirtyCache();
}

// --- playing -----------------------------------------------------------------------------------

bool AudioLibrary::exists(const std::string& id) const {
    return aliases.count(id) > 0;
}

AudioInstances& AudioLibrary::get() {
    return playing;
}

AudioInstances AudioLibrary::get(const std::string& id) const {
    AudioInstances found;
    for (const auto& instance : playing)
        if (equalsId(id, *instance)) found.push_back(instance);
    return found;
}

AudioInstances AudioLibrary::get(const IdPattern& pattern) const {
    AudioInstances found;
    for (const auto& instance : playing)
        if (matchesId(pattern, *instance)) found.push_back(instance);
    return found;
}

bool AudioLibrary::equalsId(const std::string& id, const AudioInstance& instance) {
    return instance.alias->id == id;
}

bool AudioLibrary::matchesId(const IdPattern& pattern, const AudioInstance& instance) {
    return pattern.search(instance.alias->id);
}

bool AudioLibrary::isPlaying(const std::string& id) const {
    return std::any_of(playing.begin(), playing.end(),
                       [&](const auto& instance) { return equalsId(id, *instance); });
}

std::shared_ptr<AudioInstance> AudioLibrary::loop(const std::string& id, double position, double volume) {
    return play(id, position, volume, true);
}

std::shared_ptr<AudioInstance> AudioLibrary::play(const std::string& id, double position, double volume,
                                                  bool loop) {
    auto it = aliases.find(id);
    if (it == aliases.end()) throw platform::Error("Audio not found: " + id);
    const std::shared_ptr<AudioAlias> alias = it->second;
    // Callers have to test for null: a silent alias creates no instance, and this is not an error
    // as an unknown id is.
    if (alias->volume == 0) return nullptr;
    auto instance = std::make_shared<AudioInstance>(alias, position, volume, loop, this);
    // Separate from construction because shared_from_this and weak_from_this work only once a
    // shared_ptr owns the instance.
    instance->start();
    // An instance that found nothing to play has already finished: leave nothing behind.
    if (!instance->finished) playing.push_back(instance);
    return instance;
}

// The longest single file over all layers, including the alternatives of a random pick: files of
// 2000 and 3500 give 3500. An unknown id gives 0, where play throws.
double AudioLibrary::lengthOf(const std::string& id) {
    auto it = aliases.find(id);
    if (it == aliases.end()) return 0;
    double length = 0;
    for (const auto& layer : it->second->layers)
        for (const auto& file : layer->files)
            length = std::max(length, file->get_length());
    return length;
}

double AudioLibrary::set_volume(double volume) {
    const double clamped = std::isnan(volume) ? 0.0 : std::min(1.0, std::max(0.0, volume));
    if (clamped == volume_) return volume_;
    // Stored before the loop, since the layers read it when they work out their gain.
    volume_ = clamped;
    const AudioInstances snapshot = playing;
    for (const auto& instance : snapshot)
        instance->set_volume(instance->get_volume());
    return volume_;
}

// --- the alias list ------------------------------------------------------------------------------

void AudioLibrary::load(const json& list, long long version) {
    install(parse(list, version));
}

void AudioLibrary::install(AliasTable table) {
    // Stops while the list is still filled, since clearing it first would leave nothing to stop.
    // Aliases already queued for the worker are not touched.
    playing.stop();
    playing.clear();
    aliases = std::move(table);
}

AudioLibrary::AliasTable AudioLibrary::parse(const json& list, long long version) {
    if (version != 2) throw platform::Error("Unsupported audio library version: " + std::to_string(version));
    return parseVersion2(list);
}

AudioLibrary::AliasTable AudioLibrary::parseVersion2(const json& list) {
    if (!list.is_array()) throw platform::Error("Audio definition has no list of aliases for: " + name);
    AliasTable table;
    for (const json& record : list) {
        if (!record.is_object()) throw platform::Error("Audio alias is not a record in: " + name);
        const std::vector<bool> reset = readReset(record);
        const json* idValue = member(record, "id");
        // An alias without an id is stored under the text null, and a numeric id such as 12 under
        // its digits.
        const std::string id = idValue ? asText(*idValue) : "null";
        auto alias = std::make_shared<AudioAlias>(id, this, numberOr(record, "delay", 0, id),
                                                  numberOr(record, "volume", 1, id));
        // A later record with the same id replaces the earlier one. Layers are added after this
        // through the shared pointer; if a later check throws, the whole unfinished table is
        // dropped.
        table[id] = alias;
        auto addLayer = [&] {
            auto layer = std::make_shared<AudioAliasLayer>(alias.get());
            alias->layers.push_back(layer);
            return layer;
        };
        // The first key present wins, in the order all, file, random; the others are then ignored
        // without an error.
        if (const json* all = member(record, "all")) {
            if (!all->is_array()) throw platform::Error("Audio alias 'all' is not a list: " + id);
            for (std::size_t j = 0; j < all->size(); ++j) {
                const json& element = (*all)[j];
                // Each element makes one layer, and layers play together: ["a", ["b", "c"]] gives
                // a layer with a and a layer that picks b or c. The reset flag goes by layer here,
                // so b and c share flag 1.
                auto layer = addLayer();
                if (element.is_string()) {
                    layer->files.push_back(std::make_shared<AudioAliasFile>(
                        layer.get(), element.get<std::string>(), resetAt(reset, j)));
                } else if (element.is_array()) {
                    for (const json& name : element)
                        if (name.is_string())
                            layer->files.push_back(std::make_shared<AudioAliasFile>(
                                layer.get(), name.get<std::string>(), resetAt(reset, j)));
                }
                // An element that gave no file name still gets one file entry, so the layer is not
                // empty and the layer numbers keep matching the list.
                if (layer->files.empty())
                    layer->files.push_back(
                        std::make_shared<AudioAliasFile>(layer.get(), "", resetAt(reset, j)));
            }
        } else if (const json* file = member(record, "file")) {
            auto layer = addLayer();
            layer->files.push_back(
                std::make_shared<AudioAliasFile>(layer.get(), asText(*file), resetAt(reset, 0)));
        } else if (const json* random = member(record, "random")) {
            if (!random->is_array()) throw platform::Error("Audio alias 'random' is not a list: " + id);
            // A layer with nothing to pick from could never play: reject it here rather than at play.
            if (random->empty()) throw platform::Error("Audio alias has an empty 'random' list: " + id);
            // One layer holds all the choices, so a single file is picked per start. Here the
            // reset flag goes by file, not by layer.
            auto layer = addLayer();
            for (std::size_t k = 0; k < random->size(); ++k)
                layer->files.push_back(
                    std::make_shared<AudioAliasFile>(layer.get(), asText((*random)[k]), resetAt(reset, k)));
        } else {
            throw platform::Error("Audio library version 2 aliases require either 'all', 'file' or 'random' "
                                  "instead of 'files'");
        }
    }
    return table;
}

// --- where files are found ---------------------------------------------------------------------

void AudioLibrary::setRoot(std::string root) {
    std::lock_guard lock(settingsMutex_);
    root_ = std::move(root);
}

std::string AudioLibrary::root() const {
    std::lock_guard lock(settingsMutex_);
    // Returned by value: a reference to root_ would be read after the lock is gone.
    return root_.empty() ? platform::Assets::root() : root_;
}

void AudioLibrary::setAssetLookup(AssetLookup lookup) {
    std::lock_guard lock(settingsMutex_);
    assetLookup_ = std::move(lookup);
}

std::optional<std::string> AudioLibrary::findAsset(const std::string& id) const {
    AssetLookup lookup;
    {
        std::lock_guard lock(settingsMutex_);
        // The function is copied so that it runs outside the lock; a lookup that calls back into
        // root or setAssetLookup would otherwise deadlock. When one is set its answer is final,
        // and platform::Assets is not asked even if it finds nothing.
        lookup = assetLookup_;
    }
    if (lookup) return lookup(id);
    if (!platform::Assets::exists(id)) return std::nullopt;
    return platform::Assets::getPath(id);
}

} // namespace audio
