// Playing instances on the test clock: gains, start positions, layers, loops, delays, fades and groups.
#include "AudioTestSupport.h"

#include "audio/AudioInstance.h"
#include "audio/AudioInstanceLayer.h"
#include "platform/Error.h"
#include "platform/sound/SoundChannel.h"

#include <cmath>

// Plays aliases from small generated sound files and checks what reaches a recording output, with
// time moved by hand instead of by a real audio device. The fixture writes the files and loads one
// definition for the tests to share; a test then starts instances through Audio or one of its
// libraries, advances the clock with run or step, and reads starts, stops and gains from the
// output. Audio's libraries are static, so the fixture sets their volumes again before a test body
// runs. File lengths of 2, 3 and 5 seconds are what the timings in the tests are built on.
class AudioInstanceTest : public AudioTest {
  protected:
    // The base set-up comes first, because the files and the definition below build on what it
    // prepares.
    void SetUp() override {
        AudioTest::SetUp();
        writeTone("music/two.wav", 2000);
        writeTone("music/three.wav", 3000);
        writeTone("music/five.wav", 5000);
        writeTone("sounds/click.wav", 100);
        define(R"([{"id": "two", "file": "two"},
                   {"id": "three", "file": "three"},
                   {"id": "three_reset", "file": "three", "reset": true},
                   {"id": "half", "file": "two", "volume": 0.5},
                   {"id": "silent", "file": "two", "volume": 0},
                   {"id": "pair", "all": ["two", "five"]},
                   {"id": "either", "random": ["two", "three"]},
                   {"id": "trio", "all": ["two", "three", "five"]},
                   {"id": "late", "file": "two", "delay": 0.5},
                   {"id": "nothing", "file": "nothing"},
                   {"id": "background_a", "file": "two"},
                   {"id": "background_b", "file": "two"},
                   {"id": "overlay_a", "file": "two"},
                   {"id": "shared", "file": "two"}])",
               R"([{"id": "click", "file": "click"}, {"id": "shared", "file": "click"},
                   {"id": "nothing", "file": "nothing"}])");
        // Full library volume makes a measured gain show just the other factors, unless a test
        // sets its own.
        Audio::music.set_volume(1);
        Audio::sounds.set_volume(1);
    }
    const RecordingSoundOutput::Start& lastStart() { return output->starts.back(); }
    // Reads the gain from the output rather than from the instance, so it shows what would be
    // heard. The layer must already have a channel, which means that the instance has started.
    double gainOf(const std::shared_ptr<audio::AudioInstance>& instance, std::size_t layer = 0) {
        return output->gainOf(instance->layers.at(layer)->channel->voice());
    }
};

// The four volumes multiply: alias "half" at library 0.7 gives 0.5 x 0.7 = 0.35, and "two" gives
// 0.5 x 0.8 x 0.5 = 0.2. An instance volume of 2 on "half" gives 1.0, so it is not cut to 1 before
// the product is formed.
TEST_F(AudioInstanceTest, GainIsLayerTimesInstanceTimesAliasTimesLibrary) {
    struct Case {
        const char* id;
        double library, instance, layer, expected;
    };
    for (const Case& c : {Case{"half", 0.7, 1, 1, 0.35}, Case{"two", 0.5, 0.8, 0.5, 0.2},
                          Case{"half", 1, 2, 1, 1.0}, Case{"two", 0, 1, 1, 0}}) {
        SCOPED_TRACE(c.id);
        Audio::music.set_volume(c.library);
        auto instance = Audio::music.play(c.id, 0, c.instance);
        instance->layers[0]->set_volume(c.layer);
        EXPECT_NEAR(gainOf(instance), c.expected, 1e-12);
        instance->stop();
    }
    // A library change reaches playing channels at once.
    Audio::music.set_volume(0.7);
    auto instance = Audio::music.play("half");
    // The start itself carries the full product, so the sound does not begin at a wrong level and
    // get corrected afterwards.
    EXPECT_NEAR(lastStart().volume, 0.35, 1e-12);
    Audio::music.set_volume(0.2);
    // The alias factor still applies after the change: 0.5 x 0.2 = 0.1.
    EXPECT_NEAR(gainOf(instance), 0.1, 1e-12);
}

