// Snowman records: text form, shared dream looks, the self-renewing head and body animations and
// dissolving a dream group.
#include <gtest/gtest.h>

#include "AnimationRig.h"
#include "entities/Dizedur.h"
#include "entities/Entity.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "model/Random.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "support/RecordingRoom.h"
#include "support/StubSheets.h"

namespace {

// A garden of numbered rooms and its own grid, handed to the snowman records.
struct DizedurGarden {
    SignalThing update;
    std::vector<std::unique_ptr<testsupport::RecordingRoom>> levels;
    Entities gardenGrid;
    testsupport::RecordingGarden rooms;

    // The tables reset here are static and outlive a test, so they are emptied before the stub
    // sheets go in. levels owns the rooms, while rooms.rooms holds plain pointers to the same
    // objects in the same order, so an index means the same room in both.
    explicit DizedurGarden(int count) {
        Frames::reset();
        Spritesheets::reset();
        EntityType::reset();
        stubsheets::install();
        for (int i = 0; i < count; ++i) {
            levels.push_back(std::make_unique<testsupport::RecordingRoom>());
            levels.back()->grid = &gardenGrid;
            rooms.rooms.push_back(levels.back().get());
        }
        Dizedur::setGarden(&rooms);
    }
    ~DizedurGarden() {
        // The garden pointer and the random generator are static. Both are cleared here because
        // the pointer refers to a member of this object and a test's generator may refer to its
        // local variables.
        Dizedur::setGarden(nullptr);
        Random::setGenerator({});
        Spritesheets::reset();
    }
    // Puts the record at the end of its room's list, an order that shows up again in the shared
    // looks. level is used as an index unchecked, so it must be below the count given to the
    // constructor.
    std::shared_ptr<Dizedur> snowman(int level, const std::string& head, const std::string& body,
                                     bool inDream, int dreamX, int dreamY, int x = -1, int y = -1) {
        auto r = std::make_shared<Dizedur>(head, body, head + "'s", x, y);
        r->inDream = inDream;
        r->dreamX = dreamX;
        r->dreamY = dreamY;
        levels[static_cast<std::size_t>(level)]->snowmen.push_back(r);
        return r;
    }
};

} // namespace

TEST(Dizedur, TextForm) {
    Dizedur blank;
    EXPECT_EQ(blank.toString(), "[ Dizedur name =  head =  body =  x = -1 y = -1 assigned = false ]");
    Dizedur built("bald", "buttons", "Pim", 4, 9);
    built.assigned = true;
    EXPECT_EQ(built.toString(),
              "[ Dizedur name = Pim head = bald body = buttons x = 4 y = 9 assigned = true ]");
}

TEST(Dizedur, SharedLooksComeFromTheOtherRecordsOnTheDreamTile) {
    DizedurGarden garden(6);
    auto a = garden.snowman(2, "hatA", "bodyA", true, 4, 7);
    garden.snowman(2, "awake", "x", false, 4, 7);
    garden.snowman(2, "elsewhere", "x", true, 5, 7);
    auto b = garden.snowman(5, "hatB", "bodyB", true, 4, 7);
    auto c = garden.snowman(2, "hatC", "bodyC", true, 4, 7);
    // b is in room 5 but gets its heads from room 2, in list order and without its own: hatA, then
    // hatC. The record that is not dreaming and the one on tile 5, 7 are left out.
    b->calculateSharedHeads();
    EXPECT_EQ(*b->sharedHeads, (std::vector<std::string>{"hatA", "hatC"}));
    // The rooms are read in index order, so a finds bodyC in its own room 2 before bodyB in room
    // 5.
    a->calculateSharedBodies();
    EXPECT_EQ(*a->sharedBodies, (std::vector<std::string>{"bodyC", "bodyB"}));

    // Worked out once: a record joining later is not seen until the group is dissolved.
    garden.snowman(0, "late", "late", true, 4, 7);
    b->calculateSharedHeads();
    EXPECT_EQ(b->sharedHeads->size(), 2u);
    EXPECT_FALSE(c->sharedHeads.has_value());
}

