// Building a level, its snowman records, completion with its gates and flowers, re-entry, the stuck
// test and the end of a move.
#include "level/Level.h"

#include "entities/Entity.h"
#include "level/LevelData.h"
#include "level/LevelProgress.h"
#include "level/LevelScene.h"
#include "level/LevelWorld.h"
#include "model/EntityType.h"
#include "render/AnimatorQueue.h"
#include "storage/Progress.h"

// Builds a room's grid from its level text and judges the play in it, working in world tiles
// throughout. Balls are read from the room's own grid, while doors are read from the world's grid
// and picked out by the room's rectangle. A finished move passes through movingDone, which runs
// the stuck test, saves where that is allowed and then hands back to the world. Completion goes
// through set_completed, which changes doors and flowers only when the flag really changes. Many
// methods use the owning world without a check, so they need one.
Level::Level(int32_t levelID, int32_t rotation, Entities* worldGrid, SignalThing* update, int32_t offsetX,
             int32_t offsetY, LevelArranger* arranger)
    : arranger(arranger), levelID(levelID), offsetX(offsetX), offsetY(offsetY), update(update) {
    name = "LEVEL " + std::to_string(levelID + 1);
    entities = std::make_shared<Entities>(this, worldGrid);
    entities->room = this;
    // The loader reads the offsets, the arranger, the signal and the grid's parent, so all of them
    // must be set by now; it also replaces the default name with the text's first line.
    if (levelID >= 0) LevelData::loadLevel(levelID, rotation, *this);
    history = std::make_unique<History>(entities.get());
}

Level::Level(int32_t levelID, int32_t rotation, LevelWorld* world, int32_t offsetX, int32_t offsetY)
    : Level(levelID, rotation, world ? &world->worldGrid() : nullptr, world ? &world->frameSignal() : nullptr,
            offsetX, offsetY) {
    // LevelData only needs the world's grid; the world itself is known from here on.
    overworld = world;
}

PlayerState Level::get_state() const {
    return overworld->playerState();
}

PlayerState Level::set_state(PlayerState value) {
    overworld->setPlayerState(value);
    return value;
}

std::shared_ptr<Entity> Level::get_player() const {
    return overworld->playerEntity();
}

// Records are handed out in list order. The spare one made at the end is not added to the list, so
// getDizedurAt cannot find it again later.
std::shared_ptr<Dizedur> Level::getNextDizedur(int32_t x, int32_t y) {
    for (const auto& record : snowmen) {
        if (record->assigned) continue;
        record->assigned = true;
        record->x = x;
        record->y = y;
        return record;
    }
    return std::make_shared<Dizedur>("bald", "buttons", "", x, y);
}

// A lookup that misses claims a free record for the tile unless create is false; pass false to ask
// without changing anything.
std::shared_ptr<Dizedur> Level::getDizedurAt(int32_t x, int32_t y, bool create) {
    for (const auto& record : snowmen)
        if (record->assigned && record->x == x && record->y == y) return record;
    return create ? getNextDizedur(x, y) : nullptr;
}

bool Level::get_unlocked() const {
    const Entities* world = entities->parent;
    if (!world) return false;
    for (int32_t x = offsetX; x < offsetX + tilesWide; ++x)
        for (int32_t y = offsetY; y < offsetY + tilesHigh; ++y)
            if (world->at(x, y, EntityType::entrance_open)) return true;
    return false;
}

// A ball that also has an obstacle bit does not count as loose. A grid without balls is complete
// at once.
bool Level::isCurrentlyCompleted() const {
    for (const auto& e : entities->array)
        if ((e->type & EntityType::snowball) && !(e->type & EntityType::obstacle)) return false;
    return true;
}

bool Level::snowballsAreStacked() const {
    for (int32_t x = offsetX; x < offsetX + tilesWide; ++x) {
        for (int32_t y = offsetY; y < offsetY + tilesHigh; ++y) {
            const Cell* cell = entities->cell(x, y);
            if (!cell) continue;
            int loose = 0;
            for (const auto& e : cell->physical)
                if ((e->type & EntityType::snowball) && !(e->type & EntityType::obstacle)) ++loose;
            if (loose > 1) return true;
        }
    }
    return false;
}

bool Level::checkCompleted() {
    if (_completed) return true;
    return set_completed(isCurrentlyCompleted());
}

