// The layout editor reached from the real garden on the development platform: E puts it in the
// garden's place, O reads it afresh, E goes back to a new garden, and a layout that cannot be read
// leaves the garden playing with the reason in its thought bubble.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "ShellRig.h"
#include "editor/LevelArranger.h"
#include "menus/Bubble.h"
#include "overworld/Overworld.h"
#include "platform/Stage.h"
#include "shell/EditorSide.h"
#include "shell/GameHooks.h"
#include "shell/GardenWorlds.h"

namespace fs = std::filesystem;

namespace {

class EditorFromGarden : public ::testing::Test {
  protected:
    void start(TargetPlatform platformValue) {
        resources = rig.home.path() / "resources";
        fs::create_directories(resources);
        for (const char* name : {"layout.txt", "layout_dream.txt"})
            fs::copy_file(fs::path(TARNWICK_SOURCE_DIR) / "assets/data" / name, resources / name);
        EditorSide::resources = resources.string();
        GameHooks::install();
        Main::worldsFactory = [] { return std::make_unique<GardenWorlds>(); };
        rig.main = Main::create(*rig.app, platformValue);
        ASSERT_TRUE(rig.frameUntil([&] { return rig.main->loaded.load(); })) << "never loaded";
        ASSERT_TRUE(rig.frameUntil([&] { return !rig.main->loading; })) << "preloader never removed";
        garden = Main::overworld;
        ASSERT_TRUE(garden);
        ASSERT_EQ(Main::activeWorld, garden);
    }
    // A key pressed in one frame, then the frame that follows it.
    void press(int keyCode) {
        rig.app->stage().keyDown(keyCode);
        rig.app->stage().keyUp(keyCode);
        rig.frame();
    }
    std::shared_ptr<LevelArranger> editor() {
        return std::dynamic_pointer_cast<LevelArranger>(Main::activeWorld);
    }
    bool shown(const std::shared_ptr<platform::DisplayObject>& world) {
        return world && world->parent() == rig.main.get();
    }

    shelltest::ShellRig rig;
    fs::path resources;
    std::shared_ptr<Overworld> garden;
};

} // namespace

TEST_F(EditorFromGarden, OpensReloadsAndLeavesForANewGarden) {
    start(TargetPlatform::Dev);
    // The settings ring is open when E goes down: it closes rather than float over the editor.
    // Escape opens it once the walk in is over; in a new game the first Escape only sends the
    // title away.
    ASSERT_TRUE(rig.frameUntil([&] { return garden->inputMode != nullptr; }));
    press(27);
    press(27);
    ASSERT_TRUE(garden->menu);
    press(69);
    EXPECT_FALSE(garden->menu);
    EXPECT_EQ(Scene::menuContainer->numChildren(), 0);
    auto first = editor();
    ASSERT_TRUE(first) << "E did not open the editor";
    EXPECT_TRUE(shown(first));
    EXPECT_FALSE(garden->parent()) << "the garden stays on the stage under the editor";
    EXPECT_EQ(first->filename, "layout.txt");
    EXPECT_EQ(rig.app->stage().color(), 0x505050u);
    rig.frame();

    // O: a fresh editor on the same file in the same place.
    press(79);
    auto second = editor();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(shown(second));
    EXPECT_FALSE(first->parent());
    first.reset();
    rig.frame();
    rig.frame();

    // E: a new garden, ticked from now on; the editor is gone from the stage.
    press(69);
    auto back = std::dynamic_pointer_cast<Overworld>(Main::activeWorld);
    ASSERT_TRUE(back);
    EXPECT_NE(back, garden);
    EXPECT_EQ(back, Main::overworld);
    EXPECT_TRUE(shown(back));
    EXPECT_FALSE(second->parent());
    second.reset();
    for (int i = 0; i < 5; ++i)
        rig.frame();
    EXPECT_NE(rig.app->stage().color(), 0x505050u);
}

TEST_F(EditorFromGarden, AnUnreadableLayoutKeepsTheGardenAndSaysWhy) {
    start(TargetPlatform::Dev);
    fs::remove(resources / "layout.txt");
    press(69);
    EXPECT_EQ(Main::activeWorld, garden);
    EXPECT_TRUE(shown(garden));
    auto bubble = std::dynamic_pointer_cast<Bubble>(Scene::bubble);
    ASSERT_TRUE(bubble && bubble->text);
    EXPECT_NE(bubble->text->find("layout.txt"), std::string::npos) << *bubble->text;
}

TEST_F(EditorFromGarden, OnlyTheDevelopmentPlatformOpensIt) {
    start(TargetPlatform::PC);
    press(69);
    EXPECT_EQ(Main::activeWorld, garden);
    EXPECT_TRUE(shown(garden));
}
