// The progress record: conversion of old versions, flags, lists and questions, and the record's
// part of the world changes.
#include "storage/Progress.h"
#include "base/MainFlags.h"

#include <algorithm>
#include <string>

#include "model/EntityType.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "storage/CloudSave.h"
#include "storage/Files.h"
#include "storage/RecordValues.h"

namespace {

using Json = Progress::Record;
using V = RecordValues;

// Not owned: only the address is kept, so the connected object must outlive the last conversion or
// world change. While it is null, levelTexts() throws, and so do the three helpers below.
const LevelTextSizes* connectedTexts = nullptr;

int levelCount() {
    return Progress::levelTexts().count();
}

int levelWidth(int index) {
    return Progress::levelTexts().width(index);
}

int levelHeight(int index) {
    return Progress::levelTexts().height(index);
}

// The entity id a key names, when it is written as plain decimal digits.
std::optional<std::int64_t> decimalKey(const std::string& key) {
    // Twelve digits at most keeps the sum far inside 64 bits. A leading zero is refused so that
    // "07" does not name the same entity as "7"; "0" alone passes here and is turned away by the
    // caller's range check.
    if (key.empty() || key.size() > 12 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
    std::int64_t value = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Step for versions 1 to 3: old integer codes and view records.
void convertOldEntities(Json& levels) {
    int count = levelCount();
    for (int i = 0; i < count; ++i) {
        Json* level = V::find(levels, std::to_string(i));
        if (!level || !level->is_object()) continue;
        Json* entities = V::find(*level, "entities");
        if (!entities || !entities->is_object()) continue;
        // Ids from 1 up to but not including n are converted. A room of 10 by 8 tiles gives n =
        // 322, so ids 1 to 321 pass and an entry under "322" stays as it was. The width is widened
        // first so that the product is computed in 64 bits.
        std::int64_t n = std::int64_t(levelWidth(i)) * levelHeight(i) * 4 + 2;
        for (auto& [key, entry] : entities->items()) {
            auto id = decimalKey(key);
            if (!id || *id < 1 || *id >= n || !entry.is_object()) continue;
            // A type that is absent or unreadable counts as code 0, which the conversion maps to 0
            // again, so the entry still ends up with a type name.
            std::int32_t oldType = 0;
            if (const Json* type = V::find(entry, "type")) oldType = V::asTypeCode(*type).value_or(0);
            entry["type"] = EntityType::toString(Progress::convertTypeV3To4(oldType));
            // Looked up only after the type is assigned: an ordered record keeps its members in
            // one growing array, and adding "type" can move them and leave an earlier pointer
            // dangling.
            Json* views = V::find(entry, "views");
            if (views && views->is_array()) {
                // A view without an animation becomes null instead of being skipped, so the names
                // keep the positions of their views: a view named "a" followed by an empty one
                // gives "a", null.
                Json names = Json::array();
                for (const Json& view : *views) {
                    const Json* animation = V::find(view, "animation");
                    names.push_back(animation ? *animation : Json());
                }
                *views = std::move(names);
            }
        }
    }
}

// Every version: integer codes become names.
void nameIntegerTypes(Json& levels) {
    for (auto& [levelKey, level] : levels.items()) {
        Json* entities = V::find(level, "entities");
        if (!entities || !entities->is_object()) continue;
        for (auto& [id, entry] : entities->items()) {
            Json* type = V::find(entry, "type");
            if (!type) continue;
            if (auto code = V::asTypeCode(*type)) *type = EntityType::toString(*code);
        }
    }
}

// The record's version as a number. The game writes a number; another tool may write that number as
// text ("6"), which is read as the number it holds. Missing and null count as 0, as in the oldest
// records. Nothing for a version that is no number at all (text that holds none, true, a list).
std::optional<Json> versionNumber(const Json* stored) {
    if (!stored || stored->is_null()) return Json(0);
    if (stored->is_number()) return *stored;
    if (stored->is_string()) {
        // With exceptions turned off, unreadable text gives a discarded value instead of throwing.
        // The text "6" yields the number 6; the text "true" parses too, but is refused because it
        // is no number.
        Json number = Json::parse(stored->get<std::string>(), nullptr, false);
        if (!number.is_discarded() && number.is_number()) return number;
    }
    return std::nullopt;
}

} // namespace

void Progress::useLevelTexts(const LevelTextSizes& texts) {
    connectedTexts = &texts;
}

const LevelTextSizes& Progress::levelTexts() {
    if (!connectedTexts)
        throw platform::Error("Progress: asked for the level texts before any were connected");
    return *connectedTexts;
}

void Progress::init() {
    initFrom(getData());
}

Progress::Record Progress::getData() {
    if (Files::progressExists()) {
        // The damage check goes along with the request, so a main file with an unusable version
        // makes the loader try the backup. If neither serves, the game starts from an empty
        // record.
        if (auto record = Files::load(Files::PROGRESS, damageOf)) return *record;
    }
    return Record::object();
}

std::optional<std::string> Progress::damageOf(const Record& record) {
    const Json* version = V::find(record, "version");
    // Reaching the message proves that the version exists, since a missing one counts as 0; the
    // dereference relies on that. The quoted value is cut to 40 bytes to keep the log line short.
    if (!versionNumber(version)) return "its version " + version->dump().substr(0, 40) + " is no number";
    return std::nullopt;
}

void Progress::initFrom(Record record) {
    // Everything below, and every later setter, looks up members by key, which needs an object; a
    // record of another kind is replaced by an empty one.
    data = record.is_object() ? std::move(record) : Record::object();

    // A record whose version is no number is damaged whole (the reader tried its backup first): it
    // is not converted as some version it may not be, which could drop every room's entities.
    if (auto damage = damageOf(data)) {
        platform::log("Progress: the saved record is damaged (" + *damage + "); starting afresh");
        data = Record::object();
    }
    const Json* storedVersion = V::find(data, "version");
    // A copy, because members added to the record further down can move the stored value. The
    // dereference holds because a record whose version gives no number has just been replaced by
    // an empty one, which reads as 0.
    const Json version = *versionNumber(storedVersion);
    if (storedVersion && storedVersion->is_string())
        platform::log("Progress: the saved version is written as text, " + storedVersion->dump() +
                      "; read as the number " + version.dump());
    int v = V::asInteger(&version).value_or(0);
    Json* levels = V::find(data, "levels");
    if (levels && !levels->is_object()) {
        // The game writes its rooms as a record under their numbers (or null, after a cloud copy
        // without rooms): anything else holds no room the game could put back.
        if (!levels->is_null())
            platform::log("Progress: the saved rooms are " + V::kindOf(*levels) +
                          ", not a record; every room starts from its level text");
        levels = nullptr;
    }

    // The steps form a ladder, each raising v for the next. Version 0 loses its entities and moves
    // on as 1; version 2 has its codes converted, becomes 4, has its types named and gets empty
    // reset places; version 5 skips the conversion; version 6 gets only the naming.
    if (v == 0 && levels) {
        int count = levelCount();
        for (int i = 0; i < count; ++i) {
            Json* level = V::find(*levels, std::to_string(i));
            if (level && level->is_object()) level->erase("entities");
        }
        v = 1;
    }
    if (v >= 1 && v <= 3 && levels) {
        convertOldEntities(*levels);
        v = 4;
    }
    if (levels) nameIntegerTypes(*levels);
    if (v <= 5 && levels) {
        for (auto& [key, level] : levels->items()) {
            if (!level.is_object()) continue;
            // Adds the two members or overwrites them with null. The insertion happens inside the
            // single level, so the walk over the levels stays valid.
            level["resetX"] = nullptr;
            level["resetY"] = nullptr;
        }
    }
    // Tests the stored version, not the ladder's v, and as a fraction, so 6 and 6.0 match but 6.5
    // does not. The added flags can move the record's members, so the pointer to the levels must
    // not be used after this point.
    if (version.get<double>() == 6.0 && V::asInteger(V::find(data, "moreDream")).value_or(0) != 0) {
        data["hasSlept"] = true;
        data["hasDreamt"] = true;
    }
    // Null clears the direction and text sets it; a missing key or a value of another kind leaves
    // the variable as it was.
    if (const Json* sit = V::find(data, "sitDirection")) {
        if (sit->is_null())
            sitDirection.reset();
        else if (sit->is_string())
            sitDirection = sit->get<std::string>();
    }
    // The hug and achievement lists: the game writes each as a list of names. A list of another
    // kind, or names that are not text, are read as absent (the list starts empty, or without
    // them, and the next save writes it anew): told once a list.
    for (const char* key : {"hugged", "achieved"}) {
        // The loop only reports; the record is left as it is. hugged() and achieved() put a fresh
        // list in place of one of another kind, and getAchievements() passes over entries that are
        // not text.
        const Json* list = V::find(data, key);
        if (!list || list->is_null()) continue;
        if (!list->is_array()) {
            platform::log(std::string("Progress: the saved list ") + key + " is " + V::kindOf(*list) +
                          ", not a list of names; it starts empty");
            continue;
        }
        const auto others =
            std::count_if(list->begin(), list->end(), [](const Json& e) { return !e.is_string(); });
        if (others > 0)
            platform::log(std::string("Progress: the saved list ") + key + " holds " +
                          std::to_string(others) + (others == 1 ? " entry that is" : " entries that are") +
                          " no name; left out");
    }
    // Set last, once the steps have run, and only in memory: until something calls write(), the
    // file keeps its old version and would be converted again at the next start.
    data["version"] = VERSION;
    hasPromptedToRateThisSession = false;
}

// Codes are matched whole, not bit by bit: 0x240 contains 0x40 yet has its own result. A code that
// no case or range covers becomes 0.
std::int32_t Progress::convertTypeV3To4(std::int32_t type) {
    switch (type) {
    case 1:
        return 1;
    case 0x10:
        return 0x10000001;
    case 0x800:
        return 0x10000002;
    // This value is above the largest signed 32-bit number, so both the label and the result are
    // cast to their negative counterparts; without the cast the label would not fit the type of
    // the switch.
    case static_cast<std::int32_t>(0x80000000u):
        return static_cast<std::int32_t>(0x80000001u);
    case 0x40000000:
        return static_cast<std::int32_t>(0x80000002u);
    case 0x10000000:
        return static_cast<std::int32_t>(0x80000003u);
    case 0x40:
        return 0x08000001;
    case 0x80:
        return 0x08000002;
    case 0x100:
        return 0x08000003;
    case 0x240:
        return 0x48080001;
    case 0x280:
        return 0x48080002;
    case 0x300:
        return 0x48000003;
    default:
        break;
    }
    // A run of 100 consecutive codes moves as a block and keeps its order: 0x4200 becomes
    // 0x40000002, 0x4205 becomes 0x40000007 and 0x4263 becomes 0x40000065.
    if (type >= 0x4200 && type <= 0x4263) return type - 0x4200 + 0x40000002;
    return 0;
}

int Progress::countLevelTexts() {
    return levelCount();
}

// Also true after either world change, since both set "hasPlayed" back to false.
bool Progress::isNewGame() {
    return !V::isTrue(V::find(data, "hasPlayed"));
}

// A number is true when its integer value is not 0; text, null, lists and records are false.
bool Progress::toBool(const Record& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return V::asInteger(&value).value_or(0) != 0;
    return false;
}

bool Progress::flag(const char* key) {
    return V::isTrue(V::find(data, key));
}

// The record is turned into text during this call, so changes made to it afterwards do not reach
// the queued save. Make all related changes first, then write once.
void Progress::write() {
    Files::saveProgress(data);
}

void Progress::setFlag(const char* key) {
    data[key] = true;
    write();
}

bool Progress::hasBeenPromptedToSwipeStack() {
    return flag("hasBeenPromptedToSwipeStack");
}
bool Progress::hasBeenPromptedToSwipeMultiple() {
    return flag("hasBeenPromptedToSwipeMultiple");
}
bool Progress::hasBeenPromptedToReset() {
    return flag("hasBeenPromptedToReset");
}
bool Progress::hasBeenPromptedToUndo() {
    return flag("hasBeenPromptedToUndo");
}
bool Progress::hasDisplayedCompetence() {
    return flag("hopefullyCompetent");
}
bool Progress::hasSlept() {
    return flag("hasSlept");
}
bool Progress::canDream() {
    return flag("canDream");
}

// Stricter than wholeDreamOpen(): a stored number 0 gives dream level 1 here, while that question
// answers true for it.
int Progress::dreamLevel() {
    return V::asInteger(V::find(data, "moreDream")).value_or(0) != 0 ? 2 : 1;
}

bool Progress::wholeDreamOpen() {
    const Json* value = V::find(data, "moreDream");
    return value && !value->is_null() && !(value->is_boolean() && !value->get<bool>());
}

void Progress::dreamMore() {
    setFlag("moreDream");
}
void Progress::didSwipeStack() {
    setFlag("hasBeenPromptedToSwipeStack");
}
void Progress::didSwipeMultiple() {
    setFlag("hasBeenPromptedToSwipeMultiple");
}
void Progress::didReset() {
    setFlag("hasBeenPromptedToReset");
}
void Progress::didUndo() {
    setFlag("hasBeenPromptedToUndo");
}
void Progress::didUndoAndReset() {
    setFlag("hopefullyCompetent");
}
void Progress::didSleep() {
    setFlag("hasSlept");
}

void Progress::reachedTelescope() {
    // Returning early spares a save on each later visit. Both flags go out in one write, so no
    // saved record holds only one of them from this call.
    if (flag("reachedTelescope")) return;
    data["hopefullyCompetent"] = true;
    data["reachedTelescope"] = true;
    write();
}

void Progress::neverShowRatingPromptAgain() {
    setFlag("neverShowRatingPromptAgain");
}
void Progress::showedRatingPrompt() {
    // Kept outside the record: it lasts until the next initFrom(), while
    // neverShowRatingPromptAgain() is saved.
    hasPromptedToRateThisSession = true;
}

int Progress::getActiveLevel() {
    const Json* level = V::find(data, "level");
    // A stored true or false is no level number, so it is turned away before the integer reading
    // and the player resumes in level 0.
    if (level && level->is_boolean()) return 0;
    return V::asInteger(level).value_or(0);
}

void Progress::setActiveLevel(int level) {
    data["level"] = level;
    write();
}

bool Progress::shouldDisplayHUD() {
    // The order matters: a trailer hides the display even on mobile, and mobile shows it even to a
    // player already marked competent.
    if (MainFlags::trailer) return false;
    if (MainFlags::mobile) return true;
    return !flag("hopefullyCompetent");
}

bool Progress::shouldPromptToRate() {
    bool store = MainFlags::platform == TargetPlatform::iOS || MainFlags::platform == TargetPlatform::Android;
    return store && flag("reachedTelescope") && !flag("neverShowRatingPromptAgain") &&
           !hasPromptedToRateThisSession;
}

int Progress::countDreamSnowmen() {
    int count = 0;
    const Json* levels = V::find(data, "levels");
    if (levels && levels->is_object()) {
        for (const auto& [key, level] : levels->items()) {
            const Json* snowmen = V::find(level, "snowmen");
            if (!snowmen || !snowmen->is_array()) continue;
            for (const Json& snowman : *snowmen) {
                if (V::asInteger(V::find(snowman, "inDream")).value_or(0) != 0) ++count;
            }
        }
    }
    // A third of the dream snowmen, rounded to the nearest whole: 1 gives 0, 2 gives 1, 4 gives 1
    // and 5 gives 2.
    return static_cast<int>(std::floor(count / 3.0 + 0.5));
}

bool Progress::hasHugList() {
    const Json* list = V::find(data, "hugged");
    return list && list->is_array();
}

void Progress::importHugNames(const std::vector<std::string>& names) {
    // An empty list counts as a list, so the import happens once even when it finds no names:
    // storing an empty list blocks the next import.
    if (hasHugList()) return;
    data["hugged"] = names;
    write();
}

void Progress::hugged(const std::string& name) {
    if (!hasHugList()) data["hugged"] = Json::array();
    // The reference is taken after the list may have been created, since adding a member can move
    // the others. A name already present returns without a save.
    Json& list = data["hugged"];
    for (const Json& entry : list) {
        if (entry.is_string() && entry.get<std::string>() == name) return;
    }
    list.push_back(name);
    write();
}

const Progress::Record* Progress::getHugged() {
    const Json* list = V::find(data, "hugged");
    // Points into the record itself; adding or erasing a member of the record can move the list,
    // so fetch the pointer again after any change.
    return list && list->is_array() ? list : nullptr;
}

void Progress::achieved(const std::string& id) {
    Json* list = V::find(data, "achieved");
    if (!list || !list->is_array()) {
        data["achieved"] = Json::array();
        // The old pointer is either null or may have moved with the insertion, so it is taken
        // again before use.
        list = &data["achieved"];
    }
    for (const Json& entry : *list) {
        if (entry.is_string() && entry.get<std::string>() == id) return;
    }
    list->push_back(id);
    write();
}

std::vector<std::string> Progress::getAchievements() {
    std::vector<std::string> ids;
    const Json* list = V::find(data, "achieved");
    if (list && list->is_array()) {
        for (const Json& entry : *list) {
            if (entry.is_string()) ids.push_back(entry.get<std::string>());
        }
    }
    return ids;
}

void Progress::resetForTests() {
    sitDirection.reset();
    data = Record::object();
    hasPromptedToRateThisSession = false;
}

void Progress::forgetPlayerPlaces() {
    Json* levels = V::find(data, "levels");
    if (!levels || !levels->is_object()) return;
    const int count = levelCount();
    for (int i = 0; i < count; ++i) {
        Json* level = V::find(*levels, std::to_string(i));
        if (!level || !level->is_object()) continue;
        // Entity "1" is the player's entry. Erasing a key that is not there does nothing, so
        // levels the player never entered need no check.
        if (Json* entities = V::find(*level, "entities"); entities && entities->is_object())
            entities->erase("1");
    }
}

void Progress::progressToNightWorld() {
    data["level"] = 0;
    data["hasBeenPromptedToReset"] = true;
    data["hasBeenPromptedToUndo"] = true;
    data["hopefullyCompetent"] = true;
    // Makes isNewGame() answer true in the new world, while the prompts above are marked as done
    // so that they do not start over.
    data["hasPlayed"] = false;
    data["canDream"] = true;
    // Must come before write(), so that the single save holds both the new flags and the forgotten
    // places.
    forgetPlayerPlaces();
    write();
}

void Progress::progressToMainWorld() {
    data["level"] = 0;
    data["hasPlayed"] = false;
    // Only this flag closes the night; "hasSlept", "moreDream" and the tutorial flags keep their
    // values.
    data["canDream"] = false;
    forgetPlayerPlaces();
    write();
}

void Progress::clearRecord() {
    // The call flips the setting, so it is made only while the cloud copy is on.
    if (CloudSave::enabled) CloudSave::toggle();
    for (const char* key :
         {"hasBeenPromptedToSwipeStack", "hasBeenPromptedToSwipeMultiple", "hasBeenPromptedToReset",
          "hasBeenPromptedToUndo", "hopefullyCompetent", "hasPlayed"})
        data[key] = false;
    data["levels"] = Json::object();
    data["level"] = 0;
    data["neverShowRatingPromptAgain"] = false;
    data["reachedTelescope"] = false;
    // Empty lists instead of erased ones: hasHugList() then stays true, and importHugs() does not
    // fill the list again from the levels' snowmen.
    data["hugged"] = Json::array();
    data["achieved"] = Json::array();
    // Erased instead of set to false; the readers take a missing key as not set, so dreamLevel()
    // returns 1 and wholeDreamOpen() returns false.
    for (const char* key : {"hasDreamt", "hasSlept", "canDream", "moreDream"})
        data.erase(key);
    write();
}
