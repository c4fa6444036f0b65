// The rating prompt's answers on phones, the credits' addresses, and clearing progress with no
// world or dream to clear from.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "MenuRig.h"
#include "base/Fonts.h"
#include "base/Strings.h"
#include "menus/About.h"
#include "menus/AreYouEnjoyingYourself.h"
#include "menus/AreYouEnjoyingYourselfOptions.h"
#include "menus/ClearProgressConfirmation.h"
#include "menus/Credits.h"
#include "menus/RateTheGame.h"
#include "menus/Settings.h"
#include "platform/Log.h"
#include "storage/Files.h"
#include "storage/Progress.h"
#include "support/RecordingMenuWorlds.h"

namespace {

using PromptTest = MenuRig;

// Reads the flag from the record in memory, not from the file. A missing key or a value that is
// not a boolean counts as unset, and the type check comes first because get<bool> throws on
// another type.
bool flagSaved() {
    auto it = Progress::data.find("neverShowRatingPromptAgain");
    return it != Progress::data.end() && it->is_boolean() && it->get<bool>();
}

// Each case builds the prompt afresh, answers its chain of questions by following submenu from one
// menu to the next, then compares the flag in memory and on disk, the shrug count, the opened
// addresses and the prompt's final state.
TEST_F(PromptTest, RatingPromptAnswersOnPhones) {
    struct Case {
        const char* name;
        TargetPlatform platform;
        std::vector<int> answers; // per question: 0 yes, 1 no, -1 back (Escape) while "yes" is chosen
        bool saved;
        bool shrug;
        std::vector<std::string> opened;
    };
    // Built from the Credits constants, so the expected address follows them if they change, while
    // the query part is fixed here.
    const std::string store = Credits::appStoreReviewURL + Credits::iTunesId +
                              "&pageNumber=0&sortOrdering=2&type=Purple+Software&mt=8";
    // Answering no to either question sets the flag, and going back at either leaves it unset.
    // Only no at the first question shrugs. Two yeses set the flag on each platform listed, but an
    // address is opened on iOS and Android alone.
    const Case cases[] = {
        {"no", TargetPlatform::iOS, {1}, true, true, {}},
        {"back at the first question", TargetPlatform::Android, {-1}, false, false, {}},
        {"yes, yes on iOS", TargetPlatform::iOS, {0, 0}, true, false, {store}},
        {"yes, yes on Android",
         TargetPlatform::Android,
         {0, 0},
         true,
         false,
         {"market://details?id=com.quillmere"}},
        {"yes, yes elsewhere", TargetPlatform::Blackberry, {0, 0}, true, false, {}},
        {"yes, no", TargetPlatform::Android, {0, 1}, true, false, {}},
        {"yes, back", TargetPlatform::iOS, {0, -1}, false, false, {}},
    };
    for (const auto& c : cases) {
        // An empty record per case keeps a flag set by an earlier case from passing for this one's
        // result.
        Progress::data = Progress::Record::object();
        opened.clear();
        // Lives past the test: the menus may still ask for it while the stage is cleared.
        static testsupport::RecordingMenuWorlds worlds;
        // The object is static and so shared by the cases, which means its count has to be zeroed
        // here.
        worlds.shrugs = 0;
        Menu::useWorlds(worlds);
        // A reference, so the check after the clicks reads the current count and not the zero of
        // this moment.
        const int& shrugs = worlds.shrugs;
        // Both platform settings have to be in place before the prompt is constructed, since its
        // options already differ on phones.
        Main::mobile = true;
        Main::platform = c.platform;
        auto prompt = shown(std::make_shared<menus::AreYouEnjoyingYourself>());
        EXPECT_EQ(prompt->options.size(), 1u) << c.name; // no back option on phones
        // The first question is a submenu that exists as soon as the prompt is shown; the prompt
        // itself is never clicked.
        std::shared_ptr<Menu> current = prompt->submenu;
        ASSERT_NE(current, nullptr) << c.name;
        for (int answer : c.answers) {
            step(0.4);
            ASSERT_NE(current, nullptr) << c.name;
            // Going back ends the case, as no further question follows it.
            if (answer < 0) {
                current->__back();
                break;
            }
            current->__select(answer);
            current->__click();
            // After the last answer this may be null. That is why the null check stands at the top
            // of the loop, where another answer still needs a menu, and not here.
            current = current->submenu;
        }
        step(2.0);
        EXPECT_EQ(flagSaved(), c.saved) << c.name;
        EXPECT_EQ(shrugs, c.shrug ? 1 : 0) << c.name;
        EXPECT_EQ(opened, c.opened) << c.name;
        if (c.saved) {
            // Checks the file as well as the memory, so setting the flag without writing it out
            // would fail. The parse result is optional and has to be asserted before it is
            // dereferenced.
            const auto record = Files::parse(saved(Files::PROGRESS));
            ASSERT_TRUE(record.has_value()) << c.name;
            EXPECT_EQ((*record)["neverShowRatingPromptAgain"], true) << c.name;
        }
        // True for the three yes, yes cases, including the platform where nothing is opened. There
        // the prompt's state still reads Open at the end, while the other paths leave it Closed.
        const bool removedAtOnce = c.answers == std::vector<int>{0, 0};
        EXPECT_EQ(prompt->get_state(), removedAtOnce ? MenuState::Open : MenuState::Closed) << c.name;
        stage().removeChild(prompt);
    }
}

TEST_F(PromptTest, CreditsOpenOnlyWebAddresses) {
    // The name registered here must equal the font_bubble value in the string table below; the
    // file name is what the credit's font is later checked against.
    Fonts::definitions["mathlete"] = {"fonts/none.otf", 40, 0, 18};
    // Bubbles without a font of their own take the one the string table names.
    Strings::load("key\ten\nfont_bubble\tmathlete\n");
    // Entry 0 keeps its own address as the ordinary case. Entry 1 has a scheme that must be
    // refused, and entry 2 is a web address containing shell characters.
    Credits::entries[1].url = "file:///etc/passwd";
    Credits::entries[2].url = "https://example.org/a;$(touch x)";
    auto settings = shown(std::make_shared<menus::Settings>());
    settings->__select(1);
    settings->__click();
    auto about = std::dynamic_pointer_cast<menus::About>(settings->submenu);
    ASSERT_NE(about, nullptr);
    // Three credits followed by the back option, which is why the loop below stops at index 2.
    ASSERT_EQ(about->options.size(), 4u);
    EXPECT_EQ(about->options[3], about->doBack);
    EXPECT_EQ(about->firstCredit->font.filename, "fonts/none.otf");
    for (int i = 0; i < 3; ++i) {
        about->__select(i);
        // Cleared after selecting, so the comparison covers the click alone. A refused address
        // still gives the ordinary click sound.
        sounds.clear();
        about->__click();
        EXPECT_EQ(sounds, std::vector<std::string>{"ui_select"});
    }
    // The second is no web address; the third is handed over as one address, never to a shell.
    EXPECT_EQ(opened, (std::vector<std::string>{Credits::entries[0].url, Credits::entries[2].url}));
    EXPECT_EQ(settings->submenu, about); // choosing a credit leaves the menu open
}

// A credit no program can open leaves the menu as it was and says so in one line: whether the
// opener answers that it failed or the desktop has no opener at all.
TEST_F(PromptTest, ACreditNoProgramCanOpenIsLogged) {
    // The credits need the same bubble font set up here as in the test above.
    Fonts::definitions["mathlete"] = {"fonts/none.otf", 40, 0, 18};
    Strings::load("key\ten\nfont_bubble\tmathlete\n");
    Credits::entries[0].url = "https://example.org/credit";
    const std::string emptyPath = home + "/no-programs";
    std::filesystem::create_directories(emptyPath);
    // Copied into a string before setenv runs, because the pointer from getenv may not survive the
    // change. An unset PATH is taken as empty.
    const std::string previousPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    struct Case {
        const char* what;
        bool platformOpener;
    };
    for (const Case c :
         {Case{"the opener answers that it failed", false}, Case{"no opener on the path", true}}) {
        if (c.platformOpener) {
            // With no hook installed the opener is looked up on PATH, which now names an empty
            // directory, so no program can be found.
            MenuHooks::openURL = nullptr;
            setenv("PATH", emptyPath.c_str(), 1);
        } else {
            MenuHooks::openURL = [](const std::string&) { return false; };
        }
        auto settings = shown(std::make_shared<menus::Settings>());
        settings->__select(1);
        settings->__click();
        auto about = std::dynamic_pointer_cast<menus::About>(settings->submenu);
        ASSERT_NE(about, nullptr) << c.what;
        about->__select(0);
        std::vector<std::string> lines;
        // Installed just before the click, so lines logged while the menus were built are not
        // counted. The sink holds a reference to a local of this iteration and must be removed
        // before that local goes away.
        platform::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
        about->__click();
        setenv("PATH", previousPath.c_str(), 1);
        platform::setLogSink(nullptr);
        // Comparing the whole vector also fails if the message is logged twice or comes with
        // another line.
        EXPECT_EQ(lines,
                  std::vector<std::string>{"No program could open the address: https://example.org/credit"})
            << c.what;
        EXPECT_EQ(settings->submenu, about) << c.what << ": the menu stays open";
        stage().removeChild(settings);
    }
}

// Reaches the confirmation through the menus as a player would: option 0 of the settings, then
// option 3 of the menu it opens. No world or dream is set up beforehand.
TEST_F(PromptTest, ClearingProgressWithNoWorldOrDreamIsSafe) {
    auto settings = shown(std::make_shared<menus::Settings>());
    settings->__select(0);
    settings->__click();
    auto audio = settings->submenu;
    ASSERT_NE(audio, nullptr);
    step(0.4);
    audio->__select(3);
    audio->__click();
    auto confirm = std::dynamic_pointer_cast<menus::ClearProgressConfirmation>(audio->submenu);
    ASSERT_NE(confirm, nullptr);
    step(0.4);
    // Set to true so that the reset has something visible to change.
    Progress::data["reachedTelescope"] = true;
    sounds.clear();
    confirm->__select(0);
    confirm->__click();
    EXPECT_FALSE(confirm->enabled);
    EXPECT_EQ(sounds, std::vector<std::string>{"reset"}); // and no "ui_select"
    step(1.0);
    // The key must come back as the boolean false. Had clearing merely dropped it, the lookup
    // would yield null and get<bool> would throw.
    EXPECT_FALSE(Progress::data["reachedTelescope"].get<bool>());
}

} // namespace
