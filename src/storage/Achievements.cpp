// Achievement grants and the stand-in used while no store client is attached.
#include "storage/Achievements.h"

#include <array>
#include <utility>

#include "platform/Log.h"
#include "storage/Progress.h"

namespace {

// Answers that achievements cannot be set and never calls back.
class NoStoreClient : public StoreClient {
  public:
    void init(int) override {}
    bool setAchievement(const std::string&) override { return false; }
    void onEnterFrame() override {}
};

// Made on first use and never left null, which lets storeClient() dereference it unchecked.
std::shared_ptr<StoreClient>& client() {
    static std::shared_ptr<StoreClient> c = std::make_shared<NoStoreClient>();
    return c;
}

} // namespace

void Achievements::setStoreClient(std::shared_ptr<StoreClient> c) {
    client() = c ? std::move(c) : std::make_shared<NoStoreClient>();
}

StoreClient& Achievements::storeClient() {
    return *client();
}

void Achievements::init() {
    // Both steps reach only the client held now. One set later gets neither the init call nor the
    // callback, so setStoreClient belongs before this.
    storeClient().init(STORE_APP_ID);
    storeClient().whenAchievementStored = [](const std::string& message) { debug(message); };
}

void Achievements::achieveAchievement(const std::string& id) {
    // The client's answer is ignored: the id is recorded even when the store refuses it, which is
    // what gives regrantRecorded something to offer again.
    storeClient().setAchievement(id);
    Progress::achieved(id);
}

void Achievements::regrantRecorded() {
    for (const std::string& id : Progress::getAchievements())
        achieveAchievement(id);
}

void Achievements::tick() {
    storeClient().onEnterFrame();
}

void Achievements::debug(const std::string& message) {
    platform::log("SteamWrap: " + message);
}

std::optional<std::string> Achievements::toGoogle(const std::string& id) {
    static const std::array<std::pair<const char*, const char*>, 5> ids = {{
        {"completed", "tarnwick_achievement_completed"},
        {"butterflies", "tarnwick_achievement_butterflies"},
        {"dream", "tarnwick_achievement_dream"},
        {"bff", "tarnwick_achievement_bff"},
        {"hugs", "tarnwick_achievement_hugs"},
    }};
    // Compares the text exactly, case included: "dream" gives "tarnwick_achievement_dream", while
    // "Dream" matches no entry and falls through to nullopt.
    for (const auto& [name, google] : ids) {
        if (id == name) return std::string(google);
    }
    return std::nullopt;
}
