// A headless stage at the design size with a fresh start, and bubble sheets whose frames have the
// sizes of the pack's art (the large bubble's three widths, the two trail puffs) without pixels.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "../support/FreshStart.h"
#include "menus/Bubble.h"
#include "platform/Application.h"
#include "platform/TextRenderer.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetAnimation.h"
#include "render/SpritesheetElement.h"
#include "render/SpritesheetFrame.h"
#include "render/Spritesheets.h"

struct BubbleRig : ::testing::Test {
    testsupport::FreshStart fresh;
    std::unique_ptr<platform::Application> app = platform::Application::createHeadless(756, 504);

    BubbleRig() {
        auto large = std::make_shared<Spritesheet>("LargeBubble");
        for (int w : {110, 150, 180})
            addBox(*large, "<=" + std::to_string(w), w / 2.0 + 30, 64);
        Spritesheets::spritesheets["LargeBubble"] = large;
        auto medium = std::make_shared<Spritesheet>("MediumBubble");
        addBox(*medium, "still", 14, 14);
        Spritesheets::spritesheets["MediumBubble"] = medium;
        auto small = std::make_shared<Spritesheet>("SmallBubble");
        addBox(*small, "still", 9, 9);
        Spritesheets::spritesheets["SmallBubble"] = small;
    }
    ~BubbleRig() override {
        app->stage().removeChildren();
        platform::TextRenderer::closeFonts();
    }

    // One frame holding a box of half-width hw and half-height hh round the origin.
    static void addBox(Spritesheet& sheet, const std::string& name, double hw, double hh) {
        auto animation = std::make_shared<SpritesheetAnimation>(name, 1);
        animation->frames[0] = std::make_shared<SpritesheetFrame>(0, 1);
        animation->frames[0]->elements[0] = std::make_unique<SpritesheetElement>(
            std::array<double, 8>{hw, hh, -hw, hh, hw, -hh, -hw, -hh}, nullptr, 1.0);
        sheet.frames.push_back(animation->frames[0]);
        sheet.animations[name] = animation;
        sheet.animationMap[name] = std::make_shared<Animation>(name, 0, 0);
    }

    platform::Stage& stage() { return app->stage(); }
    void step(double seconds) {
        fresh.clock.advance(seconds);
        app->frame();
    }
    std::shared_ptr<Bubble> onStage(double x = 378, double y = 252) {
        auto bubble = std::make_shared<Bubble>();
        bubble->setX(x);
        bubble->setY(y);
        stage().addChild(bubble);
        return bubble;
    }
};
