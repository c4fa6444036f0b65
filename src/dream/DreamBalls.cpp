// The dream's ball rules: a pushed ball never grows. On snow it keeps its size; on any other floor a
// large ball becomes medium, a medium one small, and a small one vanishes. The floor a ball reaches
// is marked, and the tile a lone ball left becomes snow.
#include "base/MainFlags.h"
#include "dream/DreamWorld.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "render/AnimatorQueue.h"
#include "render/SpritesheetView.h"

namespace {

constexpr int32_t STOPPER = 0x58000000;

} // namespace

PlayerState DreamWorld::pushSmall(const Step& step, const std::shared_ptr<Entity>& small) {
    const std::string& w = step.word;
    const int32_t nx = small->x, ny = small->y;
    const int32_t bx = nx + step.dx, by = ny + step.dy;
    if (!entities->at(bx, by, STOPPER)) {
        if (entities->at(bx, by, EntityType::snow)) {
            small->move(step.dx, step.dy);
            player->move(step.dx, step.dy);
            small->play("small_to_small_" + w)->still("small");
            player->play("small_to_small_" + w)->call(step.moveDone)->call(step.idle);
            markFloor(step, bx, by, "small_to_nothing_", "small_to_nothing_done_", false);
            makeFloorAt(nx, ny, EntityType::snow);
            playSound("push_small_ball_onto_snow_dream");
            return PlayerState::Moving;
        }
        // Off snow the ball is gone; a touch screen has no way to see that coming, so it refuses.
        if (MainFlags::touchscreen) return blockedStep(step);
        small->move(step.dx, step.dy);
        player->move(step.dx, step.dy);
        small->set_type(0);
        Entity* ball = small.get();
        small->play("small_to_nothing_" + w)->call([ball] { ball->stop(); });
        player->play("small_to_nothing_" + w)->call(step.moveDone)->call(step.idle);
        markFloor(step, bx, by, "small_to_nothing_", "small_to_nothing_done_", false);
        makeFloorAt(nx, ny, EntityType::snow);
        playSound("push_small_ball_and_shrink_dream");
        return PlayerState::Moving;
    }
    if (entities->at(bx, by, EntityType::small)) return blockedStep(step);
    auto medium = entities->at(bx, by, EntityType::medium);
    auto large = entities->at(bx, by, EntityType::large);
    if (medium && large) {
        // The snowman is complete: its records are marked at once, the balls become its parts
        // once the small ball has landed.
        small->move(step.dx, step.dy);
        player->move(step.dx, step.dy);
        playSound("small_ball_onto_medium_ball_on_large_ball_dream");
        small->play("small_to_small_dizedur_" + w)->call([this, large, medium, small] {
            buildSnowman(large, medium, small);
        });
        player->play("small_to_small_dizedur_" + w)->call(step.idle);
        rememberDizedur({large, medium, small});
        return PlayerState::Moving;
    }
    if (medium) return stackOnto(step, small, medium);
    if (large) return stackOnto(step, small, large);
    return blockedStep(step);
}

PlayerState DreamWorld::stackOnto(const Step& step, const std::shared_ptr<Entity>& top,
                                  const std::shared_ptr<Entity>& bottom) {
    const std::string& w = step.word;
    const std::string from = top->type == EntityType::small ? "small" : "medium";
    const std::string onto = bottom->type == EntityType::medium ? "medium" : "large";
    const std::string name = from + "_to_" + from + "_on_" + onto + "_";
    top->move(step.dx, step.dy);
    player->move(step.dx, step.dy);
    top->play(name + w)->still(from + "_on_" + onto);
    player->play(name + w)->call(step.moveDone)->call(step.idle);
    playSound(from + "_ball_onto_" + onto + "_ball_dream");
    return PlayerState::Moving;
}

namespace {

// A ball rolled off snow takes the next size down, in its view and in its grid: filed again in its
// own grid (which tells the world's), so its view moves to the new size's layer at once.
void shrink(const std::shared_ptr<Entity>& ball, int32_t type) {
    Entities* grid = ball->parent;
    if (grid) grid->remove(ball);
    ball->view->set_type(type);
    ball->set_type(type);
    if (grid) grid->add(ball);
}

} // namespace

