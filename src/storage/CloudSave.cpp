// The cloud-save switch, and the merge of a cloud copy of the progress record: flags and lists
// only ever gain entries, a level record finished on one side is never lost, and the newer copy
// says where the player was.
#include "storage/CloudSave.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Error.h"
#include "platform/Log.h"
#include "storage/Config.h"
#include "storage/Files.h"
#include "storage/Progress.h"
#include "storage/RecordValues.h"

namespace {

// What init() leaves waiting for the initial merge, used up by it.
std::function<void()> initCallback;

using Json = CloudSave::Record;
using V = RecordValues;

// Null passes because mergeLists takes it for an empty list. One entry that is no string refuses
// the whole list, so ["a", 3] is turned away instead of being merged in part.
bool isListOrNull(const Json& value) {
    if (value.is_null()) return true;
    if (!value.is_array()) return false;
    for (const Json& entry : value) {
        if (!entry.is_string()) return false;
    }
    return true;
}

// Why the copy is no progress record this game wrote, or nothing when it may be merged. A copy in
// an older format would bring level records the current game cannot read.
std::optional<std::string> foreignReason(const Json& cloud) {
    const Json* version = V::find(cloud, "version");
    // Unlike the keys below, the version must be there. It is compared as a double only after the
    // check that it is a number, since get<double>() throws on text.
    if (!version || !version->is_number() || version->get<double>() != Progress::VERSION)
        return "no progress record of version " + std::to_string(Progress::VERSION);
    const Json* stamp = V::find(cloud, "timestamp");
    if (stamp && !stamp->is_number() && !stamp->is_null()) return "\"timestamp\" is no number";
    for (const char* key : {"achieved", "hugged"}) {
        const Json* list = V::find(cloud, key);
        if (list && !isListOrNull(*list)) return std::string("\"") + key + "\" is no list of names";
    }
    if (const Json* levels = V::find(cloud, "levels")) {
        if (!levels->is_object() && !levels->is_null()) return "\"levels\" is no object";
        if (levels->is_object()) {
            // Only the outer shape is checked here. What a level record holds inside goes
            // unchecked, so a missing player place shows up only in checkPlayerPosition.
            for (const auto& [key, level] : levels->items()) {
                if (!level.is_object() && !level.is_null())
                    return "level record \"" + key + "\" is no object";
            }
        }
    }
    return std::nullopt;
}

// A record without a usable timestamp counts as stamp 0, so two such records tie, and mergeData
// treats a tie as the local side being new enough.
double stampOf(const Json& record) {
    return V::asNumber(V::find(record, "timestamp")).value_or(0.0);
}

bool isComplete(const Json* level) {
    const Json* completed = level ? V::find(*level, "completed") : nullptr;
    return completed && Progress::toBool(*completed);
}

// A field holding null counts as missing.
const Json* present(const Json* value) {
    return value && !value->is_null() ? value : nullptr;
}

// A missing or unusable level means level 0. Booleans are sorted out first so that they never
// reach the integer conversion.
int32_t activeLevelOf(const Json& record) {
    const Json* level = V::find(record, "level");
    if (level && level->is_boolean()) return 0;
    return V::asInteger(level).value_or(0);
}

} // namespace

// While the switch is off the request stays standing.
void CloudSave::save() {
    if (enabled) saveRequested = false;
}

// Works one way: it can turn the switch off, and a call while it is off returns without writing
// the settings.
void CloudSave::toggle() {
    if (!enabled) return;
    enabled = false;
    Config::save();
}

// With the switch on, the callback waits in initCallback until mergeData runs with initialMerge
// set. A second call before that replaces the waiting callback.
void CloudSave::init(std::function<void()> callback) {
    if (!enabled) {
        if (callback) callback();
        return;
    }
    initCallback = std::move(callback);
}

CloudSave::Garden& CloudSave::connected() {
    if (!connectedGarden) throw platform::Error("The cloud copy's merge has no garden connected");
    return *connectedGarden;
}

