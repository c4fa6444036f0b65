// Touch play on a small headless garden: the hub's points, taps that walk the found route, drags
// that come back, swipes on the player, and the trail pieces a route is drawn with.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "devices/Touch.h"
#include "input/AwaitingInput.h"
#include "input/PreviewingSwipeFromPlayer.h"
#include "input/PreviewingWalk.h"
#include "platform/Application.h"
#include "platform/MouseEvent.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/TouchEvent.h"
#include "render/SpritesheetView.h"
#include "render/camera/Camera.h"
#include "support/GardenRig.h"

namespace {

using platform::TouchEvent;

TEST(TouchHub, PointsFollowFingersAndTheDevPlatformKeepsOnlyTouchZero) {
    // There is no stage here, so the test hands its events straight to the hub's handlers. The hub
    // starts with the development platform's rule on, and the test turns it off below.
    Touch::init(nullptr, true, false);
    std::vector<std::string> seen;
    Touch::addEventListener(TouchEvent::TOUCH_BEGIN,
                            [&](platform::Event& e) { seen.push_back("hub " + e.type()); });
    TouchEvent other(TouchEvent::TOUCH_BEGIN, 1, 5, 5);
    Touch::onTouchBegin(other);
    EXPECT_FALSE(Touch::isDown()) << "touch 1 is not the mouse's";
    // From here on the hub takes ids other than 0 too, so touches 0 and 1 can be down together.
    Touch::devPlatform = false;
    TouchEvent a(TouchEvent::TOUCH_BEGIN, 0, 100, 50);
    Touch::onTouchBegin(a);
    TouchEvent b(TouchEvent::TOUCH_BEGIN, 1, 10, 10);
    Touch::onTouchBegin(b);
    EXPECT_EQ(Touch::get_latest()->id, 1);
    auto pa = Touch::points.at(0);
    // The finger reads offset at once, keeps the offset on later moves, and get puts it back.
    pa->offset(10, -5);
    // The offset makes 100, 50 read as 110, 45, and the later move to 120, 50 read as 130, 45.
    // Touch::get then drops the offset and the plain 120, 50 shows again, so calling it before
    // these two checks would spoil them.
    EXPECT_EQ(std::make_pair(pa->x, pa->y), std::make_pair(110.0, 45.0));
    TouchEvent move(TouchEvent::TOUCH_MOVE, 0, 120, 50);
    Touch::passTouchEvent(move);
    EXPECT_EQ(std::make_pair(pa->x, pa->y), std::make_pair(130.0, 45.0));
    EXPECT_EQ(Touch::get(0).get(), pa.get());
    EXPECT_EQ(std::make_pair(pa->x, pa->y), std::make_pair(120.0, 50.0));
    // Starts as true so that the check below also fails if the point's own end listener never
    // runs.
    bool downAtEnd = true;
    pa->addEventListener(TouchEvent::TOUCH_END,
                         [&](platform::Event&) { downAtEnd = Touch::getIndex(0) >= 0; });
    TouchEvent endA(TouchEvent::TOUCH_END, 0, 1, 1);
    Touch::onTouchEnd(endA);
    EXPECT_FALSE(downAtEnd) << "the end is seen with the point already off the stack";
    EXPECT_EQ(Touch::get_latest()->id, 1);
    EXPECT_EQ(Touch::points.count(0), 0u);
    // Touch 7 never began, so the hub has no point for its move and must let it pass.
    TouchEvent stray(TouchEvent::TOUCH_MOVE, 7, 1, 1);
    Touch::passTouchEvent(stray);
    // Two begins, from touches 0 and 1 after the flag was turned off. The touch 1 refused at the
    // start must not have reached the listener either.
    EXPECT_EQ(seen, (std::vector<std::string>{"hub touchBegin", "hub touchBegin"}));
    Touch::reset();
}

// On a touch screen the first finger also acts as the mouse (a tap is a click on a button), a second
// finger does not; the development platform's hub, which makes touches of the mouse, counts such a
// finger once, as itself.
TEST(TouchHub, ThePrimaryFingerIsAlsoTheMouse) {
    for (const bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "development platform" : "touch screen");
        auto app = platform::Application::createHeadless(200, 200);
        platform::Stage& stage = app->stage();
        // The last argument is on only for the touch screen case, the opposite of the development
        // flag.
        Touch::init(app->stagePtr(), dev, false, !dev);
        std::vector<std::string> seen;
        stage.addEventListener(platform::MouseEvent::CLICK, [&](platform::Event& e) {
            seen.push_back(std::string("click") +
                           (static_cast<platform::MouseEvent&>(e).fromTouch ? " from touch" : ""));
        });
        Touch::addEventListener(TouchEvent::TOUCH_BEGIN, [&](platform::Event& e) {
            seen.push_back("begin " + std::to_string(static_cast<TouchEvent&>(e).touchPointID));
        });
        stage.touch(TouchEvent::TOUCH_BEGIN, 0, 50, 50, true);
        stage.touch(TouchEvent::TOUCH_BEGIN, 3, 80, 80, false);
        stage.touch(TouchEvent::TOUCH_END, 3, 80, 80, false);
        stage.touch(TouchEvent::TOUCH_END, 0, 50, 50, true);
        // The click comes last in both lists because it is made when the primary finger lifts,
        // after touch 3 has come and gone. On the development platform touch 3 is dropped for not
        // being touch 0, and touch 0 must begin once, not a second time through the mouse it also
        // drives.
        const std::vector<std::string> want =
            dev ? std::vector<std::string>{"begin 0", "click from touch"}
                : std::vector<std::string>{"begin 0", "begin 3", "click from touch"};
        EXPECT_EQ(seen, want);
        EXPECT_FALSE(Touch::isDown());
        Touch::reset();
    }
}

