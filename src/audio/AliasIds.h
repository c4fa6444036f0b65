// Every alias id the game asks the audio definition for, in one place: what start-up loads ahead of
// use and what is only ever played. The default pack's definition must define each of them; a check
// against a loaded definition is missingFrom.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

class AudioLibrary;

struct AliasIds {
    // Music loaded at start-up before loading is reported done, in this order.
    static constexpr std::array<std::string_view, 20> musicCachedNow = {
        "background_in_level",
        "background_out_of_level",
        "background_statue",
        "background_completed_level",
        "background_hugging",
        "background_leaning",
        "background_sitting",
        "background_snoozing",
        "background_title",
        "background_viewing_telescope",
        "overlay_butterfly",
        "overlay_stacked",
        "background_dreamworld",
        "background_hugging_dreamworld",
        "background_ending_dreamworld",
        "background_in_level_night",
        "background_out_of_level_night",
        "background_completed_level_night",
        "drone_dreamworld",
        "overlay_stacked_dreamworld",
    };
    // Music played but not loaded ahead.
    static constexpr std::array<std::string_view, 1> musicPlayedOnly = {"background_ending"};

    // Sound effects loaded at start-up before loading is reported done, in this order.
    static constexpr std::array<std::string_view, 19> soundsCachedNow = {
        "push_small_ball_onto_grass",
        "push_medium_ball_onto_grass",
        "push_large_ball_onto_grass",
        "push_small_ball_onto_snow",
        "push_medium_ball_onto_snow",
        "push_large_ball_onto_snow",
        "small_ball_onto_medium_ball",
        "small_ball_onto_large_ball",
        "small_ball_onto_medium_ball_on_large_ball",
        "medium_ball_onto_large_ball",
        "small_ball_on_medium_ball_to_grass",
        "small_ball_on_large_ball_to_grass",
        "medium_ball_on_large_ball_to_grass",
        "small_ball_on_medium_ball_to_snow",
        "small_ball_on_large_ball_to_snow",
        "medium_ball_on_large_ball_to_snow",
        "walk_onto_grass",
        "walk_onto_snow",
        "shrug",
    };
    // Sound effects queued for the loader thread at start-up, in this order.
    static constexpr std::array<std::string_view, 49> soundsCachedLater = {
        "reset",
        "undo",
        "scratch",
        "dizedur_complete",
        "thought_bubble_open",
        "thought_bubble_close",
        "ui_up",
        "ui_down",
        "ui_select",
        "ui_back",
        "volume_test",
        "sit_down",
        "stand_up",
        "wake_up",
        "hug",
        "unhug",
        "wave",
        "push_fir",
        "push_plant",
        "push_bird_bath",
        "rattle_gate",
        "kick_bird_table",
        "prise_hedge_gap",
        "kick_garden_table",
        "kick_bench",
        "gate_open",
        "gate_close",
        "butterfly_land_on_player",
        "wake_up_in_dream",
        "enter_dreamworld",
        "leave_dreamworld",
        "push_small_ball_and_shrink_dream",
        "push_medium_ball_and_shrink_dream",
        "push_large_ball_and_shrink_dream",
        "push_small_ball_onto_snow_dream",
        "push_medium_ball_onto_snow_dream",
        "push_large_ball_onto_snow_dream",
        "small_ball_onto_medium_ball_dream",
        "small_ball_onto_large_ball_dream",
        "small_ball_onto_medium_ball_on_large_ball_dream",
        "medium_ball_onto_large_ball_dream",
        "small_ball_on_medium_ball_to_floor_dream",
        "small_ball_on_large_ball_to_floor_dream",
        "medium_ball_on_large_ball_to_floor_dream",
        "dizedur_complete_dream",
        "walk_onto_blobs_dream",
        "walk_onto_snow_dream",
        "walk_onto_sludge_dream",
        "walk_normal_dream",
    };
    // Sound effects played but not loaded ahead.
    static constexpr std::array<std::string_view, 1> soundsPlayedOnly = {"kick_watering_can"};

    // Every id of the music library, and of the sounds library.
    static std::vector<std::string> music();
    static std::vector<std::string> sounds();

    // Ids the game asks for that the libraries do not define, as "music: id" / "sounds: id".
    static std::vector<std::string> missingFrom(const AudioLibrary& music, const AudioLibrary& sounds);
};

} // namespace audio
