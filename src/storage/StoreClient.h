// What the achievements need of a game store's client: set an achievement, pump its callbacks.
#pragma once

#include <functional>
#include <string>

class StoreClient {
  public:
    virtual ~StoreClient() = default;
    virtual void init(int appId) = 0;
    // True when the store took the achievement.
    virtual bool setAchievement(const std::string& id) = 0;
    virtual void onEnterFrame() = 0;
    // Called by the client when the store confirms a stored achievement.
    std::function<void(const std::string&)> whenAchievementStored;
};
