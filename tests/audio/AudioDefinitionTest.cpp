// Reading the audio definition: what each alias record becomes, the errors with their exact texts,
// and that a rejected definition (at start-up or at a focus-in reload) changes nothing.
#include "AudioTestSupport.h"

#include "audio/AudioAlias.h"
#include "audio/AudioAliasFile.h"
#include "audio/AudioAliasLayer.h"
#include "audio/AudioInstance.h"
#include "platform/Assets.h"
#include "platform/Error.h"
#include "platform/EventDispatcher.h"
#include "platform/FocusEvent.h"

#include <fstream>

namespace {

using Layers = std::vector<std::vector<std::pair<std::string, bool>>>; // per layer: (file, reset)

// Flattens a loaded alias into nested lists of plain pairs, so that a whole record can be compared
// with a literal in one expectation. The id must exist, since at() throws otherwise.
Layers layersOf(const audio::AudioLibrary& library, const std::string& id) {
    Layers layers;
    for (const auto& layer : library.aliases.at(id)->layers) {
        layers.emplace_back();
        for (const auto& file : layer->files)
            layers.back().emplace_back(file->filename, file->reset);
    }
    return layers;
}

// Gives the message of a rejected definition, or an empty string when the text was accepted. An
// exception of another type is not caught here and fails the calling test.
std::string loadError(const std::string& text) {
    try {
        Audio::load(text);
    } catch (const platform::Error& e) {
        return e.what();
    }
    return "";
}

} // namespace

// Pins how a record's three source keys and its reset value are read. With several keys present,
// "all" wins over "file" and "file" over "random"; a key holding null counts as absent, so the
// third case falls through to "random".
TEST_F(AudioTest, AliasRecordsBecomeLayersAndFiles) {
    struct Case {
        const char* record;
        Layers layers;
    };
    // In "all", an outer entry is a layer and an inner list holds that layer's alternative files.
    // An entry of the wrong kind still takes up a layer, with an empty file name, as 5 and []
    // show, while a wrong entry inside an inner list is dropped: ["b", 3, "c"] gives b and c. A
    // plain true for reset marks the first file alone; a list is matched by position, and 1 in it
    // does not count as true.
    const Case cases[] = {
        {R"({"id": "x", "file": "a", "random": ["b", "c"]})", {{{"a", false}}}},
        {R"({"id": "x", "all": ["a"], "file": "b"})", {{{"a", false}}}},
        {R"({"id": "x", "all": null, "file": null, "random": ["b", "c"]})", {{{"b", false}, {"c", false}}}},
        {R"({"id": "x", "all": ["a", ["b", "c"], []]})",
         {{{"a", false}}, {{"b", false}, {"c", false}}, {{"", false}}}},
        {R"({"id": "x", "all": [5]})", {{{"", false}}}},
        {R"({"id": "x", "all": [["b", 3, "c"]]})", {{{"b", false}, {"c", false}}}},
        {R"({"id": "x", "all": ["a", "b", "c"], "reset": true})",
         {{{"a", true}}, {{"b", false}}, {{"c", false}}}},
        {R"({"id": "x", "all": ["a", "b", "c"], "reset": [true, false, true]})",
         {{{"a", true}}, {{"b", false}}, {{"c", true}}}},
        {R"({"id": "x", "random": ["a", "b"], "reset": true})", {{{"a", true}, {"b", false}}}},
        {R"({"id": "x", "random": ["a", "b"], "reset": [1, true]})", {{{"a", false}, {"b", true}}}},
        {R"({"id": "x", "random": ["a", "b"], "reset": "yes"})", {{{"a", false}, {"b", false}}}},
        {R"({"id": "x", "file": "a", "reset": [false, true]})", {{{"a", false}}}},
        {R"({"id": "x", "file": "drone.long"})", {{{"drone.long", false}}}},
    };
    for (const Case& c : cases) {
        // The records share one expectation, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.record);
        define(std::string("[") + c.record + "]");
        EXPECT_EQ(layersOf(Audio::music, "x"), c.layers);
    }
}