PlayerState DreamWorld::pushMedium(const Step& step, const std::shared_ptr<Entity>& medium) {
    const int32_t nx = medium->x, ny = medium->y;
    const int32_t bx = nx + step.dx, by = ny + step.dy;
    if (entities->at(bx, by, STOPPER)) {
        // Only a lone large ball takes a medium one.
        if (entities->at(bx, by, EntityType::medium) || entities->at(bx, by, EntityType::small))
            return blockedStep(step);
        if (!entities->at(bx, by, EntityType::large)) return blockedStep(step);
        return stackOnto(step, medium, entities->at(bx, by, EntityType::large));
    }
    medium->move(step.dx, step.dy);
    player->move(step.dx, step.dy);
    std::string transition = "medium_to_medium_", rest = "medium";
    if (entities->at(bx, by, EntityType::snow)) {
        playSound("push_medium_ball_onto_snow_dream");
    } else {
        transition = "medium_to_small_";
        rest = "small";
        shrink(medium, EntityType::small);
        playSound("push_medium_ball_and_shrink_dream");
    }
    medium->play(transition + step.word)->still(rest);
    player->play(transition + step.word)->call(step.moveDone)->call(step.idle);
    markFloor(step, bx, by, "medium_to_small_", "medium_to_small_done_", true);
    makeFloorAt(nx, ny, EntityType::snow);
    return PlayerState::Moving;
}

PlayerState DreamWorld::pushLarge(const Step& step, const std::shared_ptr<Entity>& large) {
    const int32_t nx = large->x, ny = large->y;
    const int32_t bx = nx + step.dx, by = ny + step.dy;
    // A large ball never stacks, not even onto another large ball.
    if (entities->at(bx, by, STOPPER)) return blockedStep(step);
    large->move(step.dx, step.dy);
    player->move(step.dx, step.dy);
    std::string transition = "large_to_large_", rest = "large";
    if (entities->at(bx, by, EntityType::snow)) {
        playSound("push_large_ball_onto_snow_dream");
    } else {
        transition = "large_to_medium_";
        rest = "medium";
        shrink(large, EntityType::medium);
        playSound("push_large_ball_and_shrink_dream");
    }
    large->play(transition + step.word)->still(rest);
    player->play(transition + step.word)->call(step.moveDone)->call(step.idle);
    markFloor(step, bx, by, "large_to_medium_", "large_to_medium_done_", true);
    makeFloorAt(nx, ny, EntityType::snow);
    return PlayerState::Moving;
}

PlayerState DreamWorld::moveStacked(const Step& step, const std::shared_ptr<Entity>& top,
                                    const std::shared_ptr<Entity>& bottom) {
    const std::string& w = step.word;
    const bool topSmall = top->type == EntityType::small;
    const std::string stack = std::string(topSmall ? "small" : "medium") + "_on_" +
                              (bottom->type == EntityType::medium ? "medium" : "large");
    const std::string size = topSmall ? "small" : "medium";
    const int32_t bx = top->x + step.dx, by = top->y + step.dy;
    const bool snow = entities->at(bx, by, EntityType::snow) != nullptr;
    // A small top ball off snow vanishes, which a touch screen refuses as for a lone small ball.
    if (!snow && topSmall && MainFlags::touchscreen) return blockedStep(step);

    Entity* ball = top.get();
    const int32_t dx = step.dx, dy = step.dy;
    if (snow) {
        top->play(stack + "_to_" + size + "_" + w)
            ->call([ball, dx, dy] { ball->move(dx, dy); })
            ->call(step.moveDone)
            ->still(size);
    } else if (!topSmall) {
        shrink(top, EntityType::small);
        top->play("medium_on_large_to_small_" + w)
            ->call([ball, dx, dy] { ball->move(dx, dy); })
            ->call([ball] { ball->sync(); })
            ->call(step.moveDone)
            ->still("small");
    } else {
        top->set_type(0);
        top->play(stack + "_to_nothing_" + w)->call(step.moveDone)->call([ball] { ball->stop(); });
        top->changed = true;
    }
    // The player stays where it is; the end of the move waits on the top ball.
    player->play(stack + "_to_" + size + "_" + w)->call(step.idle);
    const std::string mark = topSmall ? stack + "_to_nothing_" : "medium_on_large_to_small_";
    markFloor(step, bx, by, mark, mark + "done_", true);
    playSound(std::string(topSmall ? "small" : "medium") + "_ball_on_" +
              (bottom->type == EntityType::medium ? "medium" : "large") + "_ball_to_floor_dream");
    return PlayerState::Moving;
}
