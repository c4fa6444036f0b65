// The progress record: conversion of old versions, flags, lists and questions, and saving and
// restoring one level.
#include "storage/Progress.h"
#include "base/MainFlags.h"

#include <chrono>
#include <cmath>
#include <string>

#include "entities/Dizedur.h"
#include "entities/Entity.h"
#include "entities/History.h"
#include "level/Level.h"
#include "level/LevelData.h"
#include "model/Entities.h"
#include "model/EntityState.h"
#include "model/EntityType.h"
#include "model/HistoryState.h"
#include "overworld/Overworld.h"
#include "platform/Log.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "shell/Main.h"
#include "storage/CloudSave.h"
#include "storage/Files.h"
#include "storage/RecordValues.h"

namespace {

using Json = Progress::Record;
using V = RecordValues;

// The hooks stand in for the level texts and the entity names in tests; without them the game's
// own level data and names are used, so a start-up that sets nothing still converts correctly.
std::string typeName(std::int32_t code) {
    return Progress::typeToString ? Progress::typeToString(code) : EntityType::toString(code);
}

int levelCount() {
    return Progress::levelTexts.count ? Progress::levelTexts.count()
                                      : static_cast<int>(LevelData::levels.size());
}

int levelWidth(int index) {
    return Progress::levelTexts.width ? Progress::levelTexts.width(index) : LevelData::getLevelWidth(index);
}

int levelHeight(int index) {
    return Progress::levelTexts.height ? Progress::levelTexts.height(index)
                                       : LevelData::getLevelHeight(index);
}

// The entity id a key names, when it is written as plain decimal digits.
std::optional<std::int64_t> decimalKey(const std::string& key) {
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
        std::int64_t n = std::int64_t(levelWidth(i)) * levelHeight(i) * 4 + 2;
        for (auto& [key, entry] : entities->items()) {
            auto id = decimalKey(key);
            if (!id || *id < 1 || *id >= n || !entry.is_object()) continue;
            std::int32_t oldType = 0;
            if (const Json* type = V::find(entry, "type")) oldType = V::asTypeCode(*type).value_or(0);
            entry["type"] = typeName(Progress::convertTypeV3To4(oldType));
            Json* views = V::find(entry, "views");
            if (views && views->is_array()) {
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
            if (auto code = V::asTypeCode(*type)) *type = typeName(*code);
        }
    }
}

} // namespace

void Progress::init() {
    initFrom(getData());
}

Progress::Record Progress::getData() {
    if (Files::progressExists()) {
        if (auto record = Files::loadProgress()) return *record;
    }
    return Record::object();
}

void Progress::initFrom(Record record) {
    data = record.is_object() ? std::move(record) : Record::object();

    const Json* storedVersion = V::find(data, "version");
    int v = V::asInteger(storedVersion && !storedVersion->is_boolean() ? storedVersion : nullptr).value_or(0);
    Json* levels = V::find(data, "levels");
    if (levels && !levels->is_object()) levels = nullptr;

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
            level["resetX"] = nullptr;
            level["resetY"] = nullptr;
        }
    }
    storedVersion = V::find(data, "version");
    if (storedVersion && storedVersion->is_number() && storedVersion->get<double>() == 6.0 &&
        V::asInteger(V::find(data, "moreDream")).value_or(0) != 0) {
        data["hasSlept"] = true;
        data["hasDreamt"] = true;
    }
    if (const Json* sit = V::find(data, "sitDirection")) {
        if (sit->is_null())
            sitDirection.reset();
        else if (sit->is_string())
            sitDirection = sit->get<std::string>();
    }
    data["version"] = VERSION;
    hasPromptedToRateThisSession = false;
}