// Values outside 0 to 1 are pulled to the nearer end, and NaN is stored as 0 so that it cannot
// spread into the gains.
TEST_F(AudioInstanceTest, LibraryVolumeIsClampedAndUnchangedValuesTouchNothing) {
    struct Case {
        double set, stored;
    };
    for (const Case& c : {Case{1.7, 1}, Case{-3, 0}, Case{NAN, 0}, Case{0.4, 0.4}}) {
        EXPECT_EQ(Audio::sounds.set_volume(c.set), c.stored);
        EXPECT_EQ(Audio::sounds.get_volume(), c.stored);
    }
    // A playing channel is needed here, since otherwise no volume change would cause a write to
    // count.
    Audio::play("click");
    const int writes = output->transformWrites;
    // Repeats the 0.4 left by the last case of the table, so nothing may be written to the output.
    Audio::sounds.set_volume(0.4);
    EXPECT_EQ(output->transformWrites, writes);
    Audio::sounds.set_volume(0.5);
    EXPECT_GT(output->transformWrites, writes);
}

// The position wraps by the file's length, as for a track that had been running all along: 7000 in
// a file of 3000 ms starts at 1000, exactly 3000 starts at 0, and -500 starts at 2500. The value
// 3e12 + 250 is far beyond 32 bits and still lands on 250. A file marked reset ignores the
// position and starts at 0.
TEST_F(AudioInstanceTest, StartPositionIsThePlayPositionWithinTheFileUnlessReset) {
    struct Case {
        const char* id;
        double position, start;
    };
    for (const Case& c :
         {Case{"three", 7000, 1000}, Case{"three", 0, 0}, Case{"three", 3000, 0}, Case{"three", -500, 2500},
          Case{"three", 3e12 + 250, 250}, Case{"three_reset", 7000, 0}}) {
        SCOPED_TRACE(c.position);
        Audio::music.play(c.id, c.position)->stop();
        EXPECT_NEAR(lastStart().startMs, c.start, 1e-3);
        EXPECT_EQ(lastStart().repeats, 0);
    }
}

// A loop entered midway needs two starts: one from the wrapped position to the end, then an
// endless one from 0, because the later passes must play the whole file.
TEST_F(AudioInstanceTest, LoopingFileRepeatsFromItsBeginningAfterTheFirstPass) {
    auto instance = Audio::music.loop("three", 7000);
    EXPECT_NEAR(lastStart().startMs, 1000, 1e-3);
    // Starting at 1000 of 3000 ms leaves 2 seconds, so this stops just short of the end and the
    // next run passes it.
    run(1.99);
    EXPECT_EQ(output->starts.size(), 1u);
    run(0.02);
    ASSERT_EQ(output->starts.size(), 2u);
    EXPECT_EQ(lastStart().startMs, 0);
    EXPECT_EQ(lastStart().repeats, platform::Sound::endless);
    run(60);
    EXPECT_EQ(output->starts.size(), 2u); // one endless channel, not a restart per pass
    EXPECT_FALSE(instance->finished);

    // Several files: a newly picked file after every end, each once.
    auto either = Audio::music.loop("either");
    const auto starts = output->starts.size();
    // Longer than either file, so the first pick has ended whichever of the two it was.
    run(3.01);
    ASSERT_GT(output->starts.size(), starts);
    // With several files the next pick is made at the end of a pass, so an endless repeat would
    // rule out any further choice.
    EXPECT_EQ(lastStart().repeats, 0);
    EXPECT_EQ(lastStart().startMs, 0);
}

// A one-shot instance lives as long as its shortest layer, while a looping one lets its layers run
// at their own lengths.
TEST_F(AudioInstanceTest, FirstLayerToEndStopsAOneShotInstance) {
    auto pair = Audio::music.play("pair");
    ASSERT_EQ(pair->layers.size(), 2u);
    run(1.98);
    EXPECT_FALSE(pair->finished);
    EXPECT_TRUE(Audio::isPlaying("pair"));
    // Takes the clock to 2.02 seconds, just past the end of the shorter file, with about 3 seconds
    // of the longer one left.
    run(0.04);
    EXPECT_TRUE(pair->finished);
    EXPECT_FALSE(Audio::isPlaying("pair"));
    EXPECT_FALSE(pair->layers[1]->channel->isPlaying()); // the longer layer went with it

    // Looping: each layer keeps its own cycle.
    auto looping = Audio::music.loop("pair");
    run(2.02);
    EXPECT_FALSE(looping->finished);
    EXPECT_TRUE(looping->layers[0]->channel->isPlaying());
    EXPECT_TRUE(looping->layers[1]->channel->isPlaying());
    // The latest start is the short layer beginning its endless repeat; the 5-second layer is
    // still in its first pass.
    EXPECT_EQ(lastStart().repeats, platform::Sound::endless);
}