// The mouse as touch 0: a press, a drag onto a sprite and the release, each carrying what its mouse
// event says (position, modifier keys, where the mouse came from), with no contact size.
TEST(TouchHub, MouseEmulationCarriesTheMouseEventsFields) {
    auto app = platform::Application::createHeadless(200, 200);
    platform::Stage& stage = app->stage();
    auto box = std::make_shared<platform::Sprite>();
    box->graphics().beginFill(0xFF0000);
    box->graphics().drawRect(0, 0, 50, 50);
    box->graphics().endFill();
    // The box covers x 100 to 150, clear of the press at (20, 20), so the drag has to cross onto
    // it.
    box->setX(100);
    stage.addChild(box);
    Touch::init(app->stagePtr(), true, false);
    // Holds copies of the events, so their fields can still be read once the dispatch is over.
    std::vector<TouchEvent> seen;
    for (const char* type : {TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_OVER, TouchEvent::TOUCH_END})
        Touch::addEventListener(type,
                                [&](platform::Event& e) { seen.push_back(static_cast<TouchEvent&>(e)); });
    // Puts the mouse over the bare stage before the press, which gives the later move onto the box
    // an object to come from.
    stage.mouseMove(20, 20, false);
    stage.mouseDown(20, 20, 0, true, false, true);
    stage.mouseMove(110, 30, true);
    stage.mouseUp(110, 30, 0, false, true, false);
    // The references below index into the list, so a wrong count has to stop the test here.
    ASSERT_EQ(seen.size(), 3u);
    const TouchEvent &begin = seen[0], &over = seen[1], &end = seen[2];
    EXPECT_EQ(begin.type(), TouchEvent::TOUCH_BEGIN);
    EXPECT_EQ(std::make_tuple(begin.stageX, begin.stageY, begin.localX, begin.localY),
              std::make_tuple(20.0, 20.0, 20.0, 20.0));
    EXPECT_EQ(std::make_tuple(begin.altKey, begin.ctrlKey, begin.shiftKey),
              std::make_tuple(true, false, true));
    EXPECT_EQ(std::make_tuple(begin.touchPointID, begin.sizeX, begin.sizeY), std::make_tuple(0, 0.0, 0.0));
    EXPECT_TRUE(begin.bubbles());
    EXPECT_EQ(over.type(), TouchEvent::TOUCH_OVER);
    EXPECT_EQ(over.relatedObject, &stage) << "the mouse came from the stage";
    // Local to the box, whose left edge is at 100: stage point (110, 30) becomes (10, 30). The
    // press above hit the stage itself, so there both pairs are the same.
    EXPECT_EQ(std::make_pair(over.localX, over.localY), std::make_pair(10.0, 30.0));
    EXPECT_EQ(end.type(), TouchEvent::TOUCH_END);
    EXPECT_EQ(std::make_tuple(end.altKey, end.ctrlKey, end.shiftKey), std::make_tuple(false, true, false));
    Touch::reset();
}

