// The worlds Main holds, as the dream (DreamWorlds) and the world changes (HeldWorlds) ask for them.
// New worlds are the real game's (GardenWorlds::buildWorlds); a test that builds its own fixture
// worlds derives and overrides buildWorlds.
#pragma once

#include <memory>

#include "dream/DreamSurroundings.h"
#include "overworld/WorldChanges.h"

class MainWorlds : public DreamWorlds, public HeldWorlds {
  public:
    // The game's own, connected at start-up.
    static MainWorlds& game();

    // Hands this object to the dream and to the world changes.
    void connect();

    std::shared_ptr<Overworld> garden() override;
    std::shared_ptr<DreamWorld> dream() override;
    bool ticks(const World& world) override;
    void tick(const std::shared_ptr<World>& world) override;
    void swapDream(DreamWorld& leaving, const std::shared_ptr<DreamWorld>& fresh) override;
    std::shared_ptr<World> inPlay() override;
    bool dreamInPlay() override;
    void buildWorlds() override;
    void swapIn(platform::DisplayObject* leaving, const std::shared_ptr<Overworld>& garden,
                bool onTop) override;
};