std::int32_t Progress::convertTypeV3To4(std::int32_t type) {
    switch (type) {
    case 1:
        return 1;
    case 0x10:
        return 0x10000001;
    case 0x800:
        return 0x10000002;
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
    if (type >= 0x4200 && type <= 0x4263) return type - 0x4200 + 0x40000002;
    return 0;
}

int Progress::countLevelTexts() {
    return levelCount();
}

bool Progress::isNewGame() {
    return !V::isTrue(V::find(data, "hasPlayed"));
}

bool Progress::toBool(const Record& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return V::asInteger(&value).value_or(0) != 0;
    return false;
}

bool Progress::flag(const char* key) {
    return V::isTrue(V::find(data, key));
}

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

int Progress::dreamLevel() {
    return V::asInteger(V::find(data, "moreDream")).value_or(0) != 0 ? 2 : 1;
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
    if (flag("reachedTelescope")) return;
    data["hopefullyCompetent"] = true;
    data["reachedTelescope"] = true;
    write();
}

void Progress::neverShowRatingPromptAgain() {
    setFlag("neverShowRatingPromptAgain");
}
void Progress::showedRatingPrompt() {
    hasPromptedToRateThisSession = true;
}

int Progress::getActiveLevel() {
    const Json* level = V::find(data, "level");
    if (level && level->is_boolean()) return 0;
    return V::asInteger(level).value_or(0);
}

void Progress::setActiveLevel(int level) {
    data["level"] = level;
    write();
}

bool Progress::shouldDisplayHUD() {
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
    return static_cast<int>(std::floor(count / 3.0 + 0.5));
}

bool Progress::hasHugList() {
    const Json* list = V::find(data, "hugged");
    return list && list->is_array();
}

void Progress::importHugNames(const std::vector<std::string>& names) {
    if (hasHugList()) return;
    data["hugged"] = names;
    write();
}

void Progress::hugged(const std::string& name) {
    if (!hasHugList()) data["hugged"] = Json::array();
    Json& list = data["hugged"];
    for (const Json& entry : list) {
        if (entry.is_string() && entry.get<std::string>() == name) return;
    }
    list.push_back(name);
    write();
}

const Progress::Record* Progress::getHugged() {
    const Json* list = V::find(data, "hugged");
    return list && list->is_array() ? list : nullptr;
}

void Progress::achieved(const std::string& id) {
    Json* list = V::find(data, "achieved");
    if (!list || !list->is_array()) {
        data["achieved"] = Json::array();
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
    levelTexts = {};
    typeToString = nullptr;
    buildWorlds = nullptr;
}

namespace {

// Saving and restoring one level.

Json lastQueued(const std::shared_ptr<SpritesheetView>& view) {
    if (view && view->animator && view->animator->lastQueuedAnimation)
        return *view->animator->lastQueuedAnimation;
    return nullptr;
}

Json relative(const std::optional<int32_t>& value, int32_t offset) {
    if (!value) return nullptr;
    return *value - offset;
}

int32_t integer(const Json& entry, const char* key) {
    return V::asInteger(V::find(entry, key)).value_or(0);
}

// A type as written: a name gives its code, a number gives itself, anything else `none`.
int32_t typeOf(const Json* value) {
    if (!value) return EntityType::none;
    std::string text;
    if (value->is_string())
        text = value->get<std::string>();
    else if (auto code = V::asTypeCode(*value))
        return *code;
    else
        text = value->dump();
    return EntityType::fromString(text).value_or(EntityType::none);
}

double now() {
    if (Progress::wallClock) return Progress::wallClock();
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

} // namespace

void Progress::save(Level& level) {
    Json levels = Json::object();
    if (const Json* stored = V::find(data, "levels"); stored && stored->is_object()) levels = *stored;
    if (level.levelID == -1) return;

    Json entities = Json::object();
    const auto& start = level.history->resetState;
    for (const auto& e : level.entities->array) {
        if (!start) break;
        auto found = start->entities.find(e->id);
        if (found == start->entities.end()) continue;
        const EntityState& s = *found->second;
        Json entry = {{"type", EntityType::toString(e->type)},
                      {"x", e->x - level.offsetX},
                      {"y", e->y - level.offsetY}};
        if (!e->views.empty()) {
            Json names = Json::array();
            for (size_t i = 1; i < e->views.size(); ++i)
                names.push_back(lastQueued(e->views[i]));
            names.push_back(lastQueued(e->view));
            entry["views"] = std::move(names);
        } else if (!(e->type == EntityType::player || e->type != s.type || e->x != s.x || e->y != s.y)) {
            continue;
        }
        entities[std::to_string(e->id)] = std::move(entry);
    }
    levels[std::to_string(level.levelID)] = {
        {"completed", level.get_completed()},
        {"entities", std::move(entities)},
        {"resetX", relative(level.resetX, level.offsetX)},
        {"resetY", relative(level.resetY, level.offsetY)},
        {"hasReentered", level.hasReentered},
        {"hasCompletedWithoutReentering", level.hasCompletedWithoutReentering},
    };
    data["hasPlayed"] = true;
    data["level"] = level.levelID;
    data["levels"] = std::move(levels);
    data["sitDirection"] = sitDirection ? Json(*sitDirection) : Json(nullptr);
    saveSnowmen(level);
    if (CloudSave::enabled && CloudSave::saveRequested) CloudSave::save();
}

void Progress::saveSnowmen(Level& level) {
    Json snowmen = Json::array();
    for (size_t i = 0; i < level.snowmen.size(); ++i) {
        const auto& s = level.snowmen[i];
        if (!s || !s->assigned) continue;
        snowmen.push_back({{"index", i},
                           {"x", s->x - level.offsetX},
                           {"y", s->y - level.offsetY},
                           {"hugged", s->hugged},
                           {"inDream", s->inDream},
                           {"dreamX", s->dreamX},
                           {"dreamY", s->dreamY}});
    }
    if (Json* levels = V::find(data, "levels"); levels && levels->is_object())
        if (Json* record = V::find(*levels, std::to_string(level.levelID)); record && record->is_object())
            (*record)["snowmen"] = std::move(snowmen);
    data["timestamp"] = static_cast<int64_t>(now());
    Files::saveProgress(data);
}

void Progress::load(Level& level) {
    const Json* levels = V::find(data, "levels");
    const Json* saved = levels ? V::find(*levels, std::to_string(level.levelID)) : nullptr;
    if (!saved || !saved->is_object()) return;
    // Read from a copy: completing the level, filing its entities and putting them at rest may save
    // the level, which replaces the record in `data` under a pointer into it.
    const Json record = *saved;
    const Json* r = &record;

    level.hasEntered = true;
    const Json* completed = V::find(*r, "completed");
    level.set_completed(completed && toBool(*completed));
    const Json* reentered = V::find(*r, "hasReentered");
    level.hasReentered = reentered && toBool(*reentered);
    const Json* withoutReentering = V::find(*r, "hasCompletedWithoutReentering");
    level.hasCompletedWithoutReentering = withoutReentering && toBool(*withoutReentering);

    const Json* entries = V::find(*r, "entities");
    std::shared_ptr<Entity> player;
    const auto list = level.entities->array;
    for (const auto& e : list) {
        if (e->id == 0) continue;
        if (e->id == 1) player = e;
        const Json* d = entries ? V::find(*entries, std::to_string(e->id)) : nullptr;
        if (!d || !d->is_object()) continue;
        level.entities->remove(e);
        e->set_type(typeOf(V::find(*d, "type")));
        e->set_x(integer(*d, "x") + level.offsetX);
        e->set_y(integer(*d, "y") + level.offsetY);
        const Json* views = V::find(*d, "views");
        if (!views || !views->is_array()) {
            e->view->set_type(e->type);
        } else {
            auto sheet = e->createAsset();
            for (const Json& name : *views) {
                // A name the sheet no longer has (a record from another pack) keeps the current view.
                if (!name.is_string() || !sheet || !sheet->animations.count(name.get<std::string>())) {
                    platform::log("Progress: no animation " + name.dump() +
                                  " for a saved view; kept the view");
                    continue;
                }
                e->views.push_back(e->view);
                e->set_view(std::make_shared<SpritesheetView>(sheet, EntityType::path));
                e->view->still(name.get<std::string>());
            }
        }
        level.entities->add(e);
    }

    if (const Json* snowmen = V::find(*r, "snowmen"); snowmen && snowmen->is_array()) {
        for (const Json& entry : *snowmen) {
            const int32_t index = integer(entry, "index");
            // A record written for a different level text may name a snowman the level lacks.
            if (index < 0 || static_cast<size_t>(index) >= level.snowmen.size() || !level.snowmen[index])
                continue;
            auto& s = *level.snowmen[static_cast<size_t>(index)];
            s.assigned = true;
            s.x = integer(entry, "x") + level.offsetX;
            s.y = integer(entry, "y") + level.offsetY;
            if (V::find(entry, "hugged")) s.hugged = integer(entry, "hugged") != 0;
            if (V::find(entry, "inDream")) {
                s.inDream = integer(entry, "inDream") != 0;
                s.dreamX = integer(entry, "dreamX");
                s.dreamY = integer(entry, "dreamY");
            }
        }
    }

    for (const auto& e : std::vector(level.entities->array))
        if (!(e->type & EntityType::floor)) e->doIdle();

    const Json* resetX = V::find(*r, "resetX");
    const Json* resetY = V::find(*r, "resetY");
    if (resetX && resetY && !resetX->is_null() && !resetY->is_null()) {
        level.resetX = V::asInteger(resetX).value_or(0) + level.offsetX;
        level.resetY = V::asInteger(resetY).value_or(0) + level.offsetY;
        if (level.history->resetState) {
            auto found = level.history->resetState->entities.find(1);
            if (found != level.history->resetState->entities.end()) {
                found->second->x = *level.resetX;
                found->second->y = *level.resetY;
            }
        }
    }

    level.history->push();
    if (!level.history->states.empty()) level.history->states.erase(level.history->states.begin());

    if (player && level.resetX && level.resetY &&
        !level.entities->at(player->x, player->y, EntityType::floor) && level.entities->parent &&
        !level.entities->parent->at(player->x, player->y, EntityType::floor)) {
        level.entities->remove(player);
        player->set_x(*level.resetX);
        player->set_y(*level.resetY);
        level.entities->add(player);
        player->doIdle();
    }
}

void Progress::forgetPlayerPlaces() {
    Json* levels = V::find(data, "levels");
    if (!levels || !levels->is_object()) return;
    const int count = levelCount();
    for (int i = 0; i < count; ++i) {
        Json* level = V::find(*levels, std::to_string(i));
        if (!level || !level->is_object()) continue;
        if (Json* entities = V::find(*level, "entities"); entities && entities->is_object())
            entities->erase("1");
    }
}

void Progress::rebuildWorlds() {
    if (buildWorlds)
        buildWorlds();
    else
        Main::overworld = Overworld::create();
    if (Main::overworld) Main::overworld->doIntroWhenAdded = true;
}

void Progress::progressToNightWorld() {
    data["level"] = 0;
    data["hasBeenPromptedToReset"] = true;
    data["hasBeenPromptedToUndo"] = true;
    data["hopefullyCompetent"] = true;
    data["hasPlayed"] = false;
    data["canDream"] = true;
    forgetPlayerPlaces();
    write();
}

void Progress::beginDreaming() {
    progressToNightWorld();
    rebuildWorlds();
}

void Progress::goBackToMainWorld() {
    data["level"] = 0;
    data["hasPlayed"] = false;
    data["canDream"] = false;
    forgetPlayerPlaces();
    // Written at once like the other world change: a quit before the next save must not wake the
    // player in the night garden again.
    write();
    rebuildWorlds();
}

void Progress::clear() {
    if (CloudSave::enabled) CloudSave::toggle();
    const bool night = canDream();

    for (const char* key :
         {"hasBeenPromptedToSwipeStack", "hasBeenPromptedToSwipeMultiple", "hasBeenPromptedToReset",
          "hasBeenPromptedToUndo", "hopefullyCompetent", "hasPlayed"})
        data[key] = false;
    data["levels"] = Json::object();
    data["level"] = 0;
    data["neverShowRatingPromptAgain"] = false;
    data["reachedTelescope"] = false;
    data["hugged"] = Json::array();
    data["achieved"] = Json::array();
    for (const char* key : {"hasDreamt", "hasSlept", "canDream", "moreDream"})
        data.erase(key);
    write();

    auto world = Main::overworld;
    if (night) {
        // New worlds, built from the cleared record; the new garden takes the place of the world
        // in play (the old garden or the old dream) at the back.
        const auto oldDream = Main::dreamWorld;
        rebuildWorlds();
        auto fresh = Main::overworld;
        const auto& active = Main::activeWorld;
        const bool sameOwner = oldDream && !active.owner_before(oldDream) && !oldDream.owner_before(active);
        const bool replaces =
            active && fresh && (active.get() == static_cast<World*>(world.get()) || sameOwner);
        Main::swapWorld(replaces ? dynamic_cast<platform::DisplayObject*>(active.get()) : nullptr, fresh,
                        fresh, Main::WorldPlace::Back);
        return;
    }
    if (!world) return;

    // The day garden is put back as its layout built it, in place.
    auto player = world->player;
    if (player && player->parent) player->parent->remove(player);
    for (const auto& e : std::vector(world->entities->array)) {
        if (e->type & EntityType::exit) e->still("closed");
        if (e->type == EntityType::void_ || e->type == EntityType::butterfly) {
            e->stop();
            if (e->parent) e->parent->remove(e);
        }
    }
    if (world->fakeLevel)
        for (const auto& e : std::vector(world->fakeLevel->entities->array))
            if (e->type == EntityType::void_) {
                e->stop();
                if (e->parent) e->parent->remove(e);
            }

    for (const auto& level : world->levels) {
        if (!level) continue;
        level->set_completed(false);
        level->hasEntered = false;
        level->hasReentered = false;
        level->hasCompletedWithoutReentering = false;
        auto& history = *level->history;
        const auto start = history.resetState;
        if (start) {
            history.states = {start};
            for (const auto& [id, snapshot] : start->entities)
                if (id != 1) history.entityStates[id] = snapshot;
            for (const auto& [id, snapshot] : start->entities) {
                const auto& e = snapshot->entity;
                if (id == 1 || !e) continue;
                if (e->parent) e->parent->remove(e);
                e->set_x(snapshot->x);
                e->set_y(snapshot->y);
                e->set_type(snapshot->type);
                if (snapshot->view) e->set_view(snapshot->view);
                if (e->view) e->view->set_type(e->type);
                e->views = snapshot->views;
                level->entities->add(e);
            }
        }
        for (const auto& s : level->snowmen) {
            if (!s) continue;
            s->assigned = false;
            s->inDream = false;
            s->hugged = false;
        }
        for (const auto& e : std::vector(level->entities->array)) {
            e->doIdle();
            e->changed = false;
        }
    }

    world->activeLevel = world->levels.empty() ? nullptr : world->levels[0].get();
    if (!world->activeLevel || !player) return;
    world->activeLevel->hasEntered = true;
    player->set_x(world->activeLevel->spawnX);
    player->set_y(world->activeLevel->spawnY);
    player->visible = true;
    if (player->view) player->view->visible = true;
    world->ended = false;
    world->ending = false;
    world->activeLevel->entities->add(player);
    world->activeLevel->saveReset();
    world->initCamera();
    // The player walks in through the gate again and the title shows, as in a new game.
    world->intro();
    world->updateHUD();
    // Cleared while dreaming: the garden takes the dream's place on the stage.
    const auto& active = Main::activeWorld;
    const auto& dreaming = Main::dreamWorld;
    if (dreaming && active && !active.owner_before(dreaming) && !dreaming.owner_before(active))
        Main::swapWorld(dynamic_cast<platform::DisplayObject*>(active.get()), world, world,
                        Main::WorldPlace::Top);
}
