// The check a pack's audio definition is held to: every id the game asks for, in its library.
#include "AudioTestSupport.h"

#include "audio/AliasIds.h"
#include "support/ReadFile.h"
#include "support/SkipOrFail.h"

#include <fstream>
#include <sstream>

TEST_F(AudioTest, MissingAliasesAreNamedWithTheirLibrary) {
    std::string music = "[", sounds = "[";
    for (const auto& id : audio::AliasIds::music())
        if (id != "background_ending") music += "{\"id\": \"" + id + "\", \"file\": \"x\"},";
    for (const auto& id : audio::AliasIds::sounds())
        if (id != "undo") sounds += "{\"id\": \"" + id + "\", \"file\": \"x\"},";
    music += R"({"id": "undo", "file": "x"}])"; // in the wrong library: start-up caches it from sounds
    sounds += R"({"id": "extra", "file": "x"}])";
    define(music, sounds);
    EXPECT_EQ(audio::AliasIds::missingFrom(Audio::music, Audio::sounds),
              (std::vector<std::string>{"music: background_ending", "sounds: undo"}));
}

TEST_F(AudioTest, BuiltPackDefinesEveryAliasTheGameAsksFor) {
    const std::filesystem::path packRoot = std::filesystem::path(TARNWICK_BINARY_DIR) / "assets";
    if (!std::filesystem::exists(packRoot / "manifest.json")) SKIP_OR_FAIL() << "no pack built in this tree";
    Audio::reset();
    Audio::setAssetRoot(packRoot.string());
    auto path = Audio::music.findAsset("audio");
    ASSERT_TRUE(path) << "the manifest names no \"audio\" asset";
    Audio::load(testsupport::readFile(*path));
    EXPECT_EQ(audio::AliasIds::missingFrom(Audio::music, Audio::sounds), std::vector<std::string>{});
    // Every file the definition names is found and decodes.
    for (auto* library : {&Audio::music, &Audio::sounds})
        for (const auto& [id, alias] : library->aliases)
            EXPECT_GT(library->lengthOf(id), 0) << id;
}