// A second call must neither lengthen the fade nor add a second stop. The default fade takes one
// second.
TEST_F(AudioInstanceTest, FadeOutTwiceStopsOnceWhenTheFirstFadeEnds) {
    auto instance = Audio::music.loop("two");
    instance->fadeOut();
    run(0.5);
    // The tolerance allows for the clock moving in frames, so the volume need not be exactly 0.5
    // halfway.
    EXPECT_NEAR(instance->get_volume(), 0.5, 0.02);
    EXPECT_NEAR(gainOf(instance), instance->get_volume(), 1e-12);
    instance->fadeOut(10); // ignored while fading out
    // At 0.99 seconds the instance is still alive, and at 1.01 it is gone. Had the ten-second call
    // been taken up, it would still be playing.
    run(0.49);
    EXPECT_FALSE(instance->finished);
    run(0.02);
    EXPECT_TRUE(instance->finished);
    EXPECT_FALSE(Audio::isPlaying("two"));
    EXPECT_EQ(output->stops.size(), 1u);
}

// A new target cancels the pending stop along with the old fade, so a track can be called back
// while it is fading away.
TEST_F(AudioInstanceTest, FadeToDuringAFadeOutKeepsTheInstance) {
    auto instance = Audio::music.loop("two");
    instance->fadeOut();
    run(0.5);
    instance->fadeTo(0.8);
    EXPECT_FALSE(instance->fadingOut);
    // Runs well past the moment when the first fade would have ended and stopped the instance.
    run(2);
    EXPECT_FALSE(instance->finished);
    EXPECT_NEAR(instance->get_volume(), 0.8, 1e-9);
    // With the mark cleared by fadeTo, another fade-out is accepted again.
    instance->fadeOut();
    EXPECT_TRUE(instance->fadingOut);
}

// Differs from fadeTo in that fadeIn first sets the volume to 0, which is enough to finish the
// running fade-out. Code that wants to rescue a fading track therefore has to use fadeTo.
TEST_F(AudioInstanceTest, FadeInDuringAFadeOutStopsTheInstance) {
    auto instance = Audio::music.loop("two");
    instance->fadeOut();
    run(0.5);
    instance->fadeIn();
    // Setting the volume to 0 ends the fade-out the way a stop does, and its completion stops it.
    EXPECT_TRUE(instance->finished);
    EXPECT_FALSE(Audio::isPlaying("two"));
    run(1.1);
    EXPECT_NEAR(instance->get_volume(), 1, 1e-9); // the new tween moves only the finished instance's volume
    // The volume climbs back to 1, but no voice is left for it to act on.
    EXPECT_EQ(output->liveVoices(), 0u);
}

// With a length of 0 there is no tween and so no completion to stop the instance: it stays listed
// and silent, and the mark blocks later fade-outs.
TEST_F(AudioInstanceTest, FadeOutOverNoTimeSilencesWithoutStopping) {
    auto instance = Audio::music.loop("two");
    instance->fadeOut(0);
    EXPECT_EQ(instance->get_volume(), 0);
    run(2);
    EXPECT_FALSE(instance->finished);
    EXPECT_TRUE(instance->fadingOut);
    instance->fadeOut(); // still marked: ignored
    run(2);
    EXPECT_FALSE(instance->finished);
    instance->fadeIn(0.5);
    run(0.6);
    EXPECT_NEAR(instance->get_volume(), 1, 1e-9);
}

