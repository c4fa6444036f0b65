// A sprite view placed in the display list of a real window: drawn by its own renderer where the
// display object's position and scale put it, and not drawn when hidden.
#include "DisplayListWindowRig.h"
#include "RedTestAtlas.h"
#include "platform/BitmapData.h"
#include "render/AssetBytes.h"
#include "render/AtlasBitmap.h"
#include "render/AtlasFile.h"
#include "render/Atlases.h"
#include "render/DisplayListSpritesheetView.h"
#include "render/Renderer.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetAnimation.h"
#include "render/SpritesheetElement.h"
#include "render/SpritesheetFrame.h"
#include "render/SpritesheetView.h"

namespace {

using DisplayListWindow = DisplayListWindowRig;

TEST_F(DisplayListWindow, DrawsItsViewWhereTheDisplayObjectIs) {
    platform::BitmapData bitmap(8, 8, true, 0xFFFF0000);
    ASSERT_TRUE(loadRedTestAtlas(bitmap));

    // One frame: a red square from (0, 0) to (10, 10) in sheet units.
    auto sheet = std::make_shared<Spritesheet>("Square");
    auto animation = std::make_shared<SpritesheetAnimation>("still", 1);
    animation->frames[0] = std::make_shared<SpritesheetFrame>(0, 1);
    animation->frames[0]->elements[0] = std::make_unique<SpritesheetElement>(
        std::array<double, 8>{10, 10, 0, 10, 10, 0, 0, 0}, Atlases::getTexture("red"), 1.0);
    sheet->frames.push_back(animation->frames[0]);
    sheet->animations["still"] = animation;
    sheet->animationMap["still"] = std::make_shared<Animation>("still", 0, 0);

    auto sprite = std::make_shared<DisplayListSpritesheetView>(sheet);
    sprite->setX(100);
    sprite->setY(50);
    sprite->setScaleX(2);
    sprite->setScaleY(2);
    stage().addChild(sprite);
    app->frame();
    auto picture = shot();
    expectColor(picture, stage(), 110, 60, 0xFF0000);
    expectColor(picture, stage(), 118, 68, 0xFF0000);
    expectColor(picture, stage(), 95, 45, 0xF0F0E7);
    expectColor(picture, stage(), 125, 75, 0xF0F0E7);

    sprite->setVisible(false);
    app->frame();
    expectColor(shot(), stage(), 110, 60, 0xF0F0E7);

    stage().removeChildren();
    Renderer::reset();
    Atlases::reset();
    AssetBytes::setBitmapReader({});
}

} // namespace