// The waiting callback runs after an initial merge whether the text was merged, refused or empty,
// so start-up goes on without a usable copy. Only a missing garden throws out of here, and then
// the callback keeps waiting.
void CloudSave::mergeData(std::string_view text, bool initialMerge) {
    // Outside the merge's own failures: a game that forgot its garden must not merge quietly.
    Garden& garden = connected();
    if (!text.empty()) {
        // mergeLevel raises saveRequested while it works. If the merge fails later, the catch
        // below puts the old value back, because the record that raised it was thrown away.
        const bool requestedBefore = saveRequested;
        try {
            auto cloud = Files::parse(text);
            if (!cloud) throw std::runtime_error("no readable JSON object");
            if (auto reason = foreignReason(*cloud)) throw std::runtime_error(*reason);

            Record merged = Progress::data;
            const double localStamp = stampOf(merged);
            const double cloudStamp = stampOf(*cloud);
            // Stamps 100 and 100 give true here, and the strict comparisons further down also
            // leave a tie with the local side.
            const bool localIsAtLeastAsNew = localStamp >= cloudStamp;
            const bool gardenExists = garden.exists();

            for (const char* key : {"achieved", "hugged"}) {
                const Json* local = V::find(merged, key);
                const Json* theirs = V::find(*cloud, key);
                // Both keys are written in any case, so a list missing on both sides ends up
                // present and null.
                merged[key] = mergeLists(local ? *local : Json(), theirs ? *theirs : Json());
            }

            std::vector<int32_t> replaced;
            const Json* localLevels = V::find(merged, "levels");
            if (localLevels && localLevels->is_object()) {
                // Only numbers below the count of level texts are merged: with a count of 3, the
                // keys "0", "1" and "2". A cloud record under another key is not taken over by
                // this loop.
                const int32_t count = Progress::countLevelTexts();
                for (int32_t number = 0; number < count; ++number) {
                    if (mergeLevel(merged, number, *cloud, localIsAtLeastAsNew)) replaced.push_back(number);
                }
            } else {
                // With no local level object the cloud's levels are taken whole. The list of
                // replaced numbers stays empty, so no garden level is reloaded for them.
                const Json* theirs = V::find(*cloud, "levels");
                merged["levels"] = theirs ? *theirs : Json();
            }

            mergeMisc(merged, *cloud);
            // A garden that already exists keeps its own idea of where the player is; its level,
            // dream and sitting values are not changed under it.
            if (!gardenExists && cloudStamp > localStamp) mergePlayerState(merged, *cloud);
            // The merged record carries the larger stamp: local 100 and cloud 250 give 250.
            if (cloudStamp > localStamp) merged["timestamp"] = cloudStamp;

            // The player's level must be there to be checked; find out before anything changes.
            const bool gardenActive = gardenExists && garden.active();
            // A throw here still leaves Progress::data untouched. The same check in
            // checkPlayerPosition runs after the record is installed, too late to refuse the
            // merge.
            if (gardenActive && !garden.level(activeLevelOf(merged)))
                throw std::runtime_error("the garden has no level " + std::to_string(activeLevelOf(merged)));

            // The merge is whole: install it, then bring the garden in line with it. A garden that
            // cannot follow leaves the record merged but unsaved, so the files keep what the garden
            // last showed until the next save.
            Progress::data = std::move(merged);
            bool followed = true;
            // This inner catch keeps a garden failure away from the outer one, which would log the
            // copy as not merged and reset saveRequested although the record is already installed.
            try {
                if (gardenExists) {
                    for (int32_t number : replaced)
                        garden.reloadLevel(number);
                }
                // This comes after the reloads because a reloaded level may have put something
                // solid on the player's tile. It reads Progress::data, so the merged record must
                // be installed by then.
                if (gardenActive) checkPlayerPosition();
            } catch (const std::exception& e) {
                platform::log(std::string("Cloud copy merged, not saved: the garden could not follow: ") +
                              e.what());
                followed = false;
            }
            if (followed) Files::saveProgress(Progress::data);
        } catch (const std::exception& e) {
            saveRequested = requestedBefore;
            platform::log(std::string("Cloud copy not merged: ") + e.what());
        }
    }
    if (initialMerge && initCallback) {
        // The callback is taken out and the slot cleared before the call, so a callback that calls
        // init() again can leave a new one waiting without losing it.
        auto callback = std::move(initCallback);
        initCallback = nullptr;
        callback();
    }
}