// Covers the values an alias gets when its record leaves them null, and what happens when two
// records carry the same id.
TEST_F(AudioTest, AliasDefaultsIdsAndDuplicates) {
    define(R"([{"id": "a", "file": "f", "delay": null, "volume": null},
               {"id": "b", "file": "f", "delay": 0.25, "volume": 0.6},
               {"id": 5, "file": "f"},
               {"id": "b", "file": "g"}])");
    EXPECT_EQ(Audio::music.aliases.at("a")->delay, 0);
    EXPECT_EQ(Audio::music.aliases.at("a")->volume, 1);
    // The later record replaces the earlier one as a whole: it names no delay, so the 0.25 of the
    // first "b" is gone and the default 0 applies.
    EXPECT_EQ(Audio::music.aliases.at("b")->delay, 0);
    EXPECT_EQ(Audio::music.aliases.at("b")->layers[0]->files[0]->filename, "g"); // the later one wins
    // A numeric id is kept under its text form, so 5 is found as "5".
    EXPECT_TRUE(Audio::music.exists("5"));
    // The same record without a duplicate, this time among the sounds, shows that its delay and
    // volume are really read.
    define("[]", R"([{"id": "b", "file": "f", "delay": 0.25, "volume": 0.6}])");
    EXPECT_EQ(Audio::sounds.aliases.at("b")->delay, 0.25);
    EXPECT_EQ(Audio::sounds.aliases.at("b")->volume, 0.6);
}

