// The game's five achievements. Each grant goes to the store client and into the saved progress,
// so an achievement earned while no store was reachable is granted again at a later start.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "storage/StoreClient.h"

class Achievements {
  public:
    Achievements() = delete;

    // No store application is attached to this build.
    static constexpr int STORE_APP_ID = 0;

    // Starts the store client (the stand-in unless another was set) and listens to it.
    static void init();
    static void achieveAchievement(const std::string& id);
    // Grants every id of the saved progress again, in the order they were earned.
    static void regrantRecorded();
    static void tick();
    static void debug(const std::string& message);
    // The mobile store's identifier of an id; nothing for ids that are not the five.
    static std::optional<std::string> toGoogle(const std::string& id);

    // The client to talk to; null restores the stand-in, which takes no achievement.
    static void setStoreClient(std::shared_ptr<StoreClient> client);
    static StoreClient& storeClient();
};
