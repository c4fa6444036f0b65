// The garden's music: which background id each state chooses, the cross-fades, the ending track, the
// dream drone's layers and the overlays, played through the real libraries on the test clock.
#include "audio/AudioTestSupport.h"

#include "audio/AudioInstance.h"
#include "audio/AudioInstanceLayer.h"
#include "overworld/MusicChoice.h"
#include "platform/sound/SoundChannel.h"

namespace {

// The defaults describe a player standing still by day, outside any level, with no title, menu,
// hug or ending, which gives background_out_of_level. A test writes the plain fields and the
// choice under test reads them back through the overrides, so a change takes effect at the next
// frame.
struct FakeWorld : MusicWorld {
    bool isEnding = false;
    double endingStart = 0;
    bool title = false;
    bool menu = false;
    std::string animation = "stand_down";
    std::string lastMovement;
    double x = 4, y = 4;
    bool moving = false;
    bool hugging = false;
    bool hugTimer = false;
    std::string hug = "background_hugging";
    bool night = false;
    bool inLevel = false;
    bool currentlyCompleted = false;
    bool completed = false;
    bool stacked = false;
    bool onEntrance = false;
    bool isDream = false;
    int dreamSnowmen = 0;
    std::optional<MusicButterfly> butterfly;
    // Milliseconds. 10000 is no multiple of the 4000 ms track, so a start position taken from this
    // clock (2000) can be told from a start at the beginning (0).
    double now = 10000;

    bool ending() const override { return isEnding; }
    double endingStartTime() const override { return endingStart; }
    bool titleScreen() const override { return title; }
    bool menuOpen() const override { return menu; }
    std::string playerAnimation() const override { return animation; }
    std::string lastMovementAnimation() const override { return lastMovement; }
    double playerX() const override { return x; }
    double playerY() const override { return y; }
    bool playerMoving() const override { return moving; }
    bool playerHugging() const override { return hugging; }
    bool huggingMusicTimerSet() const override { return hugTimer; }
    std::string hugMusic() const override { return hug; }
    bool canDream() const override { return night; }
    bool hasActiveLevel() const override { return inLevel; }
    bool activeLevelCurrentlyCompleted() const override { return currentlyCompleted; }
    bool activeLevelCompleted() const override { return completed; }
    bool activeLevelSnowballsStacked() const override { return stacked; }
    bool playerOnOpenEntrance() const override { return onEntrance; }
    bool dream() const override { return isDream; }
    int countDreamSnowmen() const override { return dreamSnowmen; }
    // A butterfly set by a test stays hidden while inLevel is false, so a test that wants its
    // overlay has to set both.
    std::optional<MusicButterfly> activeButterfly() const override {
        return inLevel ? butterfly : std::nullopt;
    }
    double uptime() const override { return now; }
};

// The dream world's own choice, as far as the drone needs it.
class DreamMusic : public MusicChoice {
  public:
    using MusicChoice::MusicChoice;
    // The id is fixed whatever the world says, so what the drone does under this choice depends on
    // the night flag and the snowman count, not on the background.
    std::string getBackgroundMusicIdFromState() override { return "background_dreamworld"; }
};

// Each background or overlay id a test may reach needs an entry here, because SetUp builds the
// sound list from this array. The drone has layers and is added separately.
const char* const musicIds[] = {
    "background_ending",
    "background_title",
    "background_snoozing",
    "background_sitting",
    "background_leaning",
    "background_statue",
    "background_viewing_telescope",
    "background_completed_level_night",
    "background_in_level_night",
    "background_out_of_level_night",
    "background_completed_level",
    "background_in_level",
    "background_out_of_level",
    "background_hugging",
    "background_dreamworld",
    "overlay_stacked",
    "overlay_stacked_dreamworld",
    "overlay_butterfly",
};

} // namespace