// Callers may ask for the same fade on each frame, so a repeated target must not restart the
// tween.
TEST_F(AudioInstanceTest, LayerFadeStartsATweenOnlyWhenItsTargetChanges) {
    using State = audio::AudioInstanceLayerFadeState;
    auto instance = Audio::music.loop("pair");
    auto layer = instance->layers[1];
    for (int frame = 0; frame < 30; ++frame) {
        // The layer already rests at 1, so 30 such calls create nothing.
        layer->fadeTo(1, 2);
        step(1.0 / 60);
    }
    EXPECT_EQ(platform::Tween::count(), 0u);
    EXPECT_EQ(layer->fadeState, State::None());
    // 150 frames are 2.5 seconds, longer than the 2-second fade. If a repeated call restarted the
    // tween, the volume would not have reached 0 by then.
    for (int frame = 0; frame < 150; ++frame) {
        layer->fadeTo(0, 2);
        EXPECT_LE(platform::Tween::count(), 1u);
        step(1.0 / 60);
    }
    EXPECT_EQ(layer->get_volume(), 0);
    EXPECT_EQ(layer->fadeState, State::None());
    EXPECT_NEAR(gainOf(instance, 1), 0, 1e-12);
    EXPECT_NEAR(gainOf(instance, 0), 1, 1e-12);
    // Turning back to the volume it still rests at ends the fade (its completion runs).
    layer->fadeTo(1, 2);
    step(0.1);
    // A different target replaces the running tween, and the state takes over the new value.
    layer->fadeTo(0.5, 2);
    EXPECT_EQ(layer->fadeState, State::FadingTo(0.5));
    // Fading to the volume it already has leaves no way to go, so the state returns to None at
    // once instead of after 2 seconds.
    layer->_fadeTo(layer->get_volume(), 2);
    EXPECT_EQ(layer->fadeState, State::None());
    EXPECT_EQ(platform::Tween::count(), 0u);
}

// An instance counts as playing from the call on, which keeps callers that ask isPlaying from
// starting it twice during its delay.
TEST_F(AudioInstanceTest, DelayedInstanceIsListedAtOnceAndStartsLater) {
    auto instance = Audio::play("late");
    EXPECT_TRUE(Audio::isPlaying("late"));
    EXPECT_TRUE(output->starts.empty());
    run(0.49);
    EXPECT_TRUE(output->starts.empty());
    run(0.02);
    ASSERT_EQ(output->starts.size(), 1u);
    // Paused with every tween (the window lost activation).
    auto paused = Audio::play("late");
    // The delay runs on the tween clock, so pausing the tweens holds it as well.
    platform::Tween::pauseAll();
    run(2);
    EXPECT_EQ(output->starts.size(), 1u);
    platform::Tween::resumeAll();
    // The pause came right after the call, so the full half second is still to run, and 2 seconds
    // spent paused do not count towards it.
    run(0.51);
    EXPECT_EQ(output->starts.size(), 2u);
}

// Stopping has to cancel the pending start too, or a sound would begin with nothing listed that
// could stop it. Both ways of stopping are tried, one for a loop and one for a one-shot.
TEST_F(AudioInstanceTest, InstanceStoppedDuringItsDelayNeverStarts) {
    for (bool loop : {false, true}) {
        auto instance = Audio::music.play("late", 0, 1, loop);
        run(0.2);
        if (loop)
            Audio::stop(); // focus lost
        else
            instance->stop();
        EXPECT_FALSE(Audio::isPlaying("late"));
        // 0.3 seconds of the delay were left, so this goes far past the moment when the sound
        // would have begun.
        run(5);
        EXPECT_TRUE(output->starts.empty());
        EXPECT_EQ(output->liveVoices(), 0u);
    }
}

TEST_F(AudioInstanceTest, MissingEffectLeavesNothingBehindButMissingMusicKeepsItsPlace) {
    auto effect = Audio::sounds.play("nothing");
    EXPECT_EQ(logCount("Failed to play `nothing`: file does not exist"), 1);
    EXPECT_TRUE(effect->finished);
    EXPECT_FALSE(Audio::sounds.isPlaying("nothing"));
    EXPECT_TRUE(Audio::sounds.playing.empty());
    // Repeated failures must not let the list of playing instances grow.
    for (int i = 0; i < 100; ++i)
        Audio::sounds.play("nothing");
    EXPECT_TRUE(Audio::sounds.playing.empty());

    // A looping track whose file is missing stays listed, so it is not asked for again every frame.
    auto music = Audio::music.loop("nothing");
    EXPECT_FALSE(music->finished);
    EXPECT_TRUE(Audio::music.isPlaying("nothing"));
    music->stop();
}

// No instance is created at all, so callers of play and loop have to expect nullptr.
TEST_F(AudioInstanceTest, AliasOfVolumeZeroNeverPlays) {
    EXPECT_EQ(Audio::play("silent"), nullptr);
    EXPECT_EQ(Audio::music.loop("silent"), nullptr);
    EXPECT_FALSE(Audio::isPlaying("silent"));
    EXPECT_TRUE(Audio::music.playing.empty());
}

