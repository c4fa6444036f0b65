// A one-room garden for level tests: the room's text as level 0 at (0, 0) on the built pack, the
// player on its spawn, and readings of the room as a small map, of animation queues and of sounds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "render/Animator.h"
#include "render/AnimatorQueue.h"
#include "render/CallbackAnimator.h"
#include "render/ReverseAnimator.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "render/StillAnimator.h"
#include "support/GardenRig.h"

namespace levelrig {

// The room's grid rows (the legend of the level texts) under a name and one snowman record.
inline gardenrig::Options room(const std::string& grid, const std::string& snowmen = "bald buttons") {
    gardenrig::Options options;
    options.levels = "Room\n" + snowmen + "\n" + grid + "\n";
    options.layout = "LAYOUT VERSION 1\n\n0,0\n\n";
    return options;
}

struct Room {
    explicit Room(const std::string& grid, const std::string& snowmen = "bald buttons")
        : garden(room(grid, snowmen)) {
        garden.build();
    }

    Overworld& world() { return *garden.world; }
    Level& level() { return *garden.world->levels.at(0); }
    Entity& player() { return *garden.world->player; }

    // What a step does right away, as the garden's step would take it (the state it returns is the
    // world's state).
    PlayerState walk(Direction d) {
        garden.sounds.clear();
        world().state = level().walk(d);
        return world().state;
    }

    ::testing::AssertionResult settle() { return garden.settle(); }

    // One character a tile, rows top first: the player 'P'; balls by the level-text digits
    // (1 small, 2 medium, 3 small on medium, 4 large, 5 small on large, 6 medium on large), 'D' a
    // snowman; '#' a hedge; otherwise the floor ('.' snow, '\'' grass, ':' other); ' ' nothing.
    std::string map() {
        std::string text;
        Level& l = level();
        for (int32_t y = l.offsetY; y < l.offsetY + l.tilesHigh; ++y) {
            if (!text.empty()) text += "\n";
            for (int32_t x = l.offsetX; x < l.offsetX + l.tilesWide; ++x)
                text += tile(x, y);
        }
        return text;
    }

    char tile(int32_t x, int32_t y) {
        const auto& grid = *level().entities;
        bool s = false, m = false, lg = false, snowman = false, hedge = false;
        for (const auto& e :
             grid.cell(x, y) ? grid.cell(x, y)->physical : std::vector<std::shared_ptr<Entity>>{}) {
            s |= e->type == EntityType::small;
            m |= e->type == EntityType::medium;
            lg |= e->type == EntityType::large;
            snowman |= (e->type & EntityType::snowball) && (e->type & EntityType::obstacle);
            hedge |= e->type == EntityType::hedge;
        }
        if (snowman) return 'D';
        if (s && m) return '3';
        if (s && lg) return '5';
        if (m && lg) return '6';
        if (s) return '1';
        if (m) return '2';
        if (lg) return '4';
        if (hedge) return '#';
        if (player().x == x && player().y == y) return 'P';
        auto floor = grid.at(x, y, EntityType::floor);
        if (!floor) return ' ';
        return floor->type == EntityType::snow ? '.' : floor->type == EntityType::grass ? '\'' : ':';
    }

    std::shared_ptr<Entity> ballAt(int32_t x, int32_t y) {
        return level().entities->at(x, y, EntityType::snowball);
    }
    std::shared_ptr<Entity> floorAt(int32_t x, int32_t y) {
        return level().entities->at(x, y, EntityType::floor);
    }

    gardenrig::Garden garden;
};

// The actions waiting on an entity's queue, the running one first: animation names, "still " + name
// for a held frame, "back " + name for one played backwards, "call" for a callback.
inline std::string chain(const Entity& e) {
    std::string text;
    auto q = e.view->animator->queue;
    if (!q) return text;
    std::vector<std::shared_ptr<AnimatorAction>> actions;
    if (q->action) actions.push_back(q->action);
    actions.insert(actions.end(), q->queue.begin(), q->queue.end());
    for (const auto& a : actions) {
        if (!text.empty()) text += ", ";
        if (auto r = std::dynamic_pointer_cast<ReverseAnimator>(a))
            text += "back " + r->animation->name;
        else if (auto p = std::dynamic_pointer_cast<SteppingAnimator>(a))
            text += p->animation->name;
        else if (auto s = std::dynamic_pointer_cast<StillAnimator>(a))
            text += "still " + s->animation->name;
        else
            text += "call";
    }
    return text;
}

inline std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

} // namespace levelrig