TEST(Dizedur, HeadAndBodyKeepDrawingAmongTheGroupsLooks) {
    DizedurGarden garden(1);
    auto own = garden.snowman(0, "own", "ownBody", true, 1, 1);
    garden.snowman(0, "first", "firstBody", true, 1, 1);
    garden.snowman(0, "second", "secondBody", true, 1, 1);
    std::vector<std::string> names;
    for (const char* h : {"own", "first", "second"})
        names.push_back(std::string("small_dizedur_") + h);
    for (const char* b : {"ownBody", "firstBody", "secondBody"})
        names.push_back(std::string("medium_dizedur_") + b);
    stubsheets::add("Snowball", names);
    auto head = std::make_shared<Entity>(EntityType::dizedur_head, &garden.update);
    auto middle = std::make_shared<Entity>(EntityType::dizedur_middle, &garden.update);

    // The generator captures draw by reference, so a later assignment steers the next pick. With
    // three looks, 0.1 picks first, 0.5 picks second and 0.9 picks the record's own.
    double draw = 0.1;
    Random::setGenerator([&] { return draw; });
    own->animateHead(head);
    EXPECT_EQ(head->get_animation(), "small_dizedur_first");
    EXPECT_EQ(head->view->animator->offset, 0); // offset 8 wraps on a one-frame animation
    own->animateBody(middle);
    EXPECT_EQ(middle->get_animation(), "medium_dizedur_firstBody");

    // When the animation ends the record draws again, on the same animator.
    draw = 0.9;
    // The test plays the frame clock itself: the new count marks a new frame and framesAt30 grants
    // one step, enough to finish a one-frame animation.
    Frames::set_count(Frames::count + 1);
    Frames::framesAt30 = 1;
    garden.update.dispatch();
    EXPECT_EQ(head->get_animation(), "small_dizedur_own");
    EXPECT_EQ(middle->get_animation(), "medium_dizedur_ownBody");
    draw = 0.5;
    Frames::set_count(Frames::count + 1);
    garden.update.dispatch();
    EXPECT_EQ(head->get_animation(), "small_dizedur_second");

    // Another chain on the head ends the cycle.
    head->still("small_dizedur_own");
    // A draw of 0.1 would bring up first if the cycle were still running, so a head that stays on
    // own through three frames shows that the record has stopped drawing.
    draw = 0.1;
    for (int i = 0; i < 3; ++i) {
        Frames::set_count(Frames::count + 1);
        garden.update.dispatch();
    }
    EXPECT_EQ(head->get_animation(), "small_dizedur_own");
}

TEST(Dizedur, AGroupSmallerThanThreeOnlyDrawsLooksItHas) {
    DizedurGarden garden(1);
    stubsheets::add("Snowball", {"small_dizedur_own"});
    auto lone = std::make_shared<Dizedur>("own", "b"); // a fresh record in no level's list
    auto head = std::make_shared<Entity>(EntityType::dizedur_head, &garden.update);
    for (double draw : {0.0, 0.5, 0.999}) {
        // draw is captured by value because the generator stays set after the loop variable is
        // gone.
        Random::setGenerator([draw] { return draw; });
        lone->animateHead(head);
        EXPECT_EQ(head->get_animation(), "small_dizedur_own");
    }
}

TEST(Dizedur, RemovingFromTheDreamDissolvesTheWholeGroup) {
    DizedurGarden garden(3);
    // a, b and c share dream tile 4, 7 across rooms 0 and 2, while other dreams on 5, 5. The last
    // two numbers are the record's cell in the garden grid, where the markers below are filed.
    auto a = garden.snowman(0, "a", "a", true, 4, 7, 10, 11);
    auto b = garden.snowman(0, "b", "b", true, 4, 7, 12, 11);
    auto c = garden.snowman(2, "c", "c", true, 4, 7, 30, 31);
    auto other = garden.snowman(1, "d", "d", true, 5, 5, 40, 41);
    a->calculateSharedHeads();
    auto markerA = std::make_shared<Entity>(EntityType::void_, &garden.update, 10, 11);
    auto markerC = std::make_shared<Entity>(EntityType::void_, &garden.update, 30, 31);
    auto keep = std::make_shared<Entity>(EntityType::void_, &garden.update, 40, 41);
    for (auto& m : {markerA, markerC, keep})
        garden.gardenGrid.add(m);

    // The call goes through b, which has no marker at 12, 11, so an empty cell must not stop the
    // rest of the group from being cleared.
    b->removeFromDream();
    for (const auto& r : {a, b, c}) {
        EXPECT_FALSE(r->inDream);
        EXPECT_EQ(r->dreamX, 4); // kept
        EXPECT_FALSE(r->sharedHeads.has_value());
    }
    EXPECT_TRUE(other->inDream);
    EXPECT_EQ(markerA->parent, nullptr);
    EXPECT_EQ(markerC->parent, nullptr);
    EXPECT_EQ(garden.gardenGrid.at(40, 41), keep);
    // The rooms whose records changed are saved, each once.
    EXPECT_EQ(garden.levels[0]->saves, 1);
    EXPECT_EQ(garden.levels[1]->saves, 0);
    EXPECT_EQ(garden.levels[2]->saves, 1);
}
