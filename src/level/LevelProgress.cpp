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
// the room: the room's own rectangle, as its level text built it.
std::optional<std::pair<int32_t, int32_t>> roomTile(const Level& level, const Json* x, const Json* y) {
    const auto rx = wholeNumber(x), ry = wholeNumber(y);
    if (!rx || !ry) return std::nullopt;
    if (*rx < 0 || *ry < 0 || *rx >= level.tilesWide || *ry >= level.tilesHigh) return std::nullopt;
    return std::pair{static_cast<int32_t>(*rx + level.offsetX), static_cast<int32_t>(*ry + level.offsetY)};
}

// The same for any tile of the room's world: a tile the world's grid has a cell for (the rooms, the
// garden's ground and everything the layout places), or one of the room's own. The player walks only
// on such tiles, and the world's grid is made whole, from the layout and every room, before any room
// is put back from the record.
std::optional<std::pair<int32_t, int32_t>> worldTile(const Level& level, const Json* x, const Json* y) {
    if (auto tile = roomTile(level, x, y)) return tile;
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

// A type as saved: a type's name gives its code and a number within 32 bits gives itself, whether
// written as a number (the older records) or as text (a code without a name). Anything else names no
// type: a name the game does not know ("smal"), a number past 32 bits, a value of another kind, or no
// type at all.
std::optional<int32_t> savedType(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_string()) {
        const std::string text = value->get<std::string>();
        if (auto known = EntityType::types.find(text); known != EntityType::types.end()) return known->second;
        // A number past 32 bits would wrap around and name some other type (4294967296 would be
        // `none`).
        bool fits = true;
        const auto number = EntityType::parseInt(text, &fits);
        if (!fits) return std::nullopt;
        return number;
    }
    return V::asTypeCode(*value);
}

// A snowman entry's position among the room's snowman records: its `index` read as an integer (0
// when missing or null); nothing when it is no number at all (text, a list).
std::optional<int32_t> snowmanPosition(const Json& entry) {
    const Json* position = V::find(entry, "index");
    if (position && !position->is_null() && !position->is_number() && !position->is_boolean())
        return std::nullopt;
    return V::asInteger(position).value_or(0);
}

// The flag bits of a type code; the low 16 bits tell kinds apart within a flag group.
constexpr int32_t typeFlags = static_cast<int32_t>(0xFFFF0000u);

// A value the record holds under a key, when it is there and not null. The game never writes null for
// a room's record, its entities, an entity's entry or its snowmen; an older file may, and the record
// then reads as without it.
const Json* held(const Json& record, const std::string& key) {
    const Json* value = V::find(record, key);
    return value && !value->is_null() ? value : nullptr;
}

