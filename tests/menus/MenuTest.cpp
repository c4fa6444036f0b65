// The ring menu: its layout, keys with their repeat, submenus opening and closing, the toggle's
// mark and the volume control's steps in the settings file.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "MenuRig.h"
#include "audio/Audio.h"
#include "base/Fonts.h"
#include "devices/Gamepad.h"
#include "menus/AudioSettings.h"
#include "menus/Settings.h"
#include "menus/Submenu.h"
#include "menus/Toggle.h"
#include "menus/VolumeControl.h"
#include "platform/MouseEvent.h"
#include "storage/Config.h"
#include "storage/Files.h"
#include "support/RecordingMenuWorlds.h"

namespace {

using MenuTest = MenuRig;
using std::numbers::pi;

// A menu of plain options whose choices are counted.
struct Plain : Menu {
    explicit Plain(int n, bool back = true) {
        showBackOption = back;
        std::vector<std::shared_ptr<Bubble>> list;
        for (int i = 0; i < n; ++i)
            list.push_back(std::make_shared<Bubble>());
        set_options(list);
    }
    int clicks = 0;
    int backs = 0;
    bool click() override {
        ++clicks;
        return true;
    }
    void back() override { ++backs; }
};

double angleOf(const Bubble& b) {
    return std::atan2(b.orientation.y, b.orientation.x);
}
// Difference of two angles folded into (-pi, pi].
double apart(double a, double b) {
    double d = std::fmod(a - b, 2 * pi);
    if (d > pi) d -= 2 * pi;
    if (d <= -pi) d += 2 * pi;
    return d;
}

TEST_F(MenuTest, RingPlacesOneToFiveOptionsAroundTheOrigin) {
    const std::vector<std::vector<double>> expected = {
        {4 * pi / 3},
        {4 * pi / 3, pi / 2},
        {4 * pi / 3, pi / 24, 5 * pi / 8},
        {4 * pi / 3, -3 * pi / 16, pi / 4, 11 * pi / 16},
        {1.2 * pi, 1.6 * pi, 2 * pi, 2.4 * pi, 2.8 * pi},
    };
    for (size_t n = 1; n <= expected.size(); ++n) {
        auto menu = std::make_shared<Plain>(static_cast<int>(n), false);
        ASSERT_EQ(menu->options.size(), n);
        for (size_t i = 0; i < n; ++i)
            EXPECT_LE(std::abs(apart(angleOf(*menu->options[i]), expected[n - 1][i])), 0.0500001)
                << n << " options, option " << i;
    }
}

TEST_F(MenuTest, RingTurnsSoTheChosenOptionTakesTheFirstPlace) {
    auto menu = std::make_shared<Plain>(3, false);
    menu->__select(2);
    EXPECT_EQ(menu->rotationIndex, 2);
    EXPECT_LE(std::abs(apart(angleOf(*menu->options[2]), 4 * pi / 3)), 0.0500001);
    EXPECT_LE(std::abs(apart(angleOf(*menu->options[0]), pi / 24)), 0.0500001);
}

TEST_F(MenuTest, DesktopMenuAppendsTheBackOptionAndHighlightsTheFirst) {
    auto menu = std::make_shared<Plain>(3);
    ASSERT_EQ(menu->options.size(), 4u);
    EXPECT_EQ(menu->options.back(), menu->doBack);
    EXPECT_EQ(menu->selection, menu->options[0]);
    EXPECT_TRUE(menu->options[0]->selected);
    EXPECT_EQ(menu->rotationIndex, 0);
}

TEST_F(MenuTest, HeldKeyMovesAtOnceAfter600AndThenEvery300Milliseconds) {
    auto menu = shown(std::make_shared<Plain>(7, false));
    press(37);
    EXPECT_EQ(menu->rotationIndex, 6); // wraps to the last
    EXPECT_EQ(sounds, std::vector<std::string>{"ui_up"});
    press(37); // the system's own repeat of the held key adds nothing
    step(0.59);
    EXPECT_EQ(menu->rotationIndex, 6);
    step(0.02);
    EXPECT_EQ(menu->rotationIndex, 5);
    step(0.29);
    EXPECT_EQ(menu->rotationIndex, 5);
    step(0.02);
    EXPECT_EQ(menu->rotationIndex, 4);
    step(0.3);
    EXPECT_EQ(menu->rotationIndex, 3);
    release(65); // releasing any key ends the repeat
    step(1.0);
    EXPECT_EQ(menu->rotationIndex, 3);

    press(39);
    release(39);
    EXPECT_EQ(menu->rotationIndex, 4);
    EXPECT_EQ(sounds.back(), "ui_down");
    menu->flipControls = true;
    press(37);
    release(37);
    EXPECT_EQ(menu->rotationIndex, 5);
}

TEST_F(MenuTest, KeysChooseGoBackAndYieldToAFingerOrAFocus) {
    struct Case {
        const char* name;
        int key;
        bool gamepad;
        int clicks, backs;
        const char* sound;
    };
    const Case cases[] = {
        {"enter clicks", 13, false, 1, 0, "ui_select"},
        {"space clicks", 32, false, 1, 0, "ui_select"},
        {"escape goes back", 27, false, 0, 1, "ui_back"},
        {"z goes back with a gamepad", 90, true, 0, 1, "ui_back"},
        {"z alone does nothing", 90, false, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        sounds.clear();
        Gamepad::active = c.gamepad;
        auto menu = shown(std::make_shared<Plain>(2));
        press(c.key);
        release(c.key);
        EXPECT_EQ(menu->clicks, c.clicks) << c.name;
        EXPECT_EQ(menu->backs, c.backs) << c.name;
        EXPECT_EQ(sounds, c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{}) << c.name;
        stage().removeChild(menu);
    }

    auto menu = shown(std::make_shared<Plain>(2));
    menu->touching = true; // a finger is down: keys are ignored
    press(13);
    release(13);
    EXPECT_EQ(menu->clicks, 0);
    menu->touching = false;
    menu->set_focus(menu->options[0]);
    press(39); // the focused option takes the arrows
    release(39);
    EXPECT_EQ(menu->rotationIndex, 0);
    press(13); // Enter only takes the focus back
    release(13);
    EXPECT_EQ(menu->focus, nullptr);
    EXPECT_EQ(menu->clicks, 0);
    Menu::inputMethod = MenuInputMethod::Finger;
    press(39); // the first arrow after a finger only highlights
    release(39);
    EXPECT_EQ(menu->rotationIndex, 0);
    EXPECT_EQ(Menu::inputMethod, MenuInputMethod::Key);
}

TEST_F(MenuTest, SubmenuOpensRoundTheSelectionAndCloses) {
    auto menu = shown(std::make_shared<menus::Settings>());
    ASSERT_EQ(menu->options.size(), 4u);
    EXPECT_EQ(menu->options[0], menu->settings);
    EXPECT_EQ(menu->options[3], menu->doBack);
    press(13);
    release(13);
    auto audio = std::dynamic_pointer_cast<menus::AudioSettings>(menu->submenu);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->parent(), menu.get());
    EXPECT_EQ(sounds.back(), "ui_select");
    step(0.1);
    EXPECT_FALSE(menu->settings->selected);
    EXPECT_EQ(menu->settings->state, BubbleState::Open);
    for (const auto& other : {menu->credits, menu->quit, menu->doBack})
        EXPECT_NE(other->state, BubbleState::Open);
    ASSERT_EQ(audio->options.size(), 5u);
    EXPECT_EQ(audio->options[0], audio->music);
    EXPECT_DOUBLE_EQ(audio->music->xMultiplier, 1.4);
    EXPECT_DOUBLE_EQ(audio->doBack->xMultiplier, 1.1);
    EXPECT_EQ(*audio->fullscreen->text, "windowed");

    step(0.5);
    press(27); // back from the submenu only
    release(27);
    EXPECT_EQ(menu->submenu, nullptr);
    EXPECT_EQ(sounds.back(), "ui_back");
    step(0.5);
    EXPECT_EQ(audio->parent(), nullptr);
    EXPECT_TRUE(menu->settings->selected);
    for (const auto& other : {menu->credits, menu->quit, menu->doBack})
        EXPECT_EQ(other->state, BubbleState::Open);
    EXPECT_EQ(menu->get_state(), MenuState::Open);
}

// A menu on its way out takes no more keys: Enter or Space pressed while it shrinks neither opens a
// submenu, clears the progress, opens a page nor closes what its parent has just opened, and the
// keys that follow still lead out of every menu. Before, Escape, Space, Escape in quick succession
// left the settings menu closing for good, with no key or click able to close it.
TEST_F(MenuTest, AClosingMenuTakesNoKeys) {
    struct Case {
        const char* name;
        std::vector<int> path; // keys that reach the menu about to close, 0.5 s apart
        int closer;            // the key that closes that menu
        int quick;             // pressed while it closes, then Escape one frame later
    };
    const Case cases[] = {
        {"settings, Escape then Space", {}, 27, 32},
        {"settings on about, Escape then Enter", {39}, 27, 13},
        {"audio settings on clear progress, Escape then Space", {13, 39, 39, 39}, 27, 32},
        {"audio settings left by its back option, then Space", {13, 37}, 32, 32},
        {"clear progress question on yes, Escape then Space", {13, 39, 39, 39, 13}, 27, 32},
        {"credits, Escape then Space", {39, 13}, 27, 32},
    };
    static testsupport::RecordingMenuWorlds worlds;
    Menu::useWorlds(worlds);
    // The credits' font; with fonts known, the other bubbles ask for the table's bubble font, whose
    // name (no table here) is its key.
    for (const char* font : {"mathlete", "font_bubble"})
        Fonts::definitions[font] = {"fonts/none.otf", 40, 0, 18};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto top = shown(std::make_shared<menus::Settings>());
        std::shared_ptr<Menu> closing = top;
        for (int code : c.path) {
            press(code);
            release(code);
            step(0.5);
            while (closing->submenu)
                closing = closing->submenu;
        }
        auto* parent = closing == top ? nullptr : static_cast<Submenu&>(*closing).menu;
        sounds.clear();
        opened.clear();
        press(c.closer);
        release(c.closer);
        ASSERT_EQ(closing->get_state(), MenuState::Closing);
        press(c.quick);
        release(c.quick);
        EXPECT_EQ(closing->submenu, nullptr) << "the closing menu opened a submenu";
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "reset"), 0) << "the progress was cleared";
        EXPECT_TRUE(opened.empty()) << "a page was opened";
        if (parent) {
            // The parent is the innermost menu again and takes the key itself.
            EXPECT_NE(parent->submenu, nullptr) << "the parent's new submenu was closed at once";
        }
        step(0.02);
        int escapes = 0;
        for (; escapes < 5 && top->get_state() != MenuState::Closed; ++escapes) {
            press(27);
            release(27);
            step(0.5);
        }
        EXPECT_EQ(top->get_state(), MenuState::Closed) << "Escape no longer closes the menu";
        stage().removeChild(top);
    }
}

