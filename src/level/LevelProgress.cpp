// Saving one puzzle room into the progress record and putting a freshly built one back as the
// record left it.
#include "level/LevelProgress.h"

#include <memory>
#include <string>
#include <vector>

#include "entities/Dizedur.h"
#include "entities/Entity.h"
#include "entities/History.h"
#include "level/Level.h"
#include "model/Entities.h"
#include "model/EntityState.h"
#include "model/EntityType.h"
#include "model/HistoryState.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "storage/CloudSave.h"
#include "storage/Files.h"
#include "storage/Progress.h"
#include "storage/RecordValues.h"

namespace {

using Json = Progress::Record;
using V = RecordValues;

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

} // namespace

void LevelProgress::save(Level& level) {
    Json levels = Json::object();
    if (const Json* stored = V::find(Progress::data, "levels"); stored && stored->is_object())
        levels = *stored;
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
    Progress::data["hasPlayed"] = true;
    Progress::data["level"] = level.levelID;
    Progress::data["levels"] = std::move(levels);
    Progress::data["sitDirection"] = Progress::sitDirection ? Json(*Progress::sitDirection) : Json(nullptr);
    saveSnowmen(level);
    if (CloudSave::enabled && CloudSave::saveRequested) CloudSave::save();
}

void LevelProgress::saveSnowmen(Level& level) {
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
    if (Json* levels = V::find(Progress::data, "levels"); levels && levels->is_object())
        if (Json* record = V::find(*levels, std::to_string(level.levelID)); record && record->is_object())
            (*record)["snowmen"] = std::move(snowmen);
    Progress::data["timestamp"] = static_cast<int64_t>(platform::Clock::wallMillis());
    Files::saveProgress(Progress::data);
}

void LevelProgress::load(Level& level) {
    const Json* levels = V::find(Progress::data, "levels");
    const Json* saved = levels ? V::find(*levels, std::to_string(level.levelID)) : nullptr;
    if (!saved || !saved->is_object()) return;
    // Read from a copy: completing the level, filing its entities and putting them at rest may save
    // the level, which replaces the record in `data` under a pointer into it.
    const Json record = *saved;
    const Json* r = &record;

    level.hasEntered = true;
    const Json* completed = V::find(*r, "completed");
    level.set_completed(completed && Progress::toBool(*completed));
    const Json* reentered = V::find(*r, "hasReentered");
    level.hasReentered = reentered && Progress::toBool(*reentered);
    const Json* withoutReentering = V::find(*r, "hasCompletedWithoutReentering");
    level.hasCompletedWithoutReentering = withoutReentering && Progress::toBool(*withoutReentering);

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