class MusicChoiceTest : public AudioTest {
  protected:
    // The tones are written before the list that names them is defined. All ids but the ending
    // share one 4000 ms track, so start positions can be checked modulo 4000. The ending has its
    // own 6000 ms tone, long enough to be entered partway and then outlasted.
    void SetUp() override {
        AudioTest::SetUp();
        writeTone("music/track.wav", 4000);
        writeTone("music/ending.wav", 6000);
        std::string list = "[";
        for (const char* id : musicIds) {
            const std::string name = id;
            if (name == "background_ending")
                list += R"({"id": "background_ending", "file": "ending"},)";
            else
                list += "{\"id\": \"" + name + "\", \"file\": \"track\"},";
        }
        // This entry comes last and closes the JSON array, which is why the ones before it can all
        // end in a comma. Its four layers give the drone tests room for layers that sound, layers
        // that fade and one that stays silent.
        list += R"({"id": "drone_dreamworld", "all": ["track", "track", "track", "track"]}])";
        define(list);
        Audio::music.set_volume(1);
    }
    // One focused frame of the garden: background, then overlays, then tweens and sounds move on.
    void frame(MusicChoice& choice) {
        choice.updateBackgroundMusic();
        choice.updateOverlayMusic();
        // The clock moves after both updates, so a sound started in this frame took its position
        // from the earlier reading. Tests that check a start position afterwards subtract one
        // frame, 1000 / 60 ms. The world counts in milliseconds, step in seconds.
        world.now += 1000.0 / 60;
        step(1.0 / 60);
    }
    // Runs whole frames until the given time is covered. Callers ask for slightly more than a fade
    // needs, such as 1.1 for a fade of one second, so that rounding in the sum cannot leave it a
    // frame short.
    void frames(MusicChoice& choice, double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60)
            frame(choice);
    }
    // Expects exactly one instance of the id, so a sound started twice, or an old instance still
    // listed beside its successor, fails here. The returned pointer keeps the instance readable
    // after it has finished.
    std::shared_ptr<audio::AudioInstance> only(const std::string& id) {
        auto found = Audio::music.get(id);
        EXPECT_EQ(found.size(), 1u) << id;
        return found[0];
    }

    // Declared before the choice, which is constructed from it and goes on reading it while the
    // tests change its fields.
    FakeWorld world;
    MusicChoice choice{world};
};