// Why a level's record cannot be put back into the room its level text built, or nothing when it
// can. Each check below names what the game itself writes there; a check refuses only what no run of
// the game can write (a hand edit, a damaged disk, a copy from elsewhere), never a place or a value
// the game saved, so a record the game wrote always comes back whole.
std::optional<std::string> damageIn(const Level& level, const Json& record) {
    // The reset place is no part of this check: a reset place off the world's grid is left out where
    // it is put back (below), and the rest of the record kept.
    const Json* entries = held(record, "entities");
    // The entities: always a record of entries under the entities' ids.
    if (entries && !entries->is_object()) return "its entities are " + V::kindOf(*entries) + ", not a record";
    if (entries) {
        for (const auto& e : level.entities->array) {
            if (e->id == 0) continue;
            const Json* d = held(*entries, std::to_string(e->id));
            if (!d) continue;
            const std::string what = "entity " + std::to_string(e->id);
            // An entry: always a record of its type and place (and its views).
            if (!d->is_object()) return what + " is " + V::kindOf(*d) + ", not a record";
            // The type: the game writes the name of the entity's type (a number for a code without a
            // name; older versions wrote every type as a number, read as a name at start-up). A room's
            // entities with ids are its floors and balls and the player, and no run of the game saves
            // one as a type it does not know: read as `none`, as a type once was, a ball would vanish
            // from its room and the loss be saved with the next move.
            const Json* type = V::find(*d, "type");
            const std::optional<int32_t> saved = savedType(type);
            if (!saved)
                return what + " is saved as " + (type ? V::kindOf(*type) : std::string("no type")) +
                       ", which names no type";
            // The place: a floor never moves, and a ball rolls only onto a floor of the room's own
            // grid, so every floor and ball is saved on one of the room's tiles. The player is saved
            // wherever it stands in the room's grid, which includes the ground in front of the room's
            // balls; a player saved off the world's grid is put at the reset place below.
            if (e->id != 1 && !roomTile(level, V::find(*d, "x"), V::find(*d, "y")))
                return what + " at " + placeText(*d) + " lies outside the room";
            // The picture: an entity keeps its view's sheet. The game saves a floor as a floor kind
            // (snow rolled over turns to grass) and a ball as a ball size or a snowman's part, all
            // drawn from the sheet the level text gave it; a type drawn from another sheet (a floor
            // saved as a snowman) has no picture there to rest on. A plain number drawn by no sheet
            // (a code an older version wrote for the player) keeps what the view shows.
            const auto& shown = e->view ? e->view->spritesheet : nullptr;
            const auto sheet = Entity::assetNameOf(*saved, e->x, e->y);
            if (*saved != EntityType::none && sheet && shown && *sheet != shown->name)
                return what + " drawn from " + shown->name + " is saved as " + EntityType::toString(*saved) +
                       ", which its pictures cannot show";
            // Every flagged kind the game saves (floors, balls, the player) has a sheet of its own. A
            // type drawn by no sheet that carries flags asks for pictures by name (flowers rest on
            // "shown", doors on "open" and "closed") that the view's sheet does not hold.
            if (!sheet && (*saved & typeFlags) != 0)
                return what + " is saved as " + EntityType::toString(*saved) +
                       ", a type with flags but no pictures of its own";
            // A ball stays a ball: the game saves it as a ball size or, once built into a snowman, as
            // a snowman's part. Saved as anything else (`none`, a plain number) it would no longer be
            // a ball of the room, lost as surely as under a name the game does not know.
            if (EntityType::is(e->type, EntityType::snowball) &&
                !EntityType::is(*saved, EntityType::snowball))
                return what + ", a ball, is saved as " + EntityType::toString(*saved) +
                       ", no ball: it would vanish from the room";
        }
    }
    // The snowmen: always a list of records, one per snowman built in the room, each under its
    // position among the room's snowman records (a number, read as a whole one, the first when
    // missing) and on the tile of the large ball it was built on, which only ever stands on the
    // room's floor. A position the room does not have is a record written for another level text:
    // that snowman is skipped (as the load does), not the room.
    const Json* snowmen = held(record, "snowmen");
    if (snowmen && !snowmen->is_array()) return "its snowmen are " + V::kindOf(*snowmen) + ", not a list";
    if (snowmen) {
        for (const Json& entry : *snowmen) {
            if (entry.is_null()) continue;
            if (!entry.is_object()) return "a snowman is " + V::kindOf(entry) + ", not a record";
            const auto index = snowmanPosition(entry);
            if (!index)
                return "a snowman's position is " + V::kindOf(*V::find(entry, "index")) + ", no number";
            if (*index < 0 || static_cast<size_t>(*index) >= level.snowmen.size()) continue;
            if (!roomTile(level, V::find(entry, "x"), V::find(entry, "y")))
                return "snowman " + std::to_string(*index) + " at " + placeText(entry) +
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
    const std::string number = std::to_string(level.levelID);
    const Json* levels = V::find(Progress::data, "levels");
    const Json* saved = levels ? V::find(*levels, number) : nullptr;
    if (!saved || saved->is_null()) return;
    // A damaged record is set aside whole, as a damaged file is: the room starts from its level text
    // and every other room keeps its own record. The record stays as it is until the room is saved.
    auto setAside = [&](const std::string& damage) {
        platform::log("Progress: the saved record of level " + number + " is damaged (" + damage +
                      "); the room starts from its level text");
    };
    // The game writes each room's record as a record of named fields.
    if (!saved->is_object()) return setAside("it is " + V::kindOf(*saved) + ", not a record");
    // Read from a copy: completing the level, filing its entities and putting them at rest may save
    // the level, which replaces the record in `data` under a pointer into it.
    const Json record = *saved;
    const Json* r = &record;
    if (auto damage = damageIn(level, record)) return setAside(*damage);

    level.hasEntered = true;
    const Json* completed = V::find(*r, "completed");
    level.set_completed(completed && Progress::toBool(*completed));
    const Json* reentered = V::find(*r, "hasReentered");
    level.hasReentered = reentered && Progress::toBool(*reentered);
    const Json* withoutReentering = V::find(*r, "hasCompletedWithoutReentering");
    level.hasCompletedWithoutReentering = withoutReentering && Progress::toBool(*withoutReentering);

    const Json* entries = held(*r, "entities");
    std::shared_ptr<Entity> player;
    bool playerOffTheGrid = false;
    // Saved view names the entity's sheet does not have (a record from another pack): counted, and
    // told in one line for the whole record however many there are.
    size_t unknownViews = 0;
    std::string firstUnknownView;
    const auto list = level.entities->array;
    for (const auto& e : list) {
        if (e->id == 0) continue;
        if (e->id == 1) player = e;
        const Json* d = entries ? held(*entries, std::to_string(e->id)) : nullptr;
        if (!d) continue;
        const auto tile = worldTile(level, V::find(*d, "x"), V::find(*d, "y"));
        if (!tile) {
            // Only the player gets here (the others were checked above). No floor can be under a place
            // outside the room and its world: it stands at the reset place, as below for a player whose
            // floor has gone, without the grid growing out to the place first.
            platform::log("Progress: the saved player of level " + number + " at " + placeText(*d) +
                          " stands on no tile; it starts at the reset place");
            playerOffTheGrid = true;
            continue;
        }
        level.entities->remove(e);
        // A type: checked with the rest of the record above.
        e->set_type(*savedType(V::find(*d, "type")));
        e->set_x(tile->first);
        e->set_y(tile->second);
        const Json* views = V::find(*d, "views");
        if (!views || !views->is_array()) {
            e->view->set_type(e->type);
        } else {
            auto sheet = e->createAsset();
            for (const Json& name : *views) {
                // A name the sheet no longer has keeps the current view.
                if (!name.is_string() || !sheet || !sheet->animations.count(name.get<std::string>())) {
                    if (unknownViews++ == 0) firstUnknownView = name.dump().substr(0, 60);
                    continue;
                }
                e->views.push_back(e->view);
                e->set_view(std::make_shared<SpritesheetView>(sheet, EntityType::path));
                e->view->still(name.get<std::string>());
            }
        }
        level.entities->add(e);
    }
    if (unknownViews > 0)
        platform::log("Progress: level " + number + " has " + std::to_string(unknownViews) +
                      " saved views with no animation of that name (the first " + firstUnknownView +
                      "); kept those views as they were");

    if (const Json* snowmen = held(*r, "snowmen")) {
        for (const Json& entry : *snowmen) {
            if (entry.is_null()) continue;
            const auto index = snowmanPosition(entry);
            // A record written for a different level text may name a snowman the level lacks.
            if (*index < 0 || static_cast<size_t>(*index) >= level.snowmen.size() ||
                !level.snowmen[static_cast<size_t>(*index)])
                continue;
            auto& s = *level.snowmen[static_cast<size_t>(*index)];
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

    // The reset place: the player's own tile, saved when the player comes into the room, steps out
    // through an entrance or the exit (the tile inside it), falls asleep on a bench (the bench's tile,
    // which may stand beside the room rather than in it), comes back from the dream, or stops on the
    // ground in front of one of the room's balls (one tile beyond the room's edge). Every one is a tile
    // the player stood on, which the world's grid has a cell for: that grid bounds the reset place,
    // never the room's rectangle. Off the grid (damage, or where a player walked off the garden's floor
    // into nothing, which the next start no longer has) it is left out with a word: the room keeps the
    // place the garden gave it, as for a record without one (null: converted from an older version, or
    // saved before the player was ever in the room), and everything else its record holds.
    const Json* resetX = held(*r, "resetX");
    const Json* resetY = held(*r, "resetY");
    if (resetX && resetY) {
        if (const auto tile = worldTile(level, resetX, resetY)) {
            level.resetX = tile->first;
            level.resetY = tile->second;
            if (level.history->resetState) {
                auto found = level.history->resetState->entities.find(1);
                if (found != level.history->resetState->entities.end()) {
                    found->second->x = *level.resetX;
                    found->second->y = *level.resetY;
                }
            }
        } else {
            platform::log("Progress: the saved reset place of level " + number + " at " +
                          placeText(Json{{"x", *resetX}, {"y", *resetY}}) +
                          " lies off the world's grid; the room keeps the reset place the garden gave it");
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
