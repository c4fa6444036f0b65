// Achievements reach the store client and the saved progress; recorded ones are granted again.
#include "StorageTest.h"

using Json = Files::Record;

namespace {
// Stands in for the store and keeps what it is told in call order, so that a test can compare
// whole lists. It reports success for whatever name it is given.
class RecordingStore : public StoreClient {
  public:
    void init(int appId) override { inits.push_back(appId); }
    bool setAchievement(const std::string& id) override {
        set.push_back(id);
        return true;
    }
    void onEnterFrame() override { ++frames; }
    std::vector<int> inits;
    std::vector<std::string> set;
    int frames = 0;
};
} // namespace

class AchievementsTest : public StorageTest {
  protected:
    void SetUp() override {
        StorageTest::SetUp();
        store = std::make_shared<RecordingStore>();
        // The fixture keeps its own pointer to the client it hands over, to read the calls
        // afterwards.
        Achievements::setStoreClient(store);
    }
    std::shared_ptr<RecordingStore> store;
};

TEST_F(AchievementsTest, RecordedAchievementsAreGrantedAgainInOrderWithoutWriting) {
    put("progress.json", R"({"version": 6, "achieved": ["dream", "hugs", "completed"]})");
    Progress::init();
    Achievements::init();
    Achievements::regrantRecorded();
    EXPECT_EQ(store->set, (std::vector<std::string>{"dream", "hugs", "completed"}));
    EXPECT_EQ(Progress::data["achieved"], Json({"dream", "hugs", "completed"}));
    // The list was already in the record, so granting it again queues no write of the file.
    EXPECT_EQ(Files::pending(), 0u);
}

TEST_F(AchievementsTest, NothingRecordedGrantsNothing) {
    Progress::init();
    Achievements::regrantRecorded();
    EXPECT_TRUE(store->set.empty());
    EXPECT_FALSE(Progress::data.contains("achieved"));
}

TEST_F(AchievementsTest, GrantingTwiceAsksTheStoreTwiceAndRecordsOnce) {
    Achievements::achieveAchievement("bff");
    Achievements::achieveAchievement("bff");
    EXPECT_EQ(store->set, (std::vector<std::string>{"bff", "bff"}));
    EXPECT_EQ(Progress::data["achieved"], Json({"bff"}));
    EXPECT_EQ(Files::pending(), 1u);
}

TEST_F(AchievementsTest, WithoutAStoreTheGrantIsStillRecordedAndSaved) {
    // Null is a valid client here: storeClient() can still be called afterwards, and its
    // setAchievement answers false instead of failing.
    Achievements::setStoreClient(nullptr);
    Achievements::init();
    EXPECT_FALSE(Achievements::storeClient().setAchievement("dream"));
    Achievements::achieveAchievement("butterflies");
    Achievements::tick();
    Files::flush();
    EXPECT_EQ(Files::loadProgress()->at("achieved"), Json({"butterflies"}));
}

TEST_F(AchievementsTest, StoreCallbacksArePumpedAndLogged) {
    Achievements::init();
    EXPECT_EQ(store->inits, std::vector<int>{Achievements::STORE_APP_ID});
    Achievements::tick();
    Achievements::tick();
    EXPECT_EQ(store->frames, 2);
    ASSERT_TRUE(store->whenAchievementStored);
    // The recording client never sets this callback itself, so the code under test has put it
    // there by now. Calling it by hand plays the store's answer, which reaches the log behind a
    // prefix.
    store->whenAchievementStored("stored hugs");
    EXPECT_EQ(lines(), std::vector<std::string>{"SteamWrap: stored hugs"});
}

TEST_F(AchievementsTest, MobileStoreIdentifiers) {
    for (const char* id : {"completed", "butterflies", "dream", "bff", "hugs"}) {
        EXPECT_TRUE(Achievements::toGoogle(id).has_value()) << id;
    }
    EXPECT_NE(Achievements::toGoogle("completed"), Achievements::toGoogle("hugs"));
    // The lookup respects case, and a name it does not know, the empty one included, gives no
    // identifier rather than a default.
    EXPECT_FALSE(Achievements::toGoogle("Completed").has_value());
    EXPECT_FALSE(Achievements::toGoogle("").has_value());
}