TEST(TouchHub, MouseTypesMapToTouchTypes) {
    // The wheel has no touch counterpart and must give an empty result, not some default type.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"click", "touchTap"},       {"mouseDown", "touchBegin"}, {"mouseOut", "touchOut"},
        {"mouseOver", "touchOver"},  {"mouseMove", "touchMove"},  {"mouseUp", "touchEnd"},
        {"mouseWheel", std::nullopt}};
    for (const auto& [mouse, touch] : cases)
        EXPECT_EQ(Touch::touchEventType(mouse), touch) << mouse;
}

TEST(SwipeDirection, TheBestScoreAboveAQuarterWithTiesToTheEarlier) {
    // Half the square root of two, the x and y of a unit diagonal. Up-right fits Right and Up
    // equally well and must give Right; down-left fits Left and Down equally well and must give
    // Left.
    const double h = 0.7071067811865476;
    const std::vector<std::tuple<double, double, std::optional<Direction>>> cases = {
        {1, 0, Direction::Right}, {-1, 0, Direction::Left},  {0, -1, Direction::Up},
        {0, 1, Direction::Down},  {h, -h, Direction::Right}, {-h, h, Direction::Left}};
    for (const auto& [x, y, want] : cases)
        EXPECT_EQ(input::PreviewingSwipeFromPlayer::best(x, y), want) << x << "," << y;
}

// A room of open grass with the player at (2, 2) and a ball at (3, 2), ringed by hedge.
const char* kTouchRoom = "Ash\nbald buttons\n1\n#######\n#'''''#\n#'Q1''#\n#'''''#\n#######\n";

// Drives a garden through its stage. Tests name tiles, the helpers turn them into stage points
// through the camera, and the stage passes the events on to the input modes. Lifting a finger only
// queues the walk, so a test has to let the garden settle before it looks at where the player
// ended up.
class TouchPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        world = &garden.buildOnStage();
        // The tests count on their first touch meeting the idle mode. A failure here also keeps
        // the test body from running.
        ASSERT_EQ(world->inputMode, world->awaitingInput);
    }
    // The hub is static and outlives the garden, so a point or listener left in it would reach the
    // next test.
    void TearDown() override { Touch::reset(); }

    // One tile is one unit before the camera's matrix, and the added half aims at the middle: tile
    // (5, 1) is touched at (5.5, 1.5), well away from its neighbours' edges.
    platform::Point screenOf(double x, double y) {
        return world->camera->get_matrix().transformPoint({x + 0.5, y + 0.5});
    }
    void touch(const char* type, double x, double y) {
        auto p = screenOf(x, y);
        garden.app().stage().touch(type, 0, p.x, p.y);
    }
    // Any type other than "down" and "up" counts as a move with the button held, which is what a
    // drag needs.
    void mouse(const char* type, double x, double y) {
        auto p = screenOf(x, y);
        if (std::string(type) == "down")
            garden.app().stage().mouseDown(p.x, p.y);
        else if (std::string(type) == "up")
            garden.app().stage().mouseUp(p.x, p.y);
        else
            garden.app().stage().mouseMove(p.x, p.y, true);
    }
    std::pair<int32_t, int32_t> player() const { return {world->player->x, world->player->y}; }

    gardenrig::Garden garden{gardenrig::oneRoom(kTouchRoom)};
    Overworld* world = nullptr;
};

