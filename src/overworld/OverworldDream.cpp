// The garden coming back after the dream: it takes over where the player fell asleep, lets the
// dream's drone sink to its waking volume and, at night, stands every entrance of its ground open.
#include <memory>
#include <string>

#include "audio/Audio.h"
#include "audio/AudioInstances.h"
#include "base/MainFlags.h"
#include "entities/Entity.h"
#include "entities/History.h"
#include "level/Level.h"
#include "model/DirectionTools.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "storage/Progress.h"

namespace {

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

void Overworld::takePlaceOf(const Entity& other) {
    if (player->parent) player->parent->remove(player);
    player->set_x(other.x);
    player->set_y(other.y);
    const std::string animation = other.get_animation();
    // A seat faces left or right; a pose whose name gives neither sleeps facing left, as a seat
    // sat on from both sides does, rather than asking for a pose that is not there.
    if (startsWith(animation, "sit") || startsWith(animation, "snooz"))
        player->idle(DirectionTools::fromAnimation(animation) == Direction::Right ? "snoozing_right"
                                                                                  : "snoozing_left");
    Level& level = getLevelByBounds(player->x, player->y);
    activeLevel = &level;
    level.entities->add(player);
    if (&level == fakeLevel.get()) {
        activeLevel = nullptr;
    } else {
        level.history->clear();
        level.checkIfReentering();
        level.saveReset();
    }
    updateCameraTarget(true);
}

void Overworld::checkDreamChanges() {
    state = PlayerState::Still;

    // Asleep on a dream bench: the garden wakes the player on the dream player's tile, still
    // asleep when the dream player was seated or asleep.
    auto dreamer = GardenSurroundings::otherWorlds().takeDreamPosition();
    if (dreamer && player) takePlaceOf(*dreamer);

    Audio::music.get("drone_dreamworld").fadeTo(Audio::config.dreamworldDroneWakingVolume);

    if (!Progress::canDream()) return;

    // At night every closed entrance of the ground stands open; each keeps its orientation.
    const auto all = fakeLevel->entities->array;
    for (const auto& e : all) {
        if (!(e->type & EntityType::entrance_closed)) continue;
        e->set_type(e->type == EntityType::entrance_vertical_closed ? EntityType::entrance_vertical_open
                                                                    : EntityType::entrance_horizontal_open);
        e->still("open");
    }

    if (Progress::shouldDisplayHUD() && MainFlags::touchscreen && activeLevel)
        GardenSurroundings::hud().showUndo(!activeLevel->isCurrentlyCompleted(), std::nullopt);
}