// The early return keeps doors and flowers from replaying when the value is unchanged, and the
// result is the flag itself, not whether it changed.
bool Level::set_completed(bool value) {
    if (value == _completed) return _completed;
    _completed = value;
    if (overworld) {
        // A copy: opening a door changes types, never the list, but the world's search may.
        const auto all = overworld->worldGrid().array;
        for (const auto& e : all) {
            if (!contains(e->x, e->y)) continue;
            if (value) {
                if (e->type & EntityType::entrance_closed) {
                    // What opens is the list the world answers for this entrance, so a door that
                    // spans several tiles or rooms can open as one. Closing below asks for no such
                    // list and handles just the entrances inside the rectangle, without animation.
                    const auto doors = overworld->closedDoorsNear(e);
                    for (const auto& door : doors) {
                        door->set_type(door->type == EntityType::entrance_horizontal_closed
                                           ? EntityType::entrance_horizontal_open
                                           : EntityType::entrance_vertical_open);
                        if (loaded)
                            door->idle("opening")->still("open");
                        else
                            door->still("open");
                    }
                } else if (e->type & EntityType::flowers) {
                    if (loaded)
                        e->idle("show")->still("shown");
                    else
                        e->still("shown");
                }
            } else if (e->type & EntityType::entrance_open) {
                e->set_type(e->type == EntityType::entrance_horizontal_open
                                ? EntityType::entrance_horizontal_closed
                                : EntityType::entrance_vertical_closed);
                e->still("closed");
            } else if (e->type & EntityType::flowers) {
                e->still("hidden");
            }
        }
    }
    // Must follow the new flag: it hides every bed of an incomplete room and presses down those
    // under the player or a ball.
    updateFlowers();
    if (_completed && !Progress::hasDisplayedCompetence() && Progress::hasBeenPromptedToUndo() &&
        Progress::hasBeenPromptedToReset()) {
        // Recorded before the HUD question below, so that the answer can take it into account.
        Progress::didUndoAndReset();
        if (!Progress::shouldDisplayHUD() && overworld) overworld->hideHUD(0.5);
    }
    return _completed;
}

// The next animation is chosen from the current one, so a bed already in its proper state is left
// alone and repeated calls do not restart it. For example, a "shown" bed that gets covered plays
// "crush_delay", "crush" and then rests on "crushed"; without delay it starts at "crush".
void Level::updateFlowers(bool instant, bool delay) {
    const std::shared_ptr<Entity> player = overworld ? overworld->playerEntity() : nullptr;
    for (const auto& e : entities->array) {
        if (!(e->type & EntityType::flowers)) continue;
        if (!_completed) {
            e->still("hidden");
            continue;
        }
        const bool covered = (player && player->x == e->x && player->y == e->y) ||
                             entities->at(e->x, e->y, EntityType::snowball) != nullptr;
        const std::string now = e->get_animation();
        if (!covered) {
            if (instant) {
                e->still("shown");
            } else if (now == "crushed" || now == "crush") {
                auto q = delay ? e->idle("uncrush_delay")->idle("uncrush") : e->idle("uncrush");
                q->still("shown");
            } else if (now == "hidden") {
                e->idle("show")->still("shown");
            }
        } else {
            if (instant) {
                e->still("crushed");
            } else if (now == "shown" || now == "show") {
                auto q = delay ? e->idle("crush_delay")->idle("crush") : e->idle("crush");
                q->still("crushed");
            } else if (now == "hidden") {
                e->idle("show")->idle("crush")->still("crushed");
            }
        }
    }
}

// The first call only marks the room as entered. Later calls compare the player's tile with the
// stored reset tile, and nothing here ever clears hasReentered.
void Level::checkIfReentering() {
    if (hasEntered) {
        auto player = get_player();
        const bool sameTile = resetX && resetY && *resetX == player->x && *resetY == player->y;
        if (!sameTile) {
            const std::string animation = player->get_animation();
            // rfind from position 0 is a prefix test. A player in any animation other than
            // standing or walking counts as re-entering without a route search.
            if (animation.rfind("stand", 0) != 0 && animation.rfind("walk", 0) != 0) {
                hasReentered = true;
            } else {
                // The way back to the last entry tile must not lead through this level's own open doors.
                std::vector<std::pair<int32_t, int32_t>> blocked;
                for (const auto& e : overworld->worldGrid().array)
                    if (contains(e->x, e->y) && (e->type & EntityType::entrance_open))
                        blocked.emplace_back(e->x, e->y);
                if (!overworld->canReach(resetX.value_or(0), resetY.value_or(0), blocked))
                    hasReentered = true;
            }
        }
    }
    hasEntered = true;
}