// A key held on a choice that opens a submenu opens it once: the repeat acts only where a new press
// would, and the submenu the player is in is not opened afresh over itself.
TEST_F(MenuTest, AHeldKeyOpensASubmenuOnce) {
    static testsupport::RecordingMenuWorlds worlds;
    Menu::useWorlds(worlds);
    for (const char* font : {"mathlete", "font_bubble"})
        Fonts::definitions[font] = {"fonts/none.otf", 40, 0, 18};
    auto top = shown(std::make_shared<menus::Settings>());
    press(32); // held on the first choice, the audio settings
    auto first = top->submenu;
    ASSERT_NE(first, nullptr);
    step(0.5);
    first->__select(1);
    for (int i = 0; i < 10; ++i)
        step(0.1);
    EXPECT_EQ(top->submenu, first) << "the held key opened the submenu again";
    EXPECT_EQ(first->selection, first->options[1]) << "the submenu lost the player's choice";
    release(32);
    stage().removeChild(top);
}

// Android's back key goes back one menu at a time, from the innermost, and no listener after the
// menus sees it.
TEST_F(MenuTest, AndroidBackGoesBackFromTheInnermostMenu) {
    Main::mobile = true;
    Main::platform = TargetPlatform::Android;
    auto menu = shown(std::make_shared<menus::Settings>());
    menu->__select(0);
    menu->__click();
    auto audio = menu->submenu;
    ASSERT_NE(audio, nullptr);
    step(0.5);
    int passed = 0;
    stage().addEventListener(platform::KeyboardEvent::KEY_UP, [&](platform::Event&) { ++passed; });
    sounds.clear();
    release(27);
    EXPECT_EQ(menu->submenu, nullptr) << "the submenu went back to its parent";
    EXPECT_EQ(sounds, std::vector<std::string>{"ui_back"});
    EXPECT_EQ(menu->get_state(), MenuState::Open);
    step(0.5);
    release(27);
    EXPECT_NE(menu->get_state(), MenuState::Open) << "the settings went back";
    EXPECT_EQ(passed, 0);
}

