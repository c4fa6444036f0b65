// The thought bubble turning round its anchor to keep its large bubble inside the safe area and
// clear of snowmen, named tile areas and, on touch screens, the HUD's buttons.
#include <cmath>
#include <memory>
#include <numbers>

#include "../support/ErrorOf.h"
#include "../support/PlainTouchButtons.h"
#include "../support/StubSheets.h"
#include "BubbleRig.h"
#include "devices/SafeArea.h"
#include "entities/Entity.h"
#include "hud/HUD.h"
#include "menus/BubbleSurroundings.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "render/camera/Camera.h"

namespace {

using std::numbers::pi;

// A camera that shows tile (x, y) at pixel (48 x, 48 y) on the design screen, over a grid of its
// own and, once a test puts one there, a HUD.
struct Placement : BubbleRig, BubbleSurroundings {
    camera::Camera camera;
    Entities level;
    HUD* shownHud = nullptr;
    std::shared_ptr<Bubble> bubble;

    World world() override { return {&level, &camera}; }
    HUD* hud() override { return shownHud; }

    Placement() {
        camera.screenWidth = 756;
        camera.screenHeight = 504;
        camera.screenSafeArea = {0, 0, 756, 504};
        camera.width = 756 / 48.0;
        camera.height = 504 / 48.0;
        camera.x = camera.width / 2;
        camera.y = camera.height / 2;
        Bubble::useSurroundings(*this);
    }