// For example, ["a", "b"] with a cloud list of ["b", "c", "c"] gives ["a", "b", "c"]: each cloud
// name is compared with the list as it grows, so repeats within the cloud list are added once.
// Repeats already in the local list stay.
CloudSave::Record CloudSave::mergeLists(Record local, const Record& cloud) {
    if (!cloud.is_array() || cloud.empty()) return local;
    if (!local.is_array()) local = Record::array();
    for (const Record& name : cloud) {
        if (!name.is_string()) continue;
        bool known = false;
        for (const Record& entry : local) {
            if (entry == name) {
                known = true;
                break;
            }
        }
        if (!known) local.push_back(name);
    }
    return local;
}

// An unfinished local record gives way to any cloud record for that number, even an older one. A
// null record counts as missing on both sides when the two are compared.
bool CloudSave::mergeLevel(Record& local, int32_t number, const Record& cloud, bool localIsAtLeastAsNew) {
    const std::string key = std::to_string(number);
    const Json* cloudLevels = V::find(cloud, "levels");
    const Json* cloudLevel = present(cloudLevels ? V::find(*cloudLevels, key) : nullptr);
    Json* localLevels = V::find(local, "levels");
    if (localLevels && !localLevels->is_object()) localLevels = nullptr;
    if (!cloudLevel) {
        // The cloud has nothing under this number while the local record has the key, so the cloud
        // copy is behind and a save is asked for.
        if (localLevels && V::find(*localLevels, key)) saveRequested = true;
        return false;
    }
    if (const Json* localLevel = present(localLevels ? V::find(*localLevels, key) : nullptr)) {
        const bool localComplete = isComplete(localLevel);
        if (localComplete && !isComplete(cloudLevel)) saveRequested = true;
        if (localComplete && localIsAtLeastAsNew) return false;
    }
    if (!localLevels) {
        local["levels"] = Json::object();
        // The pointer is taken after the insertion, since adding a key to an ordered_json can move
        // its elements. mergeData calls this only with a level object in place; the branch serves
        // a direct call without one.
        localLevels = &local["levels"];
    }
    (*localLevels)[key] = *cloudLevel;
    return true;
}

void CloudSave::mergeMisc(Record& local, const Record& cloud) {
    for (const char* name : BOOLEANS_TO_MERGE) {
        // Nothing is written for a flag that is not true in the cloud, so a local true survives
        // and a key missing on both sides is not created.
        if (V::isTrue(V::find(cloud, name))) local[name] = true;
    }
}

// No stamps are compared here; the caller must have found the cloud copy newer. A key the cloud
// lacks keeps its local value, while a null in the cloud is copied.
void CloudSave::mergePlayerState(Record& local, const Record& cloud) {
    for (const char* name : {"level", "canDream", "sitDirection"}) {
        if (const Json* value = V::find(cloud, name)) local[name] = *value;
    }
}

void CloudSave::checkPlayerPosition() {
    Garden& garden = connected();
    const int32_t number = activeLevelOf(Progress::data);
    const auto level = garden.level(number);
    if (!level) throw std::runtime_error("the garden has no level " + std::to_string(number));
    // A free tile needs no move, so the saved place is looked up, and can be found missing, only
    // when the tile is filled.
    if (!level->playerTileFilled) return;
    const std::string key = std::to_string(number);
    const Json* levels = V::find(Progress::data, "levels");
    const Json* record = levels ? V::find(*levels, key) : nullptr;
    const Json* entities = record ? V::find(*record, "entities") : nullptr;
    // The player's saved place is the entry "1" among the level's entities.
    const Json* entry = entities ? V::find(*entities, "1") : nullptr;
    const auto x = entry ? V::asInteger(V::find(*entry, "x")) : std::nullopt;
    const auto y = entry ? V::asInteger(V::find(*entry, "y")) : std::nullopt;
    if (!x || !y) throw std::runtime_error("level record " + key + " has no place for the player");
    // The saved place is relative to the level's offset: x 3 with offsetX 10 gives 13. The sum is
    // made in 64 bits so that 2147483647 + 1 is caught by the cast comparison below instead of
    // overflowing.
    const int64_t newX = int64_t(*x) + level->offsetX, newY = int64_t(*y) + level->offsetY;
    if (newX != int32_t(newX) || newY != int32_t(newY))
        throw std::runtime_error("level record " + key + " places the player out of range");
    garden.movePlayer(number, int32_t(newX), int32_t(newY));
}

// A waiting callback is dropped without being called.
void CloudSave::resetForTests() {
    enabled = false;
    saveRequested = false;
    initCallback = nullptr;
    connectedGarden = nullptr;
}
