// The check a pack's audio definition is held to: every id the game asks for, in its library.
#include "AudioTestSupport.h"

#include "audio/AliasIds.h"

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
