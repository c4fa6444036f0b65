// Saving one puzzle room into the progress record and putting a freshly built one back as the
// record left it.
#include "level/LevelProgress.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

// A saved coordinate as a whole number, when it is one: an integer, or a number with no fraction
// (a copy written by another tool), within 64 bits. Anything else (text, null, 2.5, 1e300) is none.
std::optional<int64_t> wholeNumber(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_number_integer() && !value->is_number_unsigned()) return value->get<int64_t>();
    if (value->is_number_unsigned()) {
        const auto n = value->get<uint64_t>();
        if (n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(n);
    }
    if (value->is_number_float()) {
        const double d = value->get<double>();
        // Only values well inside 64 bits convert exactly; every room lies far inside that.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e15) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

// Where a saved place (relative to the room's top-left tile) lies in the world, when it is a tile of
// the room: the room's own rectangle, as its level text built it, is all a saved room can hold.
std::optional<std::pair<int32_t, int32_t>> roomTile(const Level& level, const Json* x, const Json* y) {
    const auto rx = wholeNumber(x), ry = wholeNumber(y);
    if (!rx || !ry) return std::nullopt;
    if (*rx < 0 || *ry < 0 || *rx >= level.tilesWide || *ry >= level.tilesHigh) return std::nullopt;
    return std::pair{static_cast<int32_t>(*rx + level.offsetX), static_cast<int32_t>(*ry + level.offsetY)};
}

// The same for a place outside the room that is a tile of the room's world (its grid has a cell there):
// only the player may be saved there, on the world's own ground.
std::optional<std::pair<int32_t, int32_t>> worldTile(const Level& level, const Json* x, const Json* y) {
    const auto rx = wholeNumber(x), ry = wholeNumber(y);
    const Entities* world = level.entities->parent;
    if (!rx || !ry || !world) return std::nullopt;
    const int64_t wx = *rx + level.offsetX, wy = *ry + level.offsetY;
    const Bounds& cells = world->bounds;
    if (wx < cells.x || wy < cells.y || wx >= int64_t(cells.x) + cells.width ||
        wy >= int64_t(cells.y) + cells.height)
        return std::nullopt;
    return std::pair{static_cast<int32_t>(wx), static_cast<int32_t>(wy)};
}

std::string placeText(const Json& entry) {
    const Json* x = V::find(entry, "x");
    const Json* y = V::find(entry, "y");
    return "x " + (x ? x->dump() : std::string("missing")) + ", y " +
           (y ? y->dump() : std::string("missing"));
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

// The flag bits of a type code; the low 16 bits tell kinds apart within a flag group.
constexpr int32_t typeFlags = static_cast<int32_t>(0xFFFF0000u);

// Why a level's record cannot be put back into the room its level text built, or nothing when it
// can. Every place the load would set must be one of the room's tiles: a place outside them (a hand
// edit, a damaged disk, a copy from elsewhere) would make the room's grid grow out to it. The player
// is the exception: a player saved where no floor is stands at the reset place, as the load already
// does for a tile whose floor has gone.
std::optional<std::string> damageIn(const Level& level, const Json& record) {
    const Json* resetX = V::find(record, "resetX");
    const Json* resetY = V::find(record, "resetY");
    if (resetX && resetY && !resetX->is_null() && !resetY->is_null() && !roomTile(level, resetX, resetY))
        return "its reset place " + placeText(Json{{"x", *resetX}, {"y", *resetY}}) +
               " lies outside the room";
    if (const Json* entries = V::find(record, "entities"); entries && entries->is_object()) {
        for (const auto& e : level.entities->array) {
            if (e->id == 0) continue;
            const Json* d = V::find(*entries, std::to_string(e->id));
            if (!d || !d->is_object()) continue;
            if (e->id != 1 && !roomTile(level, V::find(*d, "x"), V::find(*d, "y")))
                return "entity " + std::to_string(e->id) + " at " + placeText(*d) + " lies outside the room";
            // An entity keeps its view's sheet: a saved type drawn from another sheet (a floor saved as a
            // snowman) has no picture there to rest on. `none` (a name no longer known) is taken as saved,
            // and so is a plain number drawn by no sheet (the view keeps what it shows). A type drawn by no
            // sheet that carries flags is no type a saved entity ever had (every flagged floor, ball and
            // player kind has a sheet), and its flags ask for pictures by name (flowers rest on "shown",
            // doors on "open" and "closed") that the view's sheet does not hold.
            const int32_t saved = typeOf(V::find(*d, "type"));
            const auto& shown = e->view ? e->view->spritesheet : nullptr;
            const auto sheet = Entity::assetNameOf(saved, e->x, e->y);
            if (saved != EntityType::none && sheet && shown && *sheet != shown->name)
                return "entity " + std::to_string(e->id) + " drawn from " + shown->name + " is saved as " +
                       EntityType::toString(saved) + ", which its pictures cannot show";
            if (!sheet && (saved & typeFlags) != 0)
                return "entity " + std::to_string(e->id) + " is saved as " + EntityType::toString(saved) +
                       ", a type with flags but no pictures of its own";
        }
    }
    if (const Json* snowmen = V::find(record, "snowmen"); snowmen && snowmen->is_array()) {
        for (const Json& entry : *snowmen) {
            const int32_t index = integer(entry, "index");
            if (index < 0 || static_cast<size_t>(index) >= level.snowmen.size()) continue;
            if (!roomTile(level, V::find(entry, "x"), V::find(entry, "y")))
                return "snowman " + std::to_string(index) + " at " + placeText(entry) +
                       " lies outside the room";
        }
    }
    return std::nullopt;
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
    // A damaged record is set aside whole, as a damaged file is: the room starts from its level text
    // and every other room keeps its own record. The record stays as it is until the room is saved.
    if (auto damage = damageIn(level, record)) {
        platform::log("Progress: the saved record of level " + std::to_string(level.levelID) +
                      " is damaged (" + *damage + "); the room starts from its level text");
        return;
    }

    level.hasEntered = true;
    const Json* completed = V::find(*r, "completed");
    level.set_completed(completed && Progress::toBool(*completed));
    const Json* reentered = V::find(*r, "hasReentered");
    level.hasReentered = reentered && Progress::toBool(*reentered);
    const Json* withoutReentering = V::find(*r, "hasCompletedWithoutReentering");
    level.hasCompletedWithoutReentering = withoutReentering && Progress::toBool(*withoutReentering);

    const Json* entries = V::find(*r, "entities");
    std::shared_ptr<Entity> player;
    bool playerOffTheGrid = false;
    const auto list = level.entities->array;
    for (const auto& e : list) {
        if (e->id == 0) continue;
        if (e->id == 1) player = e;
        const Json* d = entries ? V::find(*entries, std::to_string(e->id)) : nullptr;
        if (!d || !d->is_object()) continue;
        auto tile = roomTile(level, V::find(*d, "x"), V::find(*d, "y"));
        if (!tile) tile = worldTile(level, V::find(*d, "x"), V::find(*d, "y"));
        if (!tile) {
            // Only the player gets here (the others were checked above). No floor can be under a place
            // outside the room and its world: it stands at the reset place, as below for a player whose
            // floor has gone, without the grid growing out to the place first.
            platform::log("Progress: the saved player of level " + std::to_string(level.levelID) + " at " +
                          placeText(*d) + " stands on no tile; it starts at the reset place");
            playerOffTheGrid = true;
            continue;
        }
        level.entities->remove(e);
        e->set_type(typeOf(V::find(*d, "type")));
        e->set_x(tile->first);
        e->set_y(tile->second);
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
            const auto tile = roomTile(level, V::find(entry, "x"), V::find(entry, "y"));
            s.assigned = true;
            s.x = tile->first;
            s.y = tile->second;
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
        // A tile of the room: checked with the rest of the record above.
        const auto tile = roomTile(level, resetX, resetY);
        level.resetX = tile->first;
        level.resetY = tile->second;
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
        (playerOffTheGrid ||
         (!level.entities->at(player->x, player->y, EntityType::floor) && level.entities->parent &&
          !level.entities->parent->at(player->x, player->y, EntityType::floor)))) {
        level.entities->remove(player);
        player->set_x(*level.resetX);
        player->set_y(*level.resetY);
        level.entities->add(player);
        player->doIdle();
    }
}