TEST_F(MusicChoiceTest, BackgroundIdFollowsTheState) {
    struct Case {
        const char* name;
        std::function<void(FakeWorld&)> set;
        const char* id;
    };
    // The rows run roughly from the strongest state to the weakest, and several set more than one
    // condition to show which wins. By night the completed track depends on the level being
    // cleared at this moment, by day on the stored completion, so each pair of flags is tried both
    // ways.
    const Case cases[] = {
        {"ending over everything",
         [](FakeWorld& w) {
             // Ending, title and a sitting pose are all set at once, so this row fails if either
             // of the other two is looked at first.
             w.isEnding = w.title = true;
             w.animation = "sit_left";
         },
         "background_ending"},
        {"title over a pose",
         [](FakeWorld& w) {
             w.title = true;
             w.animation = "snoozing_left";
         },
         "background_title"},
        {"menu over a pose",
         [](FakeWorld& w) {
             w.menu = true;
             w.animation = "sit_left";
         },
         "background_title"},
        {"snoozing anywhere in the name", [](FakeWorld& w) { w.animation = "fall_asleep_snoozing"; },
         "background_snoozing"},
        {"sit anywhere in the name", [](FakeWorld& w) { w.animation = "to_sit_down_left"; },
         "background_sitting"},
        {"lean as a prefix", [](FakeWorld& w) { w.animation = "lean_left"; }, "background_leaning"},
        {"lean elsewhere counts not", [](FakeWorld& w) { w.animation = "stand_lean"; },
         "background_out_of_level"},
        {"inspect as a prefix", [](FakeWorld& w) { w.animation = "inspect_up"; }, "background_statue"},
        {"telescope by the last movement", [](FakeWorld& w) { w.lastMovement = "view_telescope_up"; },
         "background_viewing_telescope"},
        {"hugging",
         [](FakeWorld& w) {
             // Being inside a level would give background_in_level, so the hug has to be asked
             // about before the level.
             w.hugging = true;
             w.hug = "background_hugging";
             w.inLevel = true;
         },
         "background_hugging"},
        {"hug music holds on its timer",
         [](FakeWorld& w) {
             // The player no longer hugs and the timer alone keeps the music. The id is the one
             // the world supplies, here a dream variant, so it must be passed on unchanged.
             w.hugTimer = true;
             w.hug = "background_hugging_dreamworld";
         },
         "background_hugging_dreamworld"},
        {"night, level cleared now", [](FakeWorld& w) { w.night = w.inLevel = w.currentlyCompleted = true; },
         "background_completed_level_night"},
        {"night, stored completed but a loose ball is back",
         [](FakeWorld& w) { w.night = w.inLevel = w.completed = true; }, "background_in_level_night"},
        {"night, outside", [](FakeWorld& w) { w.night = true; }, "background_out_of_level_night"},
        {"day, stored completed", [](FakeWorld& w) { w.inLevel = w.completed = true; },
         "background_completed_level"},
        {"day, cleared now but not stored", [](FakeWorld& w) { w.inLevel = w.currentlyCompleted = true; },
         "background_in_level"},
        {"day, outside", [](FakeWorld&) {}, "background_out_of_level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world and a new choice for each row keep flags and the current track from leaking
        // into the next one.
        FakeWorld w;
        c.set(w);
        MusicChoice fresh(w);
        EXPECT_EQ(fresh.getBackgroundMusicIdFromState(), c.id);
    }
}

TEST_F(MusicChoiceTest, ChangeCrossFadesOnTheSharedClock) {
    frame(choice);
    auto outside = only("background_out_of_level");
    // 10000 modulo 4000 is 2000: the track enters where it would be had it been looping since
    // clock zero. Tracks of equal length therefore stay aligned when one replaces another.
    EXPECT_NEAR(output->starts.back().startMs, std::fmod(10000.0, 4000.0), 1e-6);
    frames(choice, 2);
    EXPECT_NEAR(outside->get_volume(), 1, 1e-9);
    world.inLevel = true;
    frame(choice);
    auto inside = only("background_in_level");
    // The frame that started the track has already moved the clock on, so one frame is taken off
    // again before the modulo.
    EXPECT_NEAR(output->starts.back().startMs, std::fmod(world.now - 1000.0 / 60, 4000.0), 1e-6);
    EXPECT_TRUE(outside->fadingOut);
    // One frame into a fade of about a second the new track is barely audible. A jump to full
    // volume would fail here.
    EXPECT_LT(inside->get_volume(), 0.1);
    frames(choice, 1.1);
    EXPECT_TRUE(outside->finished);
    EXPECT_NEAR(inside->get_volume(), 1, 1e-9);
}

TEST_F(MusicChoiceTest, MusicHoldsWhileWalkingThroughAnOpenEntrance) {
    frame(choice);
    world.inLevel = true;
    // Both flags are needed for the hold: the player is moving and stands on an open entrance. The
    // state already asks for the level's track, yet the current one stays for the whole half
    // second.
    world.moving = world.onEntrance = true;
    frames(choice, 0.5);
    EXPECT_EQ(choice.music, "background_out_of_level");
    EXPECT_FALSE(Audio::music.isPlaying("background_in_level"));
    // The player is still moving, so leaving the entrance tile is enough to let the waiting change
    // through on the next frame.
    world.onEntrance = false;
    frame(choice);
    EXPECT_EQ(choice.music, "background_in_level");
}

TEST_F(MusicChoiceTest, TrackChosenAgainWhileFadingOutFinishesItsFadeFirst) {
    frame(choice);
    auto first = only("background_out_of_level");
    world.inLevel = true;
    // The first track is now about 0.3 s into its fade of one second, early enough for the return
    // below to catch it still fading.
    frames(choice, 0.3);
    auto between = only("background_in_level");
    world.inLevel = false; // back before the first track has faded out
    frames(choice, 0.3);
    EXPECT_TRUE(first->fadingOut);
    EXPECT_FALSE(between->fadingOut); // keeps playing until the returning track is gone
    // The three stretches add up to 1.05 s since the first fade began, just past its end. Only
    // then does the returning track start, and the one in between begins to fade.
    frames(choice, 0.45);
    EXPECT_TRUE(first->finished);
    auto again = only("background_out_of_level");
    // The finished instance is not revived: the same id comes back as a new instance.
    EXPECT_NE(again, first);
    EXPECT_TRUE(between->fadingOut);
}

TEST_F(MusicChoiceTest, EndingTrackPlaysOnceFromWhereTheEndingIs) {
    frame(choice);
    world.isEnding = true;
    // The ending began 2500 ms ago, so its track has to enter at 2500 to stay in step with what is
    // on screen. It does not use the shared clock's modulo.
    world.endingStart = world.now - 2500;
    frame(choice);
    auto ending = only("background_ending");
    EXPECT_FALSE(ending->loop);
    EXPECT_NEAR(output->starts.back().startMs, 2500, 1e-6);
    // 2500 ms plus 3600 ms passes the 6000 ms length, so the track, which does not loop, runs out.
    frames(choice, 3.6);
    EXPECT_TRUE(ending->finished);
    // The ending state stays set for two more seconds of frames. The count of starts shows that
    // none of those updates launches the track, or another one, again.
    const auto starts = output->starts.size();
    frames(choice, 2);
    EXPECT_EQ(output->starts.size(), starts); // outlasted: silence for the rest of the ending
    EXPECT_FALSE(Audio::music.isPlaying("background_ending"));
}

TEST_F(MusicChoiceTest, DroneBringsUpOneLayerPerDreamSnowman) {
    world.night = true;
    Audio::config.dreamworldDroneWakingVolume = 0.5;
    Audio::config.dreamworldDroneLayerFadeLength = 2;
    // One snowman and the one layer that always plays make two layers. A drone that is just
    // starting has them at full volume at once, which the volumes read after a single frame show:
    // 1, 1, 0, 0.
    world.dreamSnowmen = 1;
    Audio::config.alwaysPlayingDreamworldLayers = 1;
    frame(choice);
    auto drone = only("drone_dreamworld");
    ASSERT_EQ(drone->layers.size(), 4u);
    std::vector<double> volumes;
    for (const auto& layer : drone->layers)
        volumes.push_back(layer->get_volume());
    EXPECT_EQ(volumes, (std::vector<double>{1, 1, 0, 0}));
    frames(choice, 1.1);
    EXPECT_NEAR(drone->get_volume(), 0.5, 1e-9); // the garden hears it at the waking volume

    // The count rises to three layers while the drone plays, so this time the third one fades in
    // over the 2 s set above: about 0.5 after one second, with a few frames of tolerance, and
    // exactly 1 after 2.1 s.
    world.dreamSnowmen = 2;
    frames(choice, 1);
    EXPECT_NEAR(drone->layers[2]->get_volume(), 0.5, 0.03);
    frames(choice, 1.1);
    EXPECT_EQ(drone->layers[2]->get_volume(), 1);
    EXPECT_EQ(drone->layers[3]->get_volume(), 0);

    // The dream hears it in full.
    DreamMusic dream(world);
    // This second choice has no drone of its own making. It finds the one the first choice
    // started, because both work on the shared Audio::music.
    world.isDream = true;
    frames(dream, 1.1);
    EXPECT_NEAR(drone->get_volume(), 0.5, 1e-9); // already playing: the level is not faded again
    // Sitting at night is not one of the drone's ids: it fades out.
    world.isDream = false;
    world.animation = "sit_left";
    frames(choice, 1.1);
    EXPECT_TRUE(drone->finished);
}

TEST_F(MusicChoiceTest, DroneInTheDreamStartsAtFullVolumeAndGoesWithoutNight) {
    world.night = true;
    world.isDream = true;
    // No drone is running yet, so it starts under this choice and fades up to 1 instead of the
    // waking volume.
    DreamMusic dream(world);
    frames(dream, 1.1);
    auto drone = only("drone_dreamworld");
    EXPECT_NEAR(drone->get_volume(), 1, 1e-9);
    for (const auto& layer : drone->layers)
        EXPECT_EQ(layer->get_volume(), 0); // no snowman, no layer
    // The dream flag and the dream background both remain, so the missing night alone ends the
    // drone.
    world.night = false;
    frames(dream, 1.1);
    EXPECT_TRUE(drone->finished);
}

TEST_F(MusicChoiceTest, StackedOverlayOnlyInsideALevel) {
    world.inLevel = true;
    world.stacked = true;
    frame(choice);
    auto stacked = only("overlay_stacked");
    frames(choice, 1.1);
    EXPECT_NEAR(stacked->get_volume(), 1, 1e-9);
    world.stacked = false;
    frames(choice, 1.1);
    EXPECT_TRUE(stacked->finished);
    world.stacked = true;
    // The earlier instance has finished, so stacking again starts a new one, and it must be the
    // only one listed.
    frame(choice);
    auto again = only("overlay_stacked");
    // The stacked flag stays true, so the fade that follows can come only from leaving the level.
    world.inLevel = false; // no overlays outside levels
    frames(choice, 1.1);
    EXPECT_TRUE(again->finished);
}

TEST_F(MusicChoiceTest, ButterflyOverlayFollowsTheDistance) {
    world.inLevel = true;
    struct Case {
        double distance;
        bool perched;
        double target;
    };
    // In flight the target is 1 up to one tile and falls to 0 at five: 1 - (3 - 1) / 4 = 0.5 at
    // three tiles. The perched rows lie 0.5 below that line: at two tiles 0.75 - 0.5 = 0.25, at
    // three 0.5 - 0.5 = 0.
    for (const Case& c : {Case{0.5, false, 1}, Case{1, false, 1}, Case{3, false, 0.5}, Case{2, true, 0.25},
                          Case{3, true, 0}, Case{5, false, 0}}) {
        SCOPED_TRACE(testing::Message() << c.distance << (c.perched ? " perched" : ""));
        // The volume moves from wherever it stands, so what the previous row left playing must go
        // before one step from silence can be measured.
        Audio::music.get().stop();
        // The body sits `distance` tiles to the right of the point the overlay measures from.
        world.butterfly = MusicButterfly{world.x, world.y, c.perched ? "perch_on_hedge_left" : "fly_left",
                                         0.5 + c.distance, -0.5};
        EXPECT_NEAR(choice.getButterflyDistance(*world.butterfly, world.x + 0.5, world.y - 0.5), c.distance,
                    1e-9);
        frame(choice);
        auto overlay = Audio::music.get("overlay_butterfly");
        // With a target of zero no overlay is started at all, not even a silent one.
        if (c.target <= 0.0001) {
            EXPECT_TRUE(overlay.empty());
            continue;
        }
        ASSERT_EQ(overlay.size(), 1u);
        // From 0 one step is 0.05 times the target, for example 0.025 for a target of 0.5.
        EXPECT_NEAR(overlay[0]->get_volume(), 0.05 * c.target, 1e-12); // up by 5 % of the gap a frame
    }

    // Leaving its reach: down by 1 % of the gap a frame, then stopped once practically silent.
    world.butterfly->bodyX = 0.5 + 1;
    // Stopping first gives a clean climb towards a target of 1. After 180 frames the remaining gap
    // is 0.95 to the power 180, about 0.0001, so the overlay is close to full.
    Audio::music.get().stop();
    frames(choice, 3);
    auto overlay = only("overlay_butterfly");
    const double loud = overlay->get_volume();
    world.butterfly->bodyX = 0.5 + 10;
    frame(choice);
    EXPECT_NEAR(overlay->get_volume(), loud * 0.99, 1e-12);
    // 1800 frames at 0.99 each shrink the volume to about a hundred millionth. Such a decay never
    // reaches zero by itself, so finishing depends on the cut-off for practically silent sounds.
    frames(choice, 30);
    EXPECT_TRUE(overlay->finished);
    EXPECT_FALSE(Audio::music.isPlaying("overlay_butterfly"));
}