// Covers lookup by exact id and by pattern, the order in which the two libraries are asked, and
// stopping through a group.
TEST_F(AudioInstanceTest, FindingAndChoosingTheLibrary) {
    auto a = Audio::music.loop("background_a");
    auto b = Audio::music.loop("background_b");
    auto o = Audio::music.loop("overlay_a");
    auto click = Audio::sounds.loop("click");
    EXPECT_EQ(Audio::music.get("background_a").size(), 1u);
    EXPECT_EQ(Audio::music.get(audio::IdPattern("background_")).size(), 2u);
    // A pattern matches a part anywhere in the id: "_a" finds background_a and overlay_a.
    EXPECT_EQ(Audio::music.get(audio::IdPattern("_a")).size(), 2u);
    // Without an argument the library's own list is returned, not a copy, so the group changes as
    // instances start and stop.
    EXPECT_EQ(&Audio::music.get(), &Audio::music.playing);
    EXPECT_EQ(Audio::get("click").size(), 1u);   // music has none: the sounds' group
    EXPECT_EQ(Audio::get("background_a")[0], a); // music first
    // An index past the end gives nullptr, so callers can test for a member without asking for the
    // size first.
    EXPECT_EQ(Audio::get("background_a")[1], nullptr);
    EXPECT_EQ(&Audio::get(), &Audio::music.playing);
    EXPECT_EQ(Audio::play("shared")->parent, &Audio::music);
    try {
        Audio::play("unknown");
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Audio not found: unknown");
    }
    // The live list, stopped through the copying group stop.
    Audio::music.get().stop();
    EXPECT_TRUE(Audio::music.playing.empty());
    EXPECT_TRUE(a->finished && b->finished && o->finished);
    EXPECT_FALSE(click->finished);
    Audio::stop();
    EXPECT_TRUE(click->finished);
}

// get_layers turns instances with layers into groups by layer position. With two and three layers,
// positions 0 and 1 hold both instances and position 2 holds just the one from "trio".
TEST_F(AudioInstanceTest, GroupsOfLayersAndGroupVolume) {
    auto two = Audio::music.loop("pair");
    auto three = Audio::music.loop("trio");
    auto groups = Audio::music.get().get_layers();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].size(), 2u);
    EXPECT_EQ(groups[1].size(), 2u);
    EXPECT_EQ(groups[2].size(), 1u);
    EXPECT_EQ(groups[2][1], nullptr);
    // The return value is the volume after clamping, so 1.5 comes back as 1 and -0.2 as 0.
    EXPECT_EQ(groups[1].set_volume(1.5), 1);
    EXPECT_EQ(groups[1].set_volume(-0.2), 0);
    EXPECT_EQ(two->layers[1]->get_volume(), 0);
    EXPECT_EQ(three->layers[1]->get_volume(), 0);
    EXPECT_EQ(three->layers[0]->get_volume(), 1);
    EXPECT_TRUE(audio::AudioInstances().get_layers().empty());

    // Group volume ends a fade-out the way a stop does: that instance stops.
    two->fadeOut();
    run(0.3);
    three->fadeTo(0.2);
    // Setting the volume stops the first instance and thereby removes it from the live list during
    // the call; the second one must still be reached.
    EXPECT_EQ(Audio::music.get().set_volume(1.5), 1);
    EXPECT_TRUE(two->finished);
    EXPECT_FALSE(three->finished);
    EXPECT_EQ(three->get_volume(), 1);
    run(2);
    EXPECT_EQ(three->get_volume(), 1); // the fade was stopped, not resumed
    audio::AudioInstances empty;
    empty.fadeOut();
    empty.stop();
    // An empty group still returns the clamped value, although there is nothing to set.
    EXPECT_EQ(empty.set_volume(-1), 0);
}

// A stopped instance may still be held and have its volume set, so its old channel must not touch
// a voice that has since been given to another sound.
TEST_F(AudioInstanceTest, StoppedLayerKeepsItsChannelButNeverReachesAnotherSound) {
    auto first = Audio::music.loop("two");
    auto oldChannel = first->layers[0]->channel;
    const platform::Voice oldVoice = oldChannel->voice();
    first->stop();
    EXPECT_EQ(first->layers[0]->channel, oldChannel);
    // The quarter volume stands apart from the 1 written through the stopped instance, so a stray
    // write would show.
    auto second = Audio::music.play("two", 0, 0.25);
    // The check depends on the slot being handed out again; in a fresh slot the old channel could
    // not collide with the new sound.
    ASSERT_EQ(second->layers[0]->channel->voice().slot, oldVoice.slot); // the same slot, reused
    first->set_volume(1);
    first->layers[0]->set_volume(1);
    EXPECT_NEAR(gainOf(second), 0.25, 1e-12);
}
