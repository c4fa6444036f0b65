// Sound files: where a file is found, when it is read again, and loading on the worker thread while
// the main thread plays and the definition is replaced.
#include "AudioTestSupport.h"

#include "audio/AudioAlias.h"
#include "audio/AudioAliasFile.h"
#include "audio/AudioAliasLayer.h"
#include "platform/Error.h"
#include "platform/sound/Sound.h"

#include <map>
#include <thread>

namespace {

std::string sid(int i) {
    std::string id("s");
    id += std::to_string(i);
    return id;
}

// A list of aliases "s0".."s<n-1>", each naming the file of the same name.
std::string numberedAliases(int count) {
    std::string list = "[";
    for (int i = 0; i < count; ++i) {
        const std::string name = sid(i);
        if (i > 0) list += ",";
        list += "{\"id\": \"" + name + "\", \"file\": \"" + name + "\"}";
    }
    return list + "]";
}

std::shared_ptr<audio::AudioAliasFile> fileOf(audio::AudioLibrary& library, const std::string& id) {
    return library.aliases.at(id)->layers.at(0)->files.at(0);
}

} // namespace

class AudioFileTest : public AudioTest {
  protected:
    void SetUp() override {
        AudioTest::SetUp();
        Audio::setAssetLookup([this](const std::string& id) -> std::optional<std::string> {
            auto it = assets.find(id);
            if (it == assets.end()) return std::nullopt;
            return it->second;
        });
    }
    // A packaged asset under a folder of its own, known to the lookup by id.
    void addAsset(const std::string& id, double milliseconds) {
        writeTone("packaged/" + id, milliseconds);
        assets[id] = (root / "packaged" / id).string();
    }
    std::string onDisk(const std::string& relative) { return root.string() + "/" + relative; }

    std::map<std::string, std::string> assets;
};

TEST_F(AudioFileTest, LookupPrefersTheFolderAboveTheRootThenWavThenTheAssetLibrary) {
    struct Case {
        std::vector<std::string> disk;
        std::vector<std::string> packaged;
        audio::FilePath expected;
    };
    const Case cases[] = {
        {{"../../../sounds/push.wav", "sounds/push.ogg"},
         {},
         audio::FilePath::OnFileSystem(onDisk("../../../sounds/push.wav"))},
        {{"../../../sounds/push.ogg", "sounds/push.wav"},
         {},
         audio::FilePath::OnFileSystem(onDisk("../../../sounds/push.ogg"))},
        {{"sounds/push.wav", "sounds/push.ogg"},
         {},
         audio::FilePath::OnFileSystem(onDisk("sounds/push.wav"))},
        {{"sounds/push.ogg"}, {"sounds/push.ogg"}, audio::FilePath::OnFileSystem(onDisk("sounds/push.ogg"))},
        {{}, {"sounds/push.ogg"}, audio::FilePath::InAssetLibrary("sounds/push.ogg")},
        {{"sounds/push.mp3"}, {"sounds/push.wav"}, audio::FilePath::Missing()},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(root / "sounds");
        std::filesystem::remove_all(root / "../../../sounds");
        assets.clear();
        for (const auto& path : c.disk)
            writeTone(path, 100);
        for (const auto& id : c.packaged)
            addAsset(id, 100);
        define("[]", R"([{"id": "p", "file": "push"}])");
        clearLog();
        SCOPED_TRACE(c.expected.value);
        EXPECT_EQ(fileOf(Audio::sounds, "p")->getFilePath(), c.expected);
        // Every lookup that misses the disk says so, also when the asset library then has the file.
        EXPECT_EQ(logCount("Sound does not exist: push"),
                  c.expected.kind == audio::FilePath::Kind::OnFileSystem ? 0 : 1);
    }
}

TEST_F(AudioFileTest, DottedNameReplacesItsExtensionOnDiskButNotInTheAssetId) {
    addAsset("music/drone.long.ogg", 100);
    define(R"([{"id": "d", "file": "drone.long"}])");
    auto file = fileOf(Audio::music, "d");
    EXPECT_EQ(file->getFilePath(), audio::FilePath::InAssetLibrary("music/drone.long.ogg"));
    writeTone("music/drone.wav", 100);
    EXPECT_EQ(file->getFilePath(), audio::FilePath::OnFileSystem(onDisk("music/drone.wav")));
}