TEST_F(TouchPlay, ATapOnAFreeTileWalksTheFoundRoute) {
    touch(TouchEvent::TOUCH_BEGIN, 5, 1);
    EXPECT_EQ(world->inputMode, world->previewingWalk);
    EXPECT_FALSE(world->previewingWalk->activePaths.empty()) << "the route is previewed";
    touch(TouchEvent::TOUCH_END, 5, 1);
    EXPECT_EQ(world->inputMode, world->awaitingInput);
    // The walked trail stays to be seen, fading out over half a second, and then goes.
    const auto& trail = world->previewingWalk->activePaths;
    // The name refers to the mode's own list, not a copy, so the later checks see pieces leave it.
    // Each look at the front piece needs the list to be non-empty first.
    ASSERT_FALSE(trail.empty());
    garden.frames(15);
    ASSERT_FALSE(trail.empty());
    EXPECT_GT(trail.front()->view->alpha, 0.0);
    EXPECT_LT(trail.front()->view->alpha, 1.0);
    // Fifteen frames fall within the fade, and thirty-five in all lie past its end.
    garden.frames(20);
    EXPECT_TRUE(trail.empty());
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(player(), std::make_pair(5, 1));
}

TEST_F(TouchPlay, TheMouseDrivesTheSameWalkOnTheDevPlatform) {
    // The press and the release are on different tiles, so ending at (1, 1) shows that the walk
    // goes to where the drag ended and not to where it began.
    mouse("down", 1, 3);
    mouse("move", 1, 1);
    mouse("up", 1, 1);
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(player(), std::make_pair(1, 1));
}

TEST_F(TouchPlay, ADragBackToThePlayerCancels) {
    // Two other tiles come first, so there is a route to give up when the finger returns to the
    // player's tile at (2, 2).
    touch(TouchEvent::TOUCH_BEGIN, 5, 3);
    touch(TouchEvent::TOUCH_MOVE, 4, 1);
    touch(TouchEvent::TOUCH_MOVE, 2, 2);
    touch(TouchEvent::TOUCH_END, 2, 2);
    EXPECT_TRUE(world->inputQueue.empty());
    EXPECT_EQ(world->inputMode, world->awaitingInput);
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(player(), std::make_pair(2, 2));
}

TEST_F(TouchPlay, ASwipeOnThePlayerPushesTheBallBeside) {
    auto p = screenOf(2, 2);
    auto& stage = garden.app().stage();
    // The swipe runs 16 stage units to the right across the middle of the player's tile. It has to
    // begin on the player, or it would preview a walk instead.
    stage.touch(TouchEvent::TOUCH_BEGIN, 0, p.x - 8, p.y);
    EXPECT_EQ(world->inputMode, world->previewingSwipeFromPlayer);
    stage.touch(TouchEvent::TOUCH_MOVE, 0, p.x + 8, p.y);
    stage.touch(TouchEvent::TOUCH_END, 0, p.x + 8, p.y);
    EXPECT_EQ(world->inputMode, world->awaitingInput);
    ASSERT_TRUE(garden.settle());
    // The player steps into the tile the ball has left, (3, 2), while the ball moves on to (4, 2).
    EXPECT_EQ(player(), std::make_pair(3, 2));
    auto ball = world->entities->at(4, 2, EntityType::snowball);
    EXPECT_TRUE(ball) << "the ball went one tile right";
}

TEST_F(TouchPlay, ATinySwipeThenLiftIsATapOnThePlayer) {
    // A poke on the player is a head scratch or a wave, each with its sound.
    garden.sounds.clear();
    auto p = screenOf(2, 2);
    auto& stage = garden.app().stage();
    stage.touch(TouchEvent::TOUCH_BEGIN, 0, p.x, p.y);
    stage.touch(TouchEvent::TOUCH_MOVE, 0, p.x + 2, p.y);
    stage.touch(TouchEvent::TOUCH_END, 0, p.x + 2, p.y);
    // Either sound will do, so the two counts are added, and the sum must be exactly one.
    const auto pokes = std::count(garden.sounds.begin(), garden.sounds.end(), "scratch") +
                       std::count(garden.sounds.begin(), garden.sounds.end(), "wave");
    EXPECT_EQ(pokes, 1);
    EXPECT_TRUE(world->inputQueue.empty());
}

using Cells = std::vector<std::pair<int32_t, int32_t>>;
using Pieces = std::vector<std::tuple<int32_t, int32_t, std::string>>;

