// One puzzle room: a rectangle of world tiles with its own grid (listed in its world's grid too), its
// snowman records, its undo history, its completion and re-entry flags and the rule for one step.
// A level with levelID -1 is its world's own ground.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entities/Dizedur.h"
#include "entities/EntityRoom.h"
#include "entities/History.h"
#include "model/Direction.h"
#include "model/Entities.h"
#include "model/PlayerState.h"

class Entity;
class LevelArranger;
class LevelWorld;
class SignalThing;
struct MovePlan;

// Held by std::shared_ptr in a world: timers it starts hold it weakly.
class Level : public std::enable_shared_from_this<Level>, public EntityRoom {
  public:
    std::unique_ptr<History> history;
    // The owning world (a dream world counts); null in the editor or without a parent.
    LevelWorld* overworld = nullptr;
    // The layout editor, when the level is open in it; its levels are never refused by the world grid.
    LevelArranger* arranger = nullptr;
    // Index of the level text; -1 for a world's own ground.
    int32_t levelID = -1;
    std::shared_ptr<Entities> entities;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t tilesWide = 0;
    int32_t tilesHigh = 0;
    int32_t spawnX = 0;
    int32_t spawnY = 0;
    // Storage of `completed` (get_completed / set_completed).
    bool _completed = false;
    // Set by the world's undo just before it calls `undo`: the first held repeat waits longer.
    bool firstUndo = false;
    // False until the world has restored the saved state; until then completion shows its end look
    // at once instead of animating.
    bool loaded = false;
    std::string name;
    std::vector<std::shared_ptr<Dizedur>> snowmen;
    std::optional<int32_t> resetX;
    std::optional<int32_t> resetY;
    bool hasEntered = false;
    bool hasReentered = false;
    bool hasCompletedWithoutReentering = false;
    // The owning world's (or editor's) per-frame signal, handed to every entity the level makes.
    SignalThing* update = nullptr;

    // Builds the level's grid under `worldGrid` (none for a level without a world), fills it from the
    // level text when levelID >= 0, then starts the history with that layout.
    Level(int32_t levelID, int32_t rotation, Entities* worldGrid, SignalThing* update, int32_t offsetX,
          int32_t offsetY, LevelArranger* arranger = nullptr);
    // A level of a garden (or dream garden): its grid hangs under the world's grid.
    Level(int32_t levelID, int32_t rotation, LevelWorld* world, int32_t offsetX, int32_t offsetY);
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    virtual ~Level() = default;

    // Snowman records.
    // The first unassigned record, now assigned to (x, y); a fresh unlisted "bald"/"buttons" one when
    // every record is taken.
    std::shared_ptr<Dizedur> getNextDizedur(int32_t x, int32_t y);
    std::shared_ptr<Dizedur> getDizedurAt(int32_t x, int32_t y, bool create = true);

    // The owning world's fields (an owning world is required).
    PlayerState get_state() const;
    PlayerState set_state(PlayerState value);
    std::shared_ptr<Entity> get_player() const;

    // Completion, gates, flowers and re-entry.
    bool get_completed() const { return _completed; }
    // Opens (or closes) the entrances on the level's edge and shows (or hides) its flower beds.
    bool set_completed(bool value);
    // Sticky: once complete, stays complete.
    bool checkCompleted();
    // No loose snowball is left in the level's grid.
    bool isCurrentlyCompleted() const;
    // True when a world entrance inside the rectangle is open.
    bool get_unlocked() const;
    void updateFlowers(bool instant = false, bool delay = true);
    // Called by the garden on each step into the level, before `saveReset`.
    void checkIfReentering();

    // Stuck test and the end of a move.
    bool snowballsAreStacked() const;
    bool isStuck() const;
    void checkStuck();
    void movingDone(bool clearHistory = false);

    // Undo and reset.
    void save();
    void saveReset();
    void undo();
    void continueUndoing();
    void reset();

    // One step of the player in direction d; onDone runs when the step's animations end (the default
    // is movingDone). Answers Moving when something was queued, Still when nothing happens.
    PlayerState walk(Direction d, std::function<void()> onDone = nullptr);

    // Prompts (hint bubbles and highlighted buttons).
    void promptToReset();
    void promptToUndo();
    void promptToSleep();
    void promptToRate();

    // The player's resting chain facing the direction word.
    void playerIdle(const std::string& direction);
    // A sound by alias, only while the window has focus.
    void playAudio(const std::string& id);
    // A sound by alias, whatever the focus.
    static void playSound(const std::string& id);

    // What the level's entities ask of it and of its world.
    void idlePlayer(const std::string& direction) override { playerIdle(direction); }
    std::shared_ptr<Dizedur> snowmanAt(int32_t x, int32_t y) override { return getDizedurAt(x, y); }
    std::shared_ptr<Entity> worldPlayer() override;
    bool holdsWorldPlayer() override;
    std::vector<std::shared_ptr<Dizedur>>& snowmanRecords() override { return snowmen; }
    Entities* worldGrid() override;
    void saveSnowmanRecords() override;

    // Sitting, hugging and falling asleep.
    void onSnooze();
    void startHugMusic(const std::string& name);
    void hugStart();
    void testUnhug();
    void unhug();

    // The level rectangle, half-open.
    bool contains(int32_t x, int32_t y) const {
        return x >= offsetX && x < offsetX + tilesWide && y >= offsetY && y < offsetY + tilesHigh;
    }

  private:
    // Runs `action` on this level later, unless the level is gone by then (a world rebuilt while a
    // timer is pending).
    std::function<void()> later(std::function<void(Level&)> action);
    // Snowman records whose snowman is gone (all of them after a reset) are free again.
    void releaseSnowmen(bool all);
    // The end of an undone step, once every entity has played back.
    void undoStepDone();
    // Undoing a reset: everything jumps back behind the fade.
    void undoReset(const HistoryState& step);
    PlayerState blockedStep(Direction direction, const std::function<void()>& onDone, PlayerState state);
    PlayerState walkIntoObstacle(const MovePlan& plan, Direction direction,
                                 const std::function<void()>& onDone);
    // The end of the push that completes a snowman: the three balls become its parts.
    void buildSnowman(const std::shared_ptr<Entity>& head, const std::shared_ptr<Entity>& middle,
                      const std::shared_ptr<Entity>& base, const std::function<void()>& onDone);
};