// The table also fixes the order of the checks. The version is tested before the lists, so a text
// with version 3 and no lists complains about the version, and music is tested before sounds, so a
// text lacking both names music.
TEST_F(AudioTest, RejectedDefinitionsSayWhy) {
    // Appended to the version cases so that the lists are in order and the version is the one
    // thing left to reject.
    const std::string rest = R"(, "music": [], "sounds": [])";
    struct Case {
        std::string text;
        std::string error;
    };
    // A version is cut to an integer before it is compared and printed: -1.5 is reported as -1,
    // while a missing version or the text "2" is reported as 0.
    const Case cases[] = {
        {"[1, 2]", "Audio definition is not a JSON object"},
        {R"({"music": [], "sounds": []})", "Unsupported audio library version: 0"},
        {R"({"version": 3)" + rest + "}", "Unsupported audio library version: 3"},
        {R"({"version": "2")" + rest + "}", "Unsupported audio library version: 0"},
        {R"({"version": -1.5)" + rest + "}", "Unsupported audio library version: -1"},
        {R"({"version": 3})", "Unsupported audio library version: 3"},
        {R"({"version": 2})", "Audio definition has no list of aliases for: music"},
        {R"({"version": 2, "music": []})", "Audio definition has no list of aliases for: sounds"},
        {R"({"version": 2, "music": {}, "sounds": []})",
         "Audio definition has no list of aliases for: music"},
        {R"({"version": 2, "music": ["x"], "sounds": []})", "Audio alias is not a record in: music"},
        {R"({"version": 2, "music": [{"id": "x"}], "sounds": []})",
         "Audio library version 2 aliases require either 'all', 'file' or 'random' instead of 'files'"},
        {R"({"version": 2, "music": [], "sounds": [{"id": "x", "files": ["a"]}]})",
         "Audio library version 2 aliases require either 'all', 'file' or 'random' instead of 'files'"},
        {R"({"version": 2, "music": [{"id": "x", "random": []}], "sounds": []})",
         "Audio alias has an empty 'random' list: x"},
        {R"({"version": 2, "music": [{"id": "x", "random": "a"}], "sounds": []})",
         "Audio alias 'random' is not a list: x"},
        {R"({"version": 2, "music": [{"id": "x", "all": "a"}], "sounds": []})",
         "Audio alias 'all' is not a list: x"},
        {R"({"version": 2, "music": [{"id": "x", "file": "a", "delay": "soon"}], "sounds": []})",
         "Audio alias 'delay' is not a number: x"},
        {R"({"version": 2, "music": [{"id": "x", "file": "a", "volume": true}], "sounds": []})",
         "Audio alias 'volume' is not a number: x"},
        {R"({"version": 2, "music": [], "sounds": [], "config": 3})", "Audio config is not a record"},
        {R"({"version": 2, "music": [], "sounds": [], "config": {"dreamworldDroneWakingVolume": "loud"}})",
         "Audio config value is not a number: dreamworldDroneWakingVolume"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(loadError(c.text), c.error);
    }
    // The rest of this message comes from the JSON parser, so just the beginning is compared;
    // rfind with position 0 returns 0 exactly when the text starts with the prefix.
    EXPECT_EQ(loadError("{\"version\": 2,").rfind("Audio definition is not valid JSON: ", 0), 0u);
    // 2.9 is cut to 2, which is the supported version, so the definition loads and no error text
    // comes back.
    EXPECT_EQ(loadError(R"({"version": 2.9, "music": [], "sounds": []})"), "");
}

// Loads definitions one after another to show that config values carry over from one to the next
// unless a later text names them.
TEST_F(AudioTest, ConfigKeepsWhatADefinitionDoesNotName) {
    define("[]");
    // The starting values, before either of the two texts below names a config key.
    EXPECT_EQ(Audio::config.alwaysPlayingDreamworldLayers, 0);
    EXPECT_EQ(Audio::config.dreamworldDroneLayerFadeLength, 2);
    EXPECT_EQ(Audio::config.dreamworldDroneWakingVolume, 0.5);
    Audio::load(R"({"version": 2, "music": [], "sounds": [], "other": 1,
                    "config": {"dreamworldDroneLayerFadeLength": 4, "dreamworldDroneWakingVolume": null, "x": 1}})");
    // The named key changed from 2 to 4. The null beside it leaves 0.5 in place, and the unknown
    // keys "x" and "other" do not cause a rejection.
    EXPECT_EQ(Audio::config.dreamworldDroneLayerFadeLength, 4);
    EXPECT_EQ(Audio::config.dreamworldDroneWakingVolume, 0.5);
    Audio::load(
        R"({"version": 2, "music": [], "sounds": [], "config": {"alwaysPlayingDreamworldLayers": 2}})");
    EXPECT_EQ(Audio::config.alwaysPlayingDreamworldLayers, 2);
    EXPECT_EQ(Audio::config.dreamworldDroneLayerFadeLength, 4); // a reload never resets to the default
}

// A definition has to be checked to its end before any of it takes effect. Otherwise a bad file
// would leave the game with half-filled libraries and silenced music.
TEST_F(AudioTest, RejectedDefinitionChangesNothing) {
    writeTone("music/loop.wav", 500);
    const std::string good = R"({"version": 2, "music": [{"id": "tune", "file": "loop"}], "sounds": [],
                                 "config": {"dreamworldDroneWakingVolume": 0.25}})";
    Audio::load(good);
    auto tune = Audio::loop("tune");
    // The texts fail at different stages. The first has a sound music list and a new config value
    // and fails in its sounds, so applying the parts as they are read would leave "other" or the
    // volume 1 behind. The second fails at the version and the third at parsing.
    const char* broken[] = {
        R"({"version": 2, "music": [{"id": "other", "file": "a"}], "sounds": [{"id": "y"}], "config": {"dreamworldDroneWakingVolume": 1}})",
        R"({"version": 3, "music": [], "sounds": []})",
        "{ not json",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Audio::load(text), platform::Error);
        EXPECT_TRUE(Audio::music.exists("tune"));
        EXPECT_FALSE(Audio::music.exists("other"));
        // The instance started under the good definition must keep playing, so the libraries may
        // not be cleared ahead of the checks.
        EXPECT_FALSE(tune->finished);
        EXPECT_TRUE(Audio::isPlaying("tune"));
        EXPECT_EQ(Audio::config.dreamworldDroneWakingVolume, 0.25);
        // The remembered text decides whether the next load counts as unchanged. If the broken
        // text were stored, loading it again would pass for a repeat instead of being rejected.
        EXPECT_EQ(Audio::cachedJson, good);
    }
}