// Looks for a few sure signs of a dead end, so false does not prove that the room can be solved.
// With more than three balls it gives no verdict.
bool Level::isStuck() const {
    std::vector<std::shared_ptr<Entity>> balls;
    for (const auto& e : entities->array)
        if (e->type & EntityType::snowball) balls.push_back(e);
    if (balls.size() > 3) return false;
    const Entities* world = overworld ? &overworld->worldGrid() : entities->parent;
    bool left = false, right = false, top = false, bottom = false;
    int large = 0, medium = 0;
    for (const auto& ball : balls) {
        const int32_t x = ball->x, y = ball->y;
        // The inner edge is one tile inside the rectangle: with offsetX 10 and tilesWide 7 these
        // are columns 11 and 15. The flags gather over all balls, so two different balls can set
        // opposite edges.
        const bool l = x == offsetX + 1, r = x == offsetX + tilesWide - 2;
        const bool t = y == offsetY + 1, b = y == offsetY + tilesHigh - 2;
        left |= l;
        right |= r;
        top |= t;
        bottom |= b;
        // Balls on opposite inner edges can never meet.
        if ((left && right) || (top && bottom)) return true;
        if ((l || r || t || b) && ball->type == EntityType::medium && entities->at(x, y, EntityType::small))
            return true;
        if ((ball->type == EntityType::small || ball->type == EntityType::medium) && world) {
            const bool side =
                world->at(x - 1, y, EntityType::obstacle) || world->at(x + 1, y, EntityType::obstacle);
            const bool end =
                world->at(x, y - 1, EntityType::obstacle) || world->at(x, y + 1, EntityType::obstacle);
            // An obstacle beside the ball and another above or below it make a corner. A small
            // ball there is stuck even on a stack; a medium one is accepted only with a large ball
            // on its tile.
            if (side && end) {
                if (ball->type == EntityType::small) return true;
                if (!entities->at(x, y, EntityType::large)) return true;
            }
        }
        if (ball->type == EntityType::medium) ++medium;
        if (ball->type == EntityType::large) ++large;
    }
    const double n = static_cast<double>(balls.size());
    // Each snowman needs one ball of each size, and a ball never shrinks. With three balls, two
    // large give 2 > 1 and are stuck, as are one large and two medium with 3 > 2; one of each
    // gives 1 > 1 and 2 > 2, both false. No balls gives false too.
    return large > n / 3 || large + medium > 2 * n / 3;
}

// A dream world never prompts. The undo hint comes only in a real level where some ball has
// changed, and a room that is not stuck switches both highlights off.
void Level::checkStuck() {
    if (!overworld->isDream() && isStuck()) {
        promptToReset();
        if (levelID >= 0) {
            for (const auto& e : entities->array) {
                if ((e->type & EntityType::snowball) && e->changed) {
                    promptToUndo();
                    break;
                }
            }
        }
        return;
    }
    LevelScene::controls().highlightUndo(false);
    LevelScene::controls().highlightReset(false);
}

// The stuck test comes first, so it sees the balls' changed flags as the move left them. Without
// clearHistory, nothing is saved on the world's own ground or while the player stands in an open
// entrance.
void Level::movingDone(bool clearHistory) {
    checkStuck();
    auto player = get_player();
    if (clearHistory) {
        save();
        history->clear();
    } else if (levelID >= 0 && !overworld->worldGrid().at(player->x, player->y, EntityType::entrance_open)) {
        save();
    }
    overworld->moveEnded(player->x, player->y);
    overworld->checkInput();
    overworld->updateHUD();
}

// Unlike get_player, this may be called without an owning world and then answers null.
std::shared_ptr<Entity> Level::worldPlayer() {
    return overworld ? overworld->playerEntity() : nullptr;
}

bool Level::holdsWorldPlayer() {
    return overworld && overworld->playersRoom() == this;
}

// Hands out the world's outsideRoomsGrid, not the grid that the door searches above go through.
Entities* Level::worldGrid() {
    return overworld ? overworld->outsideRoomsGrid() : nullptr;
}

void Level::saveSnowmanRecords() {
    LevelProgress::saveSnowmen(*this);
}