TEST_F(MenuTest, SubmenuFanFollowsTheChosenIndex) {
    auto parent = std::make_shared<Plain>(1, false);
    struct Fan : Submenu {
        Fan(Menu& m, int n) : Submenu(m) {
            showBackOption = false;
            std::vector<std::shared_ptr<Bubble>> list;
            for (int i = 0; i < n; ++i)
                list.push_back(std::make_shared<Bubble>());
            set_options(list);
        }
    };
    struct Case {
        int n, index;
        std::vector<double> angles;
    };
    const Case cases[] = {
        {3, 0, {-15 * pi / 64, 5 * pi / 64, 25 * pi / 64}},
        {3, 1, {-5 * pi / 16, 0, 5 * pi / 16}},
        {3, 2, {-25 * pi / 64, -5 * pi / 64, 15 * pi / 64}},
        {2, 1, {-25 * pi / 128, 15 * pi / 128}},
    };
    for (const auto& c : cases) {
        Fan fan(*parent, c.n);
        fan.rotationIndex = c.index;
        fan.layout(5);
        for (int i = 0; i < c.n; ++i)
            EXPECT_NEAR(angleOf(*fan.options[static_cast<size_t>(i)]), c.angles[static_cast<size_t>(i)], 1e-9)
                << c.n << "/" << c.index << "/" << i;
    }
}

