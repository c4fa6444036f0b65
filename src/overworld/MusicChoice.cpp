// Background, drone and overlay music of the garden.
#include "overworld/MusicChoice.h"

#include "audio/Audio.h"
#include "audio/AudioInstance.h"

#include "audio/IdPattern.h"
#include <cmath>

namespace {

// Picks the garden's background track from the state of the world and fades the drone and overlay
// tracks in and out around it. The background update stores its choice in `music`, and the drone
// and overlay decisions read that value, so the background has to be updated before the overlays.
// Tracks are switched by fading out what matches an id or pattern and then starting the new one.
// Looping tracks are started with the game's uptime as their position, so tracks begun at
// different moments follow one clock.
const audio::IdPattern& backgroundPattern() {
    static const audio::IdPattern pattern("background_");
    return pattern;
}

const audio::IdPattern& overlayPattern() {
    static const audio::IdPattern pattern("overlay_");
    return pattern;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}
bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

const char* const drone = "drone_dreamworld";

} // namespace

// The first match wins, so the order is the priority: the ending beats the title, and a pose beats
// the level the player is in. An animation containing both "snooz" and "sit" gives the snoozing
// track.
std::string MusicChoice::getBackgroundMusicIdFromState() {
    if (world.ending()) return "background_ending";
    if (world.titleScreen()) return "background_title";
    if (world.menuOpen()) return "background_title";
    const std::string animation = world.playerAnimation();
    if (contains(animation, "snooz")) return "background_snoozing";
    if (contains(animation, "sit")) return "background_sitting";
    if (startsWith(animation, "lean")) return "background_leaning";
    if (startsWith(animation, "inspect")) return "background_statue";
    if (startsWith(world.lastMovementAnimation(), "view_telescope_")) return "background_viewing_telescope";
    // The timer keeps the hug's track chosen after the player has left the hugging state, for as
    // long as it is active.
    if (world.playerHugging() || world.huggingMusicTimerSet()) return world.hugMusic();
    if (world.canDream()) {
        if (world.hasActiveLevel() && world.activeLevelCurrentlyCompleted())
            return "background_completed_level_night";
        if (world.hasActiveLevel()) return "background_in_level_night";
        return "background_out_of_level_night";
    }
    if (world.hasActiveLevel() && world.activeLevelCompleted()) return "background_completed_level";
    if (world.hasActiveLevel()) return "background_in_level";
    return "background_out_of_level";
}

void MusicChoice::updateBackgroundMusic() {
    // Walking through the gap of an open entrance keeps the music; it changes on the step after.
    if (!(world.playerMoving() && world.playerOnOpenEntrance())) music = getBackgroundMusicIdFromState();

    auto& library = Audio::music;
    // No track has been chosen yet, which happens when the first update falls on a step through an
    // open entrance.
    if (!music) {
        library.get(backgroundPattern()).fadeOut();
    } else if (!library.isPlaying(*music)) {
        // Fading comes before play, since the new track can match the same pattern and would be
        // faded out with the old ones.
        library.get(backgroundPattern()).fadeOut();
        if (*music == "background_ending") {
            // Played once, from the point the ending has reached; not restarted once outlasted.
            const double position = world.uptime() - world.endingStartTime();
            // With the ending stamped at 100000 and an uptime of 130000 the track joins at 30000.
            // If it is no longer than that, nothing starts and the ending goes on without
            // background music.
            if (library.lengthOf("background_ending") > position) {
                if (auto instance = library.play("background_ending", position, 1, false)) instance->fadeIn();
            }
        } else if (auto instance = library.play(*music, world.uptime(), 1, true)) {
            instance->fadeIn();
        }
    }

    if (!world.canDream()) {
        library.get(drone).fadeOut();
        return;
    }
    // An empty `music` equals none of these ids, so the drone is then not wanted. In the garden it
    // accompanies only the three night tracks: sitting or snoozing fades it out.
    const bool wanted =
        world.dream() ? music == "background_dreamworld"
                      : (music == "background_in_level_night" || music == "background_out_of_level_night" ||
                         music == "background_completed_level_night");
    if (!wanted) {
        library.get(drone).fadeOut();
        return;
    }
    // The fraction is dropped: 2 snowmen and a setting of 1.5 give 3.5, so 3 layers, indices 0 to
    // 2, are heard. A count above the number of layers simply turns them all on.
    auto layerCount = [&] {
        return static_cast<long long>(
            std::trunc(world.countDreamSnowmen() + Audio::config.alwaysPlayingDreamworldLayers));
    };
    if (!library.isPlaying(drone)) {
        // Started at volume 0, so the layers below can be set at once without an audible jump;
        // once the drone is running they are faded instead.
        auto instance = library.play(drone, world.uptime(), 0, true);
        if (!instance) return;
        instance->fadeTo(world.dream() ? 1 : Audio::config.dreamworldDroneWakingVolume);
        const long long n = layerCount();
        auto groups = library.get(drone).get_layers();
        for (std::size_t i = 0; i < groups.size(); ++i)
            groups[i].set_volume(static_cast<long long>(i) < n ? 1 : 0);
    } else {
        const long long n = layerCount();
        auto groups = library.get(drone).get_layers();
        for (std::size_t i = 0; i < groups.size(); ++i)
            groups[i].fadeTo(static_cast<long long>(i) < n ? 1 : 0,
                             Audio::config.dreamworldDroneLayerFadeLength);
    }
}

