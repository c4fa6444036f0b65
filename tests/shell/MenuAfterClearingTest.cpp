// Clearing the progress from the settings menu of the started game: the garden is put back as its
// layout built it and the old menus go, the settings menu before its submenu, which lives on to the
// end of the frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ShellRig.h"
#include "menus/AudioSettings.h"
#include "menus/ClearProgressConfirmation.h"
#include "menus/Menu.h"
#include "menus/Submenu.h"
#include "overworld/Overworld.h"
#include "platform/Event.h"
#include "platform/Stage.h"
#include "support/Keys.h"

namespace {

// A submenu that outlives the menu holding it must not point at it: its closing would ask that menu,
// gone, to remove it. Watched after each frame's tweens (where the clearing runs) and between frames.
TEST(MenuAfterClearing, ASubmenuOutlivingItsMenuHasNoParent) {
    shelltest::ShellRig rig;
    ASSERT_TRUE(rig.startGame());
    const auto garden = Main::overworld;
    ASSERT_TRUE(rig.frameUntil([&] { return garden->inputMode && garden->state == PlayerState::Still; }));
    rig.press(DOWN);
    ASSERT_TRUE(rig.frameUntil([&] { return !garden->titleScreen && garden->state == PlayerState::Still; }));

    // Escape, then Enter on the first option: the settings, then its clearing question.
    rig.press(ESCAPE);
    std::weak_ptr<Menu> settings = garden->menu;
    ASSERT_TRUE(settings.lock()) << "Escape opened no menu";
    ASSERT_TRUE(rig.frameUntil([&] { return settings.lock()->__state == MenuState::Open; }));
    rig.press(ENTER);
    auto audio = std::dynamic_pointer_cast<menus::AudioSettings>(settings.lock()->submenu);
    ASSERT_TRUE(audio) << "Enter opened no settings";
    ASSERT_TRUE(rig.frameUntil([&] { return audio->__state == MenuState::Open; }));
    audio->set_selection(audio->clearProgress);
    rig.press(ENTER);
    auto question = std::dynamic_pointer_cast<menus::ClearProgressConfirmation>(audio->submenu);
    ASSERT_TRUE(question) << "no question before clearing";
    ASSERT_TRUE(rig.frameUntil([&] { return question->__state == MenuState::Open; }));
    const std::vector<std::weak_ptr<Menu>> chain = {settings, audio, question};
    audio.reset();
    question->set_selection(question->yes);
    question.reset();

    int outlived = 0;
    std::vector<std::string> pointingAtGone;
    auto look = [&](const char* when) {
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const auto child = chain[i].lock();
            if (!child || !chain[i - 1].expired()) continue;
            ++outlived;
            if (child->parent() != nullptr)
                pointingAtGone.push_back("menu " + std::to_string(i) + " " + when);
        }
    };
    const auto token = rig.app->stage().addEventListener(
        platform::Event::ENTER_FRAME, [&](platform::Event&) { look("after the tweens"); }, false, -5000);
    rig.press(ENTER);
    const bool gone = rig.frameUntil([&] {
        look("between frames");
        for (const auto& menu : chain)
            if (!menu.expired()) return false;
        return true;
    });
    rig.app->stage().removeEventListener(token);
    ASSERT_TRUE(gone) << "the old menus never went";
    EXPECT_EQ(garden->menu, nullptr);
    ASSERT_GT(outlived, 0) << "no submenu outlived its menu: this test no longer reaches the case";
    EXPECT_EQ(pointingAtGone, std::vector<std::string>{}) << "a submenu points at a menu that is gone";
}

} // namespace