    // A thought bubble with a short text at an anchor, pointing at an angle, shown.
    void thinkAt(double x, double y, double angle) {
        bubble = onStage(x, y);
        bubble->offset = 16;
        bubble->set_text(std::string("Hello"));
        bubble->set_angle(angle);
        bubble->targetAngle = angle;
        bubble->show();
        // One frame on the same clock shows the large bubble's art, so it has a size.
        app->frame();
        bubble->autoOrient = true;
    }
    // Frames until the drawn angle has settled on the target.
    void settle() {
        for (int i = 0; i < 120; ++i)
            step(1 / 60.0);
    }
    platform::Rectangle placed() {
        const double keep = bubble->targetAngle;
        platform::Rectangle r = bubble->getOrientingRectangle();
        bubble->targetAngle = keep;
        return r;
    }
    void addSnowman(int x, int y) {
        stubsheets::install();
        auto e = std::make_shared<Entity>(EntityType::dizedur, nullptr, x, y);
        e->bounds = std::make_shared<const Bounds>(0, 0, 1, 1);
        e->width = 1;
        e->height = 1;
        level.add(e);
    }
};

TEST_F(Placement, ValidPlacementKeepsItsTargetAndTheDrawnAngleEasesToIt) {
    thinkAt(378, 300, -pi / 2);
    step(1 / 60.0);
    EXPECT_DOUBLE_EQ(bubble->targetAngle, -pi / 2);
    bubble->targetAngle = -pi / 2 + 0.5;
    bubble->orient();
    EXPECT_NEAR(bubble->get_angle(), -pi / 2 + 0.1, 1e-9);
    settle();
    EXPECT_NEAR(bubble->get_angle(), -pi / 2 + 0.5, 1e-12);
}

struct EdgeCase {
    const char* name;
    double x, y, angle;
};

class PlacementEdges : public Placement, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(PlacementEdges, TurnsAwayFromTheScreenEdge) {
    const EdgeCase& c = GetParam();
    thinkAt(c.x, c.y, c.angle);
    ASSERT_FALSE(bubble->isValidPlacement(placed(), nullptr));
    settle();
    EXPECT_NE(bubble->targetAngle, c.angle);
    EXPECT_TRUE(bubble->isValidPlacement(placed(), nullptr));
    EXPECT_NEAR(bubble->get_angle(), std::remainder(bubble->targetAngle, 2 * pi), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Screen, PlacementEdges,
                         ::testing::Values(EdgeCase{"top", 378, 40, -pi / 2},
                                           EdgeCase{"bottom", 378, 470, pi / 2},
                                           EdgeCase{"left", 30, 252, pi}, EdgeCase{"right", 730, 252, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Placement, TurnsAwayFromASnowmanOnScreenOnly) {
    thinkAt(378, 300, -pi / 2);
    const platform::Rectangle above = placed();
    // A snowman whose two tiles overlap where the bubble stands.
    const int tx = static_cast<int>(std::floor((above.x + above.width / 2) / 48));
    const int ty = static_cast<int>(std::floor((above.y + above.height / 2) / 48)) + 1;
    addSnowman(tx, ty);
    ASSERT_TRUE(above.intersects({tx * 48.0, (ty - 1) * 48.0, 48, 96}));
    settle();
    EXPECT_NE(bubble->targetAngle, -pi / 2);
    EXPECT_FALSE(placed().intersects({tx * 48.0, (ty - 1) * 48.0, 48, 96}));

    // Off the camera's tiles a snowman is not in the way.
    level.remove(level.at(tx, ty));
    addSnowman(40, 40);
    bubble->targetAngle = -pi / 2;
    bubble->orient();
    EXPECT_DOUBLE_EQ(bubble->targetAngle, -pi / 2);
}

TEST_F(Placement, KeepsClearOfNamedTileAreas) {
    thinkAt(378, 300, -pi / 2);
    const platform::Rectangle above = placed();
    bubble->autoAvoid.push_back({above.x / 48, above.y / 48, 1, 1});
    settle();
    EXPECT_NE(bubble->targetAngle, -pi / 2);
    EXPECT_FALSE(placed().intersects({above.x, above.y, 48, 48}));
}

TEST_F(Placement, EqualWaysRoundTurnClockwise) {
    // Straight up from the bottom middle, with the top blocked: both sides are as far.
    thinkAt(378, 300, -pi / 2);
    const platform::Rectangle above = placed();
    bubble->autoAvoid.push_back({0, 0, 756 / 48.0, (above.bottom() + 1) / 48});
    const double d = bubble->getAngleDifferenceRequired(nullptr);
    EXPECT_EQ(d, 0);
    std::vector<platform::Rectangle> wall{{0, 0, 756, above.bottom() + 1}};
    const double turn = bubble->getAngleDifferenceRequired(&wall);
    EXPECT_GT(turn, 0);
    EXPECT_LT(turn, pi);
    EXPECT_DOUBLE_EQ(bubble->targetAngle, -pi / 2);
}

TEST_F(Placement, NoValidAngleAnywhereLeavesTheTarget) {
    extension::safearea::SafeArea::safeArea = std::make_shared<const platform::Rectangle>(370, 240, 20, 20);
    thinkAt(378, 252, -pi / 2);
    settle();
    EXPECT_DOUBLE_EQ(bubble->targetAngle, -pi / 2);
}

// A bubble that turns by itself with nothing of the game around it connected says so, rather than
// turning blind over the snowmen.
TEST_F(Placement, TurningBeforeTheGameAroundIsConnectedFails) {
    thinkAt(378, 252, -pi / 2);
    Bubble::disconnect();
    EXPECT_EQ(testsupport::errorOf([&] { bubble->orient(); }),
              "Bubble: a bubble turned by itself before the game around it was connected");
}

TEST_F(Placement, TouchScreensKeepClearOfVisibleHUDButtonsUnlessNothingElseFits) {
    Main::touchscreen = true;
    testsupport::PlainTouchButtons buttons(64);
    HUD::useTouchButtons(buttons);
    auto hud = std::make_shared<HUD>();
    stage().addChild(hud);
    hud->onResize();
    shownHud = hud.get();

    // Anchor below the top-right buttons, pointing up at them.
    thinkAt(652, 200, -pi / 2);
    ASSERT_TRUE(placed().intersects(hud->undo->getBounds(nullptr)) ||
                placed().intersects(hud->reset->getBounds(nullptr)));
    settle();
    EXPECT_FALSE(placed().intersects(hud->undo->getBounds(nullptr)));
    EXPECT_FALSE(placed().intersects(hud->reset->getBounds(nullptr)));

    // Hidden buttons are not in the way.
    hud->undo->setVisible(false);
    hud->reset->setVisible(false);
    bubble->targetAngle = -pi / 2;
    bubble->orient();
    EXPECT_DOUBLE_EQ(bubble->targetAngle, -pi / 2);
}

} // namespace