// The route includes its starting cell. The end is the way the player will face on arrival, if
// that is given, and each wanted piece is a cell with the name of its picture.
struct PieceCase {
    const char* name;
    Cells route;
    std::optional<Direction> end;
    Pieces want;
};

TEST_F(TouchPlay, TrailPieces) {
    // The starting cell gets no piece, and each later one is named by the step into it and, at a
    // corner, the step out. In "Turn" the route enters (1, 1) going up and leaves it going right,
    // which gives "up_to_right". The ball at (3, 2) ends a trail on the tile before it, with the
    // corner still turned towards it, whereas the hedge at (1, 0) leaves the last piece straight.
    const std::vector<PieceCase> cases = {
        {"Straight", {{1, 1}, {2, 1}, {3, 1}}, std::nullopt, {{2, 1, "right"}, {3, 1, "right"}}},
        {"Turn",
         {{1, 3}, {1, 2}, {1, 1}, {2, 1}},
         std::nullopt,
         {{1, 2, "up"}, {1, 1, "up_to_right"}, {2, 1, "right"}}},
        {"TurnTowardsABallEndsThere",
         {{2, 1}, {3, 1}, {3, 2}, {3, 3}},
         std::nullopt,
         {{3, 1, "right_to_down"}}},
        {"NeverTurnsIntoAHedge", {{2, 1}, {1, 1}, {1, 0}}, std::nullopt, {{1, 1, "left"}}},
        {"FacingAtTheEnd", {{3, 1}, {2, 1}}, Direction::Up, {{2, 1, "left_to_up"}}},
        {"FacingBackwardsDrawsNothing", {{3, 1}, {2, 1}}, Direction::Right, {}},
        {"OneNodeDrawsNothing", {{3, 1}}, std::nullopt, {}},
        {"AStepOntoTheBallDrawsNothing", {{2, 1}, {3, 1}, {3, 2}}, std::nullopt, {{3, 1, "right_to_down"}}},
    };
    for (const auto& c : cases) {
        PathFinding::Route route;
        for (auto [x, y] : c.route)
            route.push_back(std::make_shared<Node>(x, y));
        // The routes start at various cells while the player stays at (2, 2), so the pieces must
        // follow from the route and what stands in the garden, not from the player's place.
        EXPECT_EQ(world->previewingWalk->pieces(route, c.end), c.want) << c.name;
    }
}

// A route is queued up to the first loose ball; a step across the world's wrap edge (the room is
// the whole world, columns 0 to 6) gets no code, as the player's own steps never wrap.
TEST_F(TouchPlay, WalkRouteStopsBeforeALooseBallAndSkipsTheWrapStep) {
    auto& mode = *world->previewingWalk;
    // Each queue opens with 1, even when no step follows. After it a step left gives 37, up 38 and
    // right 39. In the last route (1, 1) to (0, 1) gives 37, the jump from column 0 to column 6
    // gives nothing, and (6, 1) to (5, 1) gives 37 again. The second route meets the ball on its
    // first step, so only the 1 remains.
    const std::vector<std::pair<Cells, std::vector<int32_t>>> cases = {
        {{{2, 2}, {2, 1}, {3, 1}}, {1, 38, 39}},
        {{{2, 2}, {3, 2}, {4, 2}}, {1}},
        {{{2, 1}, {3, 1}, {3, 2}}, {1, 39}},
        {{{1, 1}, {0, 1}, {6, 1}, {5, 1}}, {1, 37, 37}},
    };
    for (const auto& [cells, want] : cases) {
        PathFinding::Route route;
        for (auto [x, y] : cells)
            route.push_back(std::make_shared<Node>(x, y));
        EXPECT_TRUE(mode.walkRoute(route, nullptr));
        // Nothing empties the queue between cases, so an exact match also shows that each call
        // replaces the steps queued before it.
        EXPECT_EQ(world->inputQueue, want);
    }
    // With no route the call reports false and still clears the steps left by the last case.
    EXPECT_FALSE(mode.walkRoute(std::nullopt, nullptr));
    EXPECT_TRUE(world->inputQueue.empty());
}

} // namespace
