// The dream: the night version of the garden, entered by falling asleep on a bench. It reads its own
// layout, brings in copies of the snowmen built in the garden and moves balls by its own rule: a
// pushed ball never grows, it keeps its size on snow and shrinks on any other floor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Direction.h"
#include "model/PlayerState.h"
#include "overworld/Overworld.h"
#include "platform/geom/Point.h"

class Dizedur;
class Entity;
class SpritesheetView;

namespace platform {
class Actuator;
} // namespace platform

class DreamWorld : public Overworld {
  public:
    // By layout line: where each level the dream includes lies; empty for the others.
    std::vector<std::optional<platform::Point>> levelPositions;
    // What this stay put into the fake level's grid: the snowmen's copies, the benches brought in
    // and the floors the balls marked. Dropped and rebuilt by checkDreamChanges.
    std::vector<std::shared_ptr<Entity>> tempEntities;
    // Every bench of the layout; in a grid only while checkDreamChanges has brought it in.
    std::vector<std::shared_ptr<Entity>> benches;
    // Every topiary of the layout; in the fake level's grid only while the dream is completed.
    std::vector<std::shared_ptr<Entity>> topiaries;
    // Every sign of the layout; always in the grid, seen only once the garden is completed.
    std::vector<std::shared_ptr<Entity>> signs;
    // Set when the player snoozes here: the garden then puts its player on the dream player's tile.
    bool keepPosition = false;
    // From the moment the player wakes until the dream is entered again: the dream takes no more
    // input (nothing queued, held or tapped plays on under the fade) and a reset is ignored.
    bool waking = false;
    // The inclusive extent of the cells of the levels this dream includes.
    int32_t minWorldX = 100000;
    int32_t minWorldY = 100000;
    int32_t maxWorldX = -100000;
    int32_t maxWorldY = -100000;

    // Ids of floors made outside the world bounds come from here, above every id the cell formula
    // and the snowman copies can give, so an undo never mixes two entities up.
    int32_t nextOutsideFloorId = 0;
    // The pending rebuild of both worlds after the first dream snowman (null when none is pending).
    std::shared_ptr<platform::Actuator> rebuildTimer;

    // The declared fields get their values and `dream` is set; the layout is read by init().
    DreamWorld();
    // The garden's second phase through this world's layout pass, then the dream's own settings.
    void init() override;
    // A complete dream world: both phases.
    static std::shared_ptr<DreamWorld> create();
    ~DreamWorld() override;

    // Overrides of the garden world.
    void loadLayout(const std::string& text) override;
    PlayerState walk(Direction direction) override;
    void updateBackgroundMusic() override;
    void updateOverlayMusic() override;
    virtual std::string getBackgroundMusicIdFromState();
    void updateCameraTarget(bool immediately = false) override;
    void onAddedToStage(platform::Event& event) override;
    // Rebuilds what a stay in the dream may change: the snowmen's copies, floors, benches, the
    // topiaries, the player's tile and pose, the camera and a fresh undo history.
    void checkDreamChanges() override;
    void checkInput() override;
    void reset() override;
    void updateHUD() override;
    void createGrid() override;

    // The dream's own operations.
    virtual void playWalkingSound();
    // The step itself: which of the dream's move rules applies, and its animations and sounds.
    virtual PlayerState walk2(Direction direction);
    virtual void setInvisible(const std::shared_ptr<SpritesheetView>& view);
    virtual void doEnding();
    // The floor entity at a tile, made (as grass, recorded in the undo history) when none is there.
    virtual std::shared_ptr<Entity> makeFloorAt(int32_t x, int32_t y, int32_t type);
    // The garden's record of the snowman a dream ball stands for; null when there is none.
    virtual std::shared_ptr<Dizedur> findDizedur(const std::shared_ptr<Entity>& entity);
    // Records where in the dream the snowmen of these balls now stand, and saves their levels.
    virtual void rememberDizedur(const std::vector<std::shared_ptr<Entity>>& parts);
    virtual void onSnooze();
    virtual void gotoOverworld();
    virtual bool snowballsAreStacked();
    // The end of a step: records it for undo and takes the next input.
    virtual void movingDone();

    static double lerp(double a, double b, double t);

    // The undo id of a floor made at a tile: the cell formula inside the world bounds, a fresh one
    // outside them.
    int32_t floorIdAt(int32_t x, int32_t y);
    // The first id the snowman copies take (the cell formula's ids all lie below it).
    int32_t copyIdBase() const;

  protected:
    // The words of one step, shared by the move rules.
    struct Step {
        Direction direction;
        std::string word;
        int32_t dx = 0;
        int32_t dy = 0;
        int32_t px = 0;
        int32_t py = 0;
        std::function<void()> moveDone;
        std::function<void()> idle;
    };
    PlayerState pushSmall(const Step& step, const std::shared_ptr<Entity>& small);
    PlayerState pushMedium(const Step& step, const std::shared_ptr<Entity>& medium);
    PlayerState pushLarge(const Step& step, const std::shared_ptr<Entity>& large);
    PlayerState stackOnto(const Step& step, const std::shared_ptr<Entity>& top,
                          const std::shared_ptr<Entity>& bottom);
    PlayerState moveStacked(const Step& step, const std::shared_ptr<Entity>& top,
                            const std::shared_ptr<Entity>& bottom);
    PlayerState blockedStep(const Step& step);
    PlayerState sit(const Step& step);
    PlayerState hug(const Step& step);
    PlayerState inspect(const Step& step, const std::shared_ptr<Entity>& statue);
    PlayerState plainWalk(const Step& step);
    // Leaves a mark on the floor at a tile: the transition of the ball that passed, then its rest.
    void markFloor(const Step& step, int32_t x, int32_t y, const std::string& transition,
                   const std::string& rest, bool toSnow);
    // The three balls become a snowman; queued on the top ball's animations once it has landed.
    void buildSnowman(const std::shared_ptr<Entity>& large, const std::shared_ptr<Entity>& medium,
                      const std::shared_ptr<Entity>& small);
    // Moves the camera the least that keeps the tiles around the player on screen.
    void keepSurroundingsInView();
    // Shows the way out once the dream is complete: the camera looks at the arch and back.
    void revealExit();
    // Both worlds built anew with the whole dream layout, after the first dream snowman.
    void rebuildWorlds();
};
