// The dream's music: its background ids by pose, and the stacked-balls overlay that sounds while a
// dream ball stands on another.
#include <memory>
#include <string>

#include "audio/Audio.h"
#include "audio/AudioInstance.h"
#include "audio/AudioInstances.h"
#include "dream/DreamMusicChoice.h"
#include "dream/DreamWorld.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "model/Cell.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/GardenMusicWorld.h"
#include "overworld/GardenSurroundings.h"
#include "platform/Actuator.h"

namespace {

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Milliseconds on the one clock every track starts from, the garden's too, so tracks stay on the beat.
double uptime() {
    return GardenSurroundings::game().uptime();
}

bool looseBall(int32_t type) {
    return (type & EntityType::snowball) && !(type & EntityType::obstacle);
}

} // namespace

std::string DreamMusicChoice::getBackgroundMusicIdFromState() {
    return dream.getBackgroundMusicIdFromState();
}

void DreamWorld::updateBackgroundMusic() {
    // The ending plays its own music.
    if (ending) return;
    if (!musicChoice && !Audio::music.aliases.empty()) {
        musicWorld = std::make_unique<GardenMusicWorld>(*this);
        musicChoice = std::make_unique<DreamMusicChoice>(*musicWorld, *this);
    }
    Overworld::updateBackgroundMusic();
}

std::string DreamWorld::getBackgroundMusicIdFromState() {
    const std::string animation = player ? player->get_animation() : "";
    if (startsWith(animation, "sit") || startsWith(animation, "snooz")) return "background_snoozing";
    if (state == PlayerState::Hugging || huggingMusicTimer) return hugMusic.value_or("");
    if (startsWith(animation, "inspect")) return "background_hugging_dreamworld";
    return "background_dreamworld";
}

void DreamWorld::updateOverlayMusic() {
    auto& library = Audio::music;
    if (library.aliases.empty()) return;
    // The garden's overlays never sound in the dream.
    library.get("overlay_stacked").fadeOut();
    library.get("overlay_butterfly").fadeOut();
    if (snowballsAreStacked()) {
        if (library.isPlaying("overlay_stacked_dreamworld")) return;
        // An alias set to volume 0 gives no instance, and then there is nothing to fade in.
        if (auto instance = library.play("overlay_stacked_dreamworld", uptime(), 1, true)) instance->fadeIn();
    } else {
        library.get("overlay_stacked_dreamworld").fadeOut();
    }
}

bool DreamWorld::snowballsAreStacked() {
    for (const auto& e : tempEntities) {
        if (!e || !looseBall(e->type)) continue;
        const auto here = fakeLevel->entities->allAt(e->x, e->y).physical;
        for (const auto& other : here)
            if (other != e && (other->type & EntityType::snowball)) return true;
    }
    return false;
}