void MusicChoice::updateOverlayMusic() {
    auto& library = Audio::music;
    if (!(music == "background_completed_level" || music == "background_in_level" ||
          music == "background_in_level_night")) {
        library.get(overlayPattern()).fadeOut();
        return;
    }
    // No branch below starts this track, so it is faded out whenever the overlays are updated this
    // far.
    library.get("overlay_stacked_dreamworld").fadeOut();

    if (world.hasActiveLevel() && world.activeLevelSnowballsStacked()) {
        if (!library.isPlaying("overlay_stacked")) {
            if (auto instance = library.play("overlay_stacked", world.uptime(), 1, true)) instance->fadeIn();
        }
    } else {
        library.get("overlay_stacked").fadeOut();
    }

    double target = 0;
    if (auto butterfly = getActiveButterfly()) {
        // The distance is measured from a point half a tile from the player's coordinates on both
        // axes.
        const double distance =
            getButterflyDistance(*butterfly, world.playerX() + 0.5, world.playerY() - 0.5);
        const bool perched = startsWith(butterfly->animation, "perch_on_hedge_");
        const double reach = perched ? 3 : 5;
        // Full within 1 tile, then falling evenly to 0 at the reach. A flying butterfly at
        // distance 3 gives 1 - 2 / 4 = 0.5; a perched one at distance 2 gives 1 - 1 / 2 = 0.5,
        // halved to 0.25.
        if (distance <= 1)
            target = 1;
        else if (distance >= reach)
            target = 0;
        else
            target = 1 - (distance - 1) / (reach - 1);
        if (perched) target *= 0.5;
    }

    std::shared_ptr<audio::AudioInstance> overlay;
    for (const auto& instance : library.get("overlay_butterfly")) {
        // An instance already fading out is passed over, as easing its volume here would work
        // against the fade.
        if (!instance->finished && !instance->fadingOut) {
            overlay = instance;
            break;
        }
    }
    if (target > 0.0001 && !overlay) overlay = library.play("overlay_butterfly", world.uptime(), 0, true);
    if (!overlay) return;
    // Eased by hand every frame: up by 5 % and down by 1 % of the remaining gap.
    const double delta = target - overlay->get_volume();
    // From 0 towards 1 the volume goes 0.05, 0.0975 and so on; from 1 towards 0 it goes 0.99,
    // 0.9801.
    overlay->set_volume(overlay->get_volume() + (delta > 0 ? 0.05 : 0.01) * delta);
    // The easing never quite reaches 0, so the track is stopped below the threshold. The test for
    // falling matters: a new overlay with target 0.001 is at 0.00005 after its first step and
    // would otherwise be stopped at once.
    if (delta < 0 && overlay->get_volume() < 0.0001) overlay->stop();
}

std::optional<MusicButterfly> MusicChoice::getActiveButterfly() {
    return world.activeButterfly();
}

// Measures to the butterfly's body, not to its tile. A butterfly at 4, 2 with body offset 0.5,
// -0.5 and the point 1.5, 5.5 are 3 and 4 apart, so the distance is 5, just out of reach.
double MusicChoice::getButterflyDistance(const MusicButterfly& butterfly, double x, double y) {
    const double dx = x - (butterfly.x + butterfly.bodyX);
    const double dy = y - (butterfly.y + butterfly.bodyY);
    return std::sqrt(dx * dx + dy * dy);
}