// Follows one playing track through a focus-in with a broken override and then one with a changed
// override, to show which of them may stop it.
TEST_F(AudioTest, FocusInReloadsTheOverrideFileAndIgnoresABrokenOne) {
    writeTone("music/loop.wav", 500);
    const auto overridePath = root / "../../../audio.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next load reads it.
    auto writeOverride = [&](const std::string& text) { std::ofstream(overridePath) << text; };
    writeOverride(R"({"version": 2, "music": [{"id": "tune", "file": "loop"}], "sounds": []})");
    Audio::autoLoad();
    auto tune = Audio::loop("tune");

    // Keeps the id but drops the file name, so the record fails the check for a source key.
    writeOverride(R"({"version": 2, "music": [{"id": "tune"}], "sounds": []})");
    platform::FocusEvent focus(platform::FocusEvent::FOCUS_IN);
    // The error that load throws has to end inside the handler, as a log line, because it would
    // otherwise escape into the event dispatch.
    EXPECT_NO_THROW(Audio::onFocusIn(focus));
    EXPECT_EQ(logCount("Audio definition not reloaded: Audio library version 2 aliases require either 'all', "
                       "'file' or 'random' instead of 'files'"),
              1);
    EXPECT_FALSE(tune->finished);
    // The broken text is not remembered: it is read (and reported) again at the next focus-in.
    Audio::onFocusIn(focus);
    // The log is not cleared in between, so the second report brings the count to 2.
    EXPECT_EQ(logCount("Audio definition not reloaded: Audio library version 2 aliases require either 'all', "
                       "'file' or 'random' instead of 'files'"),
              2);

    writeOverride(R"({"version": 2, "music": [{"id": "song", "file": "loop"}], "sounds": []})");
    Audio::onFocusIn(focus);
    // The old instance belongs to an alias that the rebuild throws away, so it is stopped rather
    // than left playing.
    EXPECT_TRUE(tune->finished); // a changed definition rebuilds the libraries
    EXPECT_TRUE(Audio::music.exists("song"));
    EXPECT_FALSE(Audio::music.exists("tune"));
}

// Loading an identical text must not interrupt the music, yet it still has to notice sound files
// that were edited in the meantime.
TEST_F(AudioTest, SameTextAgainOnlyMarksFilesForACheck) {
    writeTone("music/loop.wav", 500);
    const std::string text = R"({"version": 2, "music": [{"id": "tune", "file": "loop"}], "sounds": []})";
    Audio::load(text);
    auto tune = Audio::loop("tune");
    // This reference points into the alias table, so it relies on the second load leaving that
    // table in place.
    const auto& file = Audio::music.aliases.at("tune")->layers[0]->files[0];
    // Starting the track has read the file, which clears its mark; without this check the
    // expectation after the second load would prove nothing.
    EXPECT_FALSE(file->needToCheckCache());
    Audio::load(text);
    EXPECT_FALSE(tune->finished);
    EXPECT_TRUE(file->needToCheckCache());
}