TEST_F(MenuTest, ToggleShowsATickWhenOnAndACrossWhenOff) {
    Toggle toggle("music", true);
    auto& g = toggle.control->graphics();
    // The cross passes through the centre; the tick's first stroke through (-16/3, 20/3).
    EXPECT_TRUE(g.hitTest(-16.0 / 3, 20.0 / 3));
    EXPECT_FALSE(g.hitTest(0, 0));
    toggle.setOn(false);
    EXPECT_TRUE(g.hitTest(0, 0));
    EXPECT_FALSE(g.hitTest(-16.0 / 3, 20.0 / 3));
    toggle.layout();
    EXPECT_DOUBLE_EQ(toggle.control->y(), toggle.label->y() + toggle.label->height() + 8);
}

TEST_F(MenuTest, VolumeStepsAreClampedAndWrittenToTheSettingsFile) {
    Audio::music.set_volume(0.85);
    Audio::sounds.set_volume(0.3);
    auto control = std::make_shared<VolumeControl>(Audio::music, "music");
    stage().addChild(control);
    platform::KeyboardEvent right(platform::KeyboardEvent::KEY_DOWN, 39);
    stage().dispatchEvent(right); // not focused: nothing
    EXPECT_DOUBLE_EQ(Audio::music.get_volume(), 0.85);
    control->set_focused(true);
    stage().dispatchEvent(right);
    EXPECT_NEAR(Audio::music.get_volume(), 0.95, 1e-9);
    stage().dispatchEvent(right);
    EXPECT_DOUBLE_EQ(Audio::music.get_volume(), 1.0);
    EXPECT_DOUBLE_EQ(Config::musicVolume, 1.0);
    EXPECT_DOUBLE_EQ(Config::soundVolume, 0.3);
    const auto record = Files::parse(saved(Files::CONFIG));
    ASSERT_TRUE(record.has_value());
    EXPECT_DOUBLE_EQ((*record)["musicVolume"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ((*record)["soundVolume"].get<double>(), 0.3);
    // At the top only the right segment is gone; the knob sits at 40.
    auto& g = control->control->graphics();
    EXPECT_TRUE(g.hitTest(-39, 0));
    EXPECT_FALSE(g.hitTest(39.5, 3));
    platform::KeyboardEvent left(platform::KeyboardEvent::KEY_DOWN, 65);
    stage().dispatchEvent(left);
    EXPECT_NEAR(Audio::music.get_volume(), 0.9, 1e-9);
}

// Tenths added one by one drift in binary (0.1 + 0.1 + 0.1 is 0.30000000000000004); the settings
// file keeps the tenth the player stepped to.
TEST_F(MenuTest, VolumeStepsAreStoredAsTheTenthsThePlayerChose) {
    Audio::music.set_volume(0.7);
    auto control = std::make_shared<VolumeControl>(Audio::music, "music");
    stage().addChild(control);
    control->set_focused(true);
    struct Step {
        int keyCode;
        const char* stored;
    };
    const Step steps[] = {{37, "0.6"}, {37, "0.5"}, {37, "0.4"}, {37, "0.3"}, {37, "0.2"}, {37, "0.1"},
                          {37, "0.0"}, {39, "0.1"}, {39, "0.2"}, {39, "0.3"}, {39, "0.4"}, {39, "0.5"},
                          {39, "0.6"}, {39, "0.7"}, {39, "0.8"}, {39, "0.9"}, {39, "1.0"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.stored);
        platform::KeyboardEvent key(platform::KeyboardEvent::KEY_DOWN, step.keyCode);
        stage().dispatchEvent(key);
        const auto record = Files::parse(saved(Files::CONFIG));
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ((*record)["musicVolume"].dump(), step.stored);
    }
}

// On a touch screen the slider is dragged, and only the drag's end writes the settings. A drag cut
// short by the menu going away (the world changing under the finger) still keeps the volume it
// reached in the settings file, and the finger's later moves no longer reach the slider.
TEST_F(MenuTest, AVolumeDragCutShortByTheMenuGoingAwayKeepsTheVolumeItReached) {
    Main::touchscreen = true;
    Audio::music.set_volume(0.5);
    Config::musicVolume = 0.5;
    Config::save();
    auto control = std::make_shared<VolumeControl>(Audio::music, "music");
    stage().addChild(control);
    control->setScaleX(1);
    platform::MouseEvent down(platform::MouseEvent::MOUSE_DOWN, 100, 200);
    control->dispatchEvent(down);
    // A full slider's width is 240 pixels of the finger at scale 1: 48 pixels right are a fifth.
    platform::MouseEvent move(platform::MouseEvent::MOUSE_MOVE, 148, 200);
    stage().dispatchEvent(move);
    ASSERT_NEAR(Audio::music.get_volume(), 0.7, 1e-9);
    ASSERT_DOUBLE_EQ((*Files::parse(saved(Files::CONFIG)))["musicVolume"].get<double>(), 0.5)
        << "the drag saved before its end";

    stage().removeChild(control);
    const auto record = Files::parse(saved(Files::CONFIG));
    ASSERT_TRUE(record.has_value());
    EXPECT_NEAR((*record)["musicVolume"].get<double>(), 0.7, 1e-9) << "the drag cut short was not saved";
    platform::MouseEvent later(platform::MouseEvent::MOUSE_MOVE, 220, 200);
    stage().dispatchEvent(later);
    EXPECT_NEAR(Audio::music.get_volume(), 0.7, 1e-9) << "a move after the menu went reached the slider";
}

TEST_F(MenuTest, SaveAndQuitWritesQueuedSavesFirst) {
    auto menu = shown(std::make_shared<menus::Settings>());
    Config::musicVolume = 0.25;
    Config::save();
    menu->__select(2);
    ASSERT_EQ(menu->selection, menu->quit);
    menu->__click();
    EXPECT_EQ(Files::pending(), 0u);
    const auto record = Files::parse(saved(Files::CONFIG));
    ASSERT_TRUE(record.has_value());
    EXPECT_DOUBLE_EQ((*record)["musicVolume"].get<double>(), 0.25);
    EXPECT_TRUE(app->quitRequested());
}

} // namespace
