// The garden's own life: butterflies placed in finished rooms and startled by the player, the
// snowmen that borrow each other's looks now and then, the achievements the garden grants, and the
// player's small gestures (a shrug, a scratch or wave when poked, a stumble against a ball).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "entities/Dizedur.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "model/Cell.h"
#include "model/DirectionTools.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "model/Random.h"
#include "overworld/Overworld.h"
#include "render/AnimatorQueue.h"
#include "render/Frames.h"
#include "render/SpritesheetView.h"
#include "storage/Achievements.h"
#include "storage/Progress.h"

namespace {

// A butterfly's colour is fixed by its room, so a room's butterflies always match.
const std::vector<uint32_t> BUTTERFLY_COLOURS = {0xF9EB45, 0x6075D6, 0xDA8131, 0xD66160, 0x766AA6, 0xD25F5E};

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

// At the telescope, leaning on a hedge, seated or asleep: a gesture gets the player up instead.
bool inPose(const std::string& animation) {
    return startsWith(animation, "view") || startsWith(animation, "lean") || startsWith(animation, "sit") ||
           startsWith(animation, "snooz");
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Butterflies

std::shared_ptr<Entity> Overworld::addButterfly(Level& level, int32_t x, int32_t y) {
    auto butterfly = std::make_shared<Entity>(EntityType::butterfly, update.get(), x, y);
    level.entities->add(butterfly);
    const uint32_t colour = *Random::choice(BUTTERFLY_COLOURS, level.levelID);
    if (butterfly->view) butterfly->view->color(colour);
    butterfly->doIdle();
    return butterfly;
}

void Overworld::spawnButterflyIn(Level& level) {
    if (Progress::canDream()) return;
    struct Tile {
        int32_t x;
        int32_t y;
    };
    std::vector<Tile> candidates;
    for (int32_t x = level.offsetX; x < level.offsetX + level.tilesWide; ++x)
        for (int32_t y = level.offsetY; y < level.offsetY + level.tilesHigh; ++y)
            if (Cell* cell = level.entities->cell(x, y); cell && cell->inside) candidates.push_back({x, y});
    auto butterfly = addButterfly(level, level.offsetX, level.offsetY);
    const std::vector<Direction> directions = {Direction::Left, Direction::Right, Direction::Up,
                                               Direction::Down};
    for (const Tile& tile : Random::reorder(candidates)) {
        if (!entities->at(tile.x, tile.y, EntityType::hedge)) continue;
        for (Direction d : Random::reorder(directions)) {
            // The butterfly perches as if it had flown onto the hedge that way, from the tile behind.
            const int32_t bx = tile.x - DirectionTools::toX(d);
            const int32_t by = tile.y - DirectionTools::toY(d);
            if (!butterfly->butterflyCouldMoveTo(bx, by) || entities->at(bx, by, EntityType::hedge)) continue;
            level.entities->remove(butterfly);
            butterfly->set_x(tile.x);
            butterfly->set_y(tile.y);
            level.entities->add(butterfly);
            butterfly->butterflyStayIfPlayerOutOfLevel(d);
            return;
        }
    }
}

void Overworld::disturbButterflies() {
    if (!player) return;
    const int32_t x = player->x, y = player->y;
    disturbButterflyAt(x - 1, y);
    disturbButterflyAt(x + 1, y);
    disturbButterflyAt(x, y - 1);
    disturbButterflyAt(x, y + 1);
    disturbButterflyAt(x, y);
}

void Overworld::disturbButterflyAt(int32_t x, int32_t y) {
    auto butterfly = entities->at(x, y, EntityType::butterfly);
    if (!butterfly) return;
    const std::string animation = butterfly->get_animation();
    if (startsWith(animation, "perch_on_hedge_"))
        butterfly->butterflyAlightFromHedge();
    else if (animation == "perch_on_player")
        butterfly->butterflyAlightFromPlayer();
}

// ---------------------------------------------------------------------------------------------------
// Achievements

void Overworld::checkButterflyAchievement() {
    if (Progress::canDream() || dream) return;
    for (const auto& level : levels)
        if (level && !level->hasCompletedWithoutReentering) return;
    Achievements::achieveAchievement("butterflies");
}

void Overworld::checkDreamAchievement() {
    if (dream && get_allCompleted()) Achievements::achieveAchievement("dream");
}

void Overworld::checkHuggedAllSnowmenAchievement() {
    if (dream) return;
    const Progress::Record* hugged = Progress::getHugged();
    auto wasHugged = [hugged](const std::string& name) {
        if (!hugged) return false;
        for (const auto& entry : *hugged)
            if (entry.is_string() && entry.get<std::string>() == name) return true;
        return false;
    };
    for (const auto& level : levels) {
        if (!level) continue;
        for (const auto& snowman : level->snowmen)
            if (snowman && !wasHugged(snowman->name)) return;
    }
    Achievements::achieveAchievement("hugs");
}

void Overworld::checkLongHugAchievement() {
    Achievements::achieveAchievement("bff");
}

void Overworld::longHugEnded(bool lasted) {
    // The zoom's end also runs when something else stops the camera early (a forced framing, the
    // title): only a hug that is still going after the whole zoom counts.
    if (!lasted || state != PlayerState::Hugging || !player ||
        !startsWith(player->get_animation(), "hugging_"))
        return;
    checkLongHugAchievement();
}

// ---------------------------------------------------------------------------------------------------
// Snowmen that share a place in the dream

void Overworld::animateSnowmen() {
    for (const auto& level : levels) {
        if (!level) continue;
        for (const auto& s : level->snowmen) {
            if (!s || !s->assigned || !s->inDream) continue;
            auto head = level->entities->at(s->x, s->y, EntityType::dizedur_head);
            auto middle = level->entities->at(s->x, s->y, EntityType::dizedur_middle);
            if (!head || !middle) {
                // The snowman no longer stands: it leaves the dream for good; the rest wait a frame.
                s->removeFromDream();
                s->assigned = false;
                return;
            }
            const uint32_t seed =
                (static_cast<uint32_t>(s->x) * 6709u + static_cast<uint32_t>(s->y) * 23981u) *
                static_cast<uint32_t>(Frames::count);
            const int32_t index = Random::int_(60, 0, static_cast<int32_t>(seed));
            if (index > 1) continue;
            s->calculateSharedHeads();
            s->calculateSharedBodies();
            // A group smaller than the drawn index has no look to lend: the snowman keeps its own.
            const auto i = static_cast<size_t>(index);
            if (!s->sharedHeads || !s->sharedBodies || i >= s->sharedHeads->size() ||
                i >= s->sharedBodies->size())
                continue;
            head->idle("small_dizedur_" + (*s->sharedHeads)[i], 8)->still("small_dizedur_" + s->head);
            middle->idle("medium_dizedur_" + (*s->sharedBodies)[i], 8)->still("medium_dizedur_" + s->body);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Gestures

std::string Overworld::facingWord() const {
    if (!player) return "down";
    if (auto d = DirectionTools::fromAnimation(player->get_animation())) return DirectionTools::toString(*d);
    // A pose or gesture whose name gives no way (a held look, a shrug facing the screen): the way
    // the player last moved, else facing the screen.
    if (auto d = DirectionTools::fromAnimation(player->get_lastMovementAnimation()))
        return DirectionTools::toString(*d);
    if (previousDirection) return DirectionTools::toString(*previousDirection);
    return "down";
}

void Overworld::getUpFromPose() {
    const Direction facing = *DirectionTools::fromString(facingWord());
    inputQueue.push_back(DirectionTools::toKey(DirectionTools::opposite(facing)));
    checkInput();
}

bool Overworld::readyForGesture() {
    if (state != PlayerState::Still || !inputQueue.empty()) {
        inputQueue.clear();
        return false;
    }
    if (!player) return false;
    if (inPose(player->get_animation())) {
        getUpFromPose();
        return false;
    }
    return true;
}

void Overworld::doShrug() {
    if (!readyForGesture()) return;
    const std::string w = facingWord();
    Level* ground = fakeLevel.get();
    player->play("shrug_" + w)->call([ground, w] { ground->playerIdle(w); });
    playSound("shrug");
    disturbButterflies();
    inputQueue.clear();
}

void Overworld::pokePlayer() {
    // Only a player at rest: "stand_down_to_walk_down" also starts with "stand_", and a gesture
    // played over a step that has just begun would drop the step's end with its animation.
    if (!player || state != PlayerState::Still || !inputQueue.empty() ||
        !startsWith(player->get_animation(), "stand_"))
        return;
    const std::vector<std::string> gestures = {"scratch_head", "wave"};
    const std::string gesture = *Random::choice(gestures);
    const std::string sound = gesture == "scratch_head" ? "scratch" : "wave";
    const std::string w = facingWord();
    Level* ground = fakeLevel.get();
    player->play(gesture + "_" + w)->call([ground, w] { ground->playerIdle(w); });
    playSound(sound);
    disturbButterflies();
    if (&getLevelAt(player->x, player->y) == fakeLevel.get() && activeLevel) movePlayerTo(nullptr);
}

void Overworld::doStumble(const std::string& direction) {
    if (!readyForGesture()) return;
    const std::optional<Direction> d = DirectionTools::fromString(direction);
    // A word that names no way stumbles the way the player faces.
    const std::string word = d ? direction : facingWord();
    if (auto floor = entities->at(player->x, player->y, EntityType::floor))
        playSound(floor->type == EntityType::snow ? "walk_onto_snow" : "walk_onto_grass");
    Level* ground = fakeLevel.get();
    player->play("walk_cancel_" + word)->call([ground, word] { ground->playerIdle(word); });
    player->changed = false;
    if (d) setActiveLevelIfBlockedFromMovingIn(*d);
    inputQueue.clear();
}