// Walks through the sources in order of preference: nothing, the packaged asset, the override
// beside it, and the asset again once the override is gone.
TEST_F(AudioTest, DefinitionComesFromTheOverrideElseTheAssetElseNowhere) {
    // Nothing at all: the libraries stay empty.
    Audio::autoLoad();
    // Loading with no definition at all is accepted quietly, so the failure shows up at the first
    // use of an id.
    try {
        Audio::play("tune");
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Audio not found: tune");
    }
    // The packaged text asset "audio".
    std::ofstream(root / "audio.json")
        << R"({"version": 2, "music": [{"id": "packaged", "file": "a"}], "sounds": []})";
    // Answers for the definition alone and for no sound file, which is enough here because nothing
    // is played from the packaged list.
    Audio::setAssetLookup([this](const std::string& id) -> std::optional<std::string> {
        if (id == "audio") return (root / "audio.json").string();
        return std::nullopt;
    });
    Audio::autoLoad();
    EXPECT_TRUE(Audio::music.exists("packaged"));
    // The override beside the asset root wins while it exists.
    std::ofstream(root / "../../../audio.json")
        << R"({"version": 2, "music": [{"id": "local", "file": "a"}], "sounds": []})";
    // The lookup still offers the packaged text at this point, so finding "local" proves that the
    // override is preferred.
    Audio::autoLoad();
    EXPECT_TRUE(Audio::music.exists("local"));
    std::filesystem::remove(root / "../../../audio.json");
    // The source is chosen anew at this load, so removing the override brings the packaged list
    // back.
    Audio::autoLoad();
    EXPECT_TRUE(Audio::music.exists("packaged"));
}

// Splits start-up into its two halves: the definition is loaded within init, while the listener
// waits in the main thread's queue.
TEST_F(AudioTest, InitListensForFocusFromTheMainThread) {
    std::ofstream(root / "../../../audio.json")
        << R"({"version": 2, "music": [{"id": "a", "file": "a"}], "sounds": []})";
    platform::EventDispatcher stage;
    Audio::init(&stage, true);
    EXPECT_TRUE(Audio::music.exists("a"));
    EXPECT_FALSE(stage.hasEventListener(platform::FocusEvent::FOCUS_IN)); // not from the loader's thread
    // Runs the queued work, which is what attaches the listener to the stage.
    platform::MainThread::runPending();
    ASSERT_TRUE(stage.hasEventListener(platform::FocusEvent::FOCUS_IN));
    // The text has to differ from the first one, or the reload would count as unchanged and leave
    // the libraries as they were.
    std::ofstream(root / "../../../audio.json")
        << R"({"version": 2, "music": [{"id": "b", "file": "a"}], "sounds": []})";
    platform::FocusEvent focus(platform::FocusEvent::FOCUS_IN);
    // Goes through the stage instead of calling the handler directly, so the registration itself
    // is tested.
    stage.dispatchEvent(focus);
    EXPECT_TRUE(Audio::music.exists("b"));
}

// Uses the real asset lookup in place of a stub, from the manifest through to a decoded sound.
TEST_F(AudioTest, PackagedAssetsAreFoundThroughTheManifestOfTheAssetRoot) {
    Audio::reset(); // the defaults: the asset root and manifest of platform::Assets
    platform::Assets::setRoot(root.string());
    EXPECT_EQ(Audio::assetRoot(), root.string());
    std::filesystem::create_directories(root / "data" / "packed");
    std::ofstream(root / "data/audio.json")
        << R"({"version": 2, "music": [{"id": "tune", "file": "t"}], "sounds": []})";
    writeTone("data/packed/t.ogg", 300);
    // The ids differ from the paths on purpose: "music/t.ogg" lies in data/packed, so the file can
    // be reached through the manifest but not by joining the root and the id.
    std::ofstream(root / "manifest.json")
        << R"({"version": 1, "assets": {"audio": "data/audio.json", "music/t.ogg": "data/packed/t.ogg"}})";
    platform::Assets::setRoot(root.string()); // reads the new manifest
    Audio::autoLoad();
    ASSERT_TRUE(Audio::music.exists("tune"));
    // The alias names just "t"; the folder and the extension are added by the library to form the
    // asset id.
    EXPECT_NEAR(Audio::music.lengthOf("tune"), 300, 1);
    // The asset root is global state, so it is put back to keep later tests away from this test's
    // folder.
    platform::Assets::setRoot("");
}
