// What a level needs of the world it is part of (the garden or the dream): the world's grid and player,
// the input flow around a move, the thought bubble and the HUD as the world shows them, the garden life
// a move stirs, and the route search over the world. The world implements it and hands itself to each
// of its levels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/PlayerState.h"

class Entities;
class Entity;
class Level;
class SignalThing;

class LevelWorld {
  public:
    virtual ~LevelWorld() = default;

    // The world's grid (every level's entities are listed in it too), its per-frame signal and player.
    virtual Entities& worldGrid() = 0;
    virtual SignalThing& frameSignal() = 0;
    virtual std::shared_ptr<Entity> playerEntity() const = 0;
    virtual PlayerState playerState() const = 0;
    virtual void setPlayerState(PlayerState value) = 0;
    // The dream's own rules apply; the title is showing.
    virtual bool isDream() const = 0;
    virtual bool showsTitle() const = 0;
    // The world's levels by layout index (entries may be null).
    virtual const std::vector<std::shared_ptr<Level>>& roomLevels() const = 0;
    // The room the player stands in or is blocked at; null outside the rooms.
    virtual Level* playersRoom() const = 0;
    // The grid of the world's own things outside its rooms (null before the world has one).
    virtual Entities* outsideRoomsGrid() = 0;

    // The input flow around a move.
    // One input walks several steps; the step now taken is the first of a new input.
    virtual bool walkingLong() const = 0;
    virtual bool firstMoveOfInput() const = 0;
    virtual bool inputWaiting() const = 0;
    // The code is taken before anything already waiting.
    virtual void takeFirst(int32_t code) = 0;
    // A move ended with the player on (x, y): the next one is no longer the input's first.
    virtual void moveEnded(int32_t x, int32_t y) = 0;
    virtual void checkInput() = 0;
    // No input mode takes input until the world picks one again.
    virtual void dropInputMode() = 0;
    virtual void updateHUD() = 0;
    virtual void hideHUD(double seconds) = 0;
    virtual void saveLevel(Level& level) = 0;

    // The thought bubble.
    virtual void showThoughtBubble(const std::string& text) = 0;
    virtual void closeBubble(bool immediately) = 0;
    // Hides the bubble at once, without its closing animation or sound (a reset puts the room back
    // behind a fade: nothing of the bubble closes after it).
    virtual void hideBubble() = 0;
    virtual bool bubbleVisible() const = 0;
    virtual bool bubbleShowsImage() const = 0;
    // The hint that teaches pushing a ball twice with one swipe is showing.
    virtual bool bubbleShowsSwipeHint() const = 0;

    // Garden life.
    virtual void disturbButterflies() = 0;
    virtual std::shared_ptr<Entity> addButterfly(Level& level, int32_t x, int32_t y) = 0;
    virtual void checkButterflyAchievement() = 0;
    // A snowman was hugged (the world checks whether every one has been).
    virtual void snowmanHugged() = 0;
    // The music of a hug, by its alias, for a while.
    virtual void playHugMusic(const std::string& alias) = 0;

    // The route search over the world.
    // The closed entrances connected to `door` that a completion opens (`door` among them).
    virtual std::vector<std::shared_ptr<Entity>> closedDoorsNear(const std::shared_ptr<Entity>& door) = 0;
    // The player can walk to (x, y) with the listed tiles blocked.
    virtual bool canReach(int32_t x, int32_t y, const std::vector<std::pair<int32_t, int32_t>>& blocked) = 0;
};