TEST_F(AudioFileTest, FileIsReadAgainOnlyWhenItChanged) {
    writeTone("music/a.wav", 300);
    addAsset("music/b.ogg", 200);
    addAsset("music/a.ogg", 900);
    define(R"([{"id": "a", "file": "a"}, {"id": "b", "file": "b"}, {"id": "c", "file": "c"}])");
    auto a = fileOf(Audio::music, "a");
    auto b = fileOf(Audio::music, "b");
    auto c = fileOf(Audio::music, "c");

    auto first = a->get();
    ASSERT_TRUE(first);
    EXPECT_EQ(a->cacheType().kind, audio::CacheType::Kind::FromFileSystem);
    a->dirtyCache();
    EXPECT_EQ(a->get(), first); // unchanged on disk: the same sound
    writeTone("music/a.wav", 400);
    EXPECT_EQ(a->get(), first); // not marked: not checked
    a->dirtyCache();
    auto second = a->get();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_NEAR(second->length(), 400, 1);
    // Deleted from disk while the asset library has the name: the disk sound stays.
    std::filesystem::remove(root / "music/a.wav");
    a->dirtyCache();
    EXPECT_EQ(a->get(), second);
    EXPECT_EQ(a->cacheType().kind, audio::CacheType::Kind::FromFileSystem);

    // From the asset library until a file appears on disk and the file is checked again.
    auto packaged = b->get();
    ASSERT_TRUE(packaged);
    EXPECT_EQ(b->cacheType().kind, audio::CacheType::Kind::FromAssetLibrary);
    writeTone("music/b.wav", 600);
    EXPECT_EQ(b->get(), packaged);
    b->dirtyCache();
    EXPECT_NEAR(b->get()->length(), 600, 1);
    EXPECT_EQ(b->cacheType().kind, audio::CacheType::Kind::FromFileSystem);

    // Found nowhere, then found once it exists and the file is checked again.
    EXPECT_FALSE(c->get());
    EXPECT_EQ(c->cacheType().kind, audio::CacheType::Kind::None);
    writeTone("music/c.wav", 100);
    EXPECT_FALSE(c->get());
    c->dirtyCache();
    EXPECT_TRUE(c->get());
}

TEST_F(AudioFileTest, UndecodableFileIsReportedOnceAndReadAgainOnlyWhenItChanges) {
    std::filesystem::create_directories(root / "sounds");
    std::ofstream(root / "sounds/bad.wav") << "not a sound";
    writeTone("sounds/empty.wav", 0);
    define("[]", R"([{"id": "bad", "file": "bad"}, {"id": "empty", "file": "empty"}])");
    for (const char* id : {"bad", "empty"}) {
        SCOPED_TRACE(id);
        clearLog();
        auto file = fileOf(Audio::sounds, id);
        for (int i = 0; i < 3; ++i) {
            file->dirtyCache();
            EXPECT_FALSE(file->get());
        }
        EXPECT_EQ(file->get_length(), 0);
        int reports = 0;
        for (const auto& line : logLines)
            reports += line.rfind("Sound could not be loaded: ", 0) == 0;
        EXPECT_EQ(reports, 1);
    }
}

TEST_F(AudioFileTest, LengthOfIsTheLongestFileOfAnyLayer) {
    writeTone("music/short.wav", 1500);
    writeTone("music/long.wav", 2300);
    define(R"([{"id": "pair", "all": ["short", ["missing", "long"]]}, {"id": "gone", "file": "missing"}])");
    EXPECT_NEAR(Audio::music.lengthOf("pair"), 2300, 1);
    EXPECT_EQ(Audio::music.lengthOf("gone"), 0);
    EXPECT_EQ(Audio::music.lengthOf("unknown"), 0);
}

TEST_F(AudioFileTest, CachingByIdAndTheWorkerThread) {
    for (int i = 0; i < 12; ++i)
        writeTone("sounds/" + sid(i) + ".wav", 200);
    define("[]", numberedAliases(12));
    try {
        Audio::sounds.cache("nope");
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Alias does not exist: nope");
    }
    EXPECT_FALSE(Audio::sounds.loaderRunning());
    Audio::sounds.cache("s0", true);
    EXPECT_FALSE(fileOf(Audio::sounds, "s0")->needToCheckCache()); // loaded on this thread
    EXPECT_FALSE(Audio::sounds.loaderRunning());
    for (int i = 1; i < 12; ++i)
        Audio::sounds.cache(sid(i));
    EXPECT_TRUE(Audio::sounds.loaderRunning());
    // The main thread asks for the same files while the worker loads them: each use waits for a
    // load under way instead of finding no sound.
    for (int i = 11; i >= 1; --i) {
        auto sound = fileOf(Audio::sounds, sid(i))->get();
        ASSERT_TRUE(sound);
        EXPECT_NEAR(sound->length(), 200, 1);
    }
    Audio::sounds.stopLoader();
    EXPECT_FALSE(Audio::sounds.loaderRunning());
}

TEST_F(AudioFileTest, ReloadWhileTheWorkerStillHoldsOldAliases) {
    for (int i = 0; i < 30; ++i)
        writeTone("sounds/" + sid(i) + ".wav", 2000, 22050);
    define("[]", numberedAliases(30));
    std::weak_ptr<audio::AudioAlias> old = Audio::sounds.aliases.at("s29");
    for (int i = 0; i < 30; ++i)
        Audio::sounds.cache(sid(i));
    // A new definition drops the table while the worker is still busy with the old aliases; it
    // keeps them alive until it is done with them.
    define("[]", R"([{"id": "fresh", "file": "s0"}])");
    EXPECT_FALSE(Audio::sounds.exists("s29"));
    Audio::sounds.cache("fresh");
    auto fresh = fileOf(Audio::sounds, "fresh");
    while (Audio::sounds.queuedForLoading() > 0)
        std::this_thread::yield();
    Audio::sounds.stopLoader(); // ends cleanly, also with work in hand
    EXPECT_TRUE(old.expired());
    EXPECT_TRUE(fresh->get());
}
