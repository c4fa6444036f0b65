// The idle mode's keys in the real game from a fresh home, with real key presses: Escape during the
// new game's walk in opens no menu and Enter then sends the title away; a turn pressed just after a
// held walk began its next step turns on the tile that step left; a hug lets go when its key goes up.
// Each check waits (bounded) for the state it looks at: the title drawn, the HUD drawn, the move's
// rest written to the saved progress, the player drawn hugging or standing apart.
// Needs a display (run under xvfb-run); sends keys, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GameProcess.h"
#include "Pictures.h"
#include "SavedMoves.h"
#include "SnowPictures.h"
#include "TempHome.h"
#include "platform/BitmapData.h"

namespace fs = std::filesystem;

namespace {

class IdleKeysPlay : public e2e::TempHomeTest {
  protected:
    // The helper's window widened to six frames (a version 1 file keeps it), so that real keys on a
    // busy machine land inside it and a step not taken back shows as the wrong tile.
    IdleKeysPlay()
        : TempHomeTest("idlekeys", R"({"fullscreen": false, "overshootThreshold": 6, "version": 1})") {}

    void xdo(const std::string& commands) { e2e::run("xdotool " + commands); }
    void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // The player's tile in the first room, as last saved (it is saved each time the player rests).
    std::pair<int, int> savedTile() const {
        const std::string text = progress();
        const std::string player = R"("1":{"type":"player","x":)", y = R"(,"y":)";
        const auto at = text.find(player);
        if (at == std::string::npos) return {-1, -1};
        const auto x = at + player.size();
        const auto atY = text.find(y, x);
        if (atY == std::string::npos) return {-1, -1};
        return {std::stoi(text.substr(x)), std::stoi(text.substr(atY + y.size()))};
    }

    // A screenshot of the game.
    platform::BitmapData shoot(e2e::GameProcess& game, const fs::path& shot) { return game.screenshot(shot); }
    // Screenshots until one satisfies `shows` (at most a minute); the last one is kept in the build's
    // e2e folder as `name`, for a person to look at as well.
    template <class Shows>
    platform::BitmapData shootWhen(e2e::GameProcess& game, const fs::path& shot, const std::string& name,
                                   Shows shows) {
        auto picture = e2e::pictureWhen([&] { return shoot(game, shot); }, shows);
        const fs::path shots = e2e::keptPictures();
        fs::copy_file(shot, shots / name, fs::copy_options::overwrite_existing);
        return picture;
    }
    // Keys, then the move's rest written to the saved progress.
    ::testing::AssertionResult keysThenRest(const std::string& keys) {
        return e2e::keysThenRest([&] { return progress(); }, keys);
    }
};

} // namespace

TEST_F(IdleKeysPlay, RealKeyPressesOnTheTitleInAHeldWalkAndInAHug) {
    const fs::path shots = e2e::keptPictures();
    const fs::path shot = home / "shot.png";

    e2e::GameProcess game(home, {"--signal-shot", shot.string()});
    ASSERT_TRUE(game.started());
    const std::string window = e2e::findWindow();
    ASSERT_FALSE(window.empty()) << "no window";
    xdo("windowfocus --sync " + window);

    // Escape during the walk in through the gate: no input mode is current, so nothing opens. The
    // walk in lasts about a second; the game is held still from the moment it begins (the world,
    // just added, takes input and at once hands it to the walk in) until the keys are sent, so that
    // on a busy machine they cannot come after it: its next frame takes them all, the walk in still
    // under way.
    ASSERT_TRUE(waitFor([&] { return game.marks().count("no-input") > 0; }, 60)) << game.errors();
    ::kill(game.pid(), SIGSTOP);
    xdo("key Escape sleep 0.08 key Escape sleep 0.08 key Escape");
    const double sent = e2e::steadyNow();
    ::kill(game.pid(), SIGCONT);
    ASSERT_TRUE(game.waitForInput());
    // A frame ended after the keys went out and before the walk's end: the frame that read them.
    {
        const auto marks = game.marks();
        double walked = 0;
        for (const auto& [name, seconds] : marks.states)
            if (name == "input") walked = seconds;
        bool inTime = false;
        for (double end : marks.frames)
            inTime = inTime || (end > sent && end < walked);
        ASSERT_TRUE(inTime) << "the keys did not reach the game during its walk in";
    }
    // The title waits, and the HUD fades out under it; Enter sends it away, shows the arrow keys to
    // this new player and the HUD (which a menu left open would hide).
    const auto title = shootWhen(game, shot, "idle-title.png", e2e::showsTitle);
    EXPECT_GT(e2e::darkPixels(title, 2), 750) << "no title";
    EXPECT_LT(e2e::hudPixels(title), 200) << "the HUD (or a menu) shows over the title";
    EXPECT_EQ(game.marks().count("no-input"), 1) << "a menu opened: " << game.marks().statesText();
    xdo("key Return");
    const auto dismissed = shootWhen(game, shot, "idle-enter.png",
                                     [](const platform::BitmapData& p) { return e2e::hudPixels(p) > 1000; });
    EXPECT_GT(e2e::hudPixels(dismissed), 1000) << "the title (or a menu) still hides the HUD";

    // From the spawn (3, 5) of the first room, Right held: the first step reaches (4, 5) and the
    // next begins towards (5, 5) a little over a quarter of a second after the key went down. Up
    // pressed a few frames into that step takes it back and turns on (4, 5); without the helper the
    // player would walk on to (5, 5) and turn there. The settings give the helper six frames, so
    // the turn must come on (4, 5); IdleKeys.OvershootHelperTakesBackAStepJustBegun holds the
    // default two-frame window to the frame on the manual clock. The first attempt is the game's
    // first walk, as every new player makes it: the keys' bubble is open (its first step closes
    // it), the camera is still on its way from the title to the room (every frame drawn whole) and
    // the picture above was just taken, so its key may well come with a slow frame; the walk must
    // keep its time all the same, as a test of the idle keys holds on the manual clock:
    // IdleKeys.AHeldWalkBegunWithASlowFrameTurnsWhereOneBegunWithAQuickFrameDoes.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        xdo("keydown Right sleep 0.3 keydown Up sleep 0.03 keyup Right keyup Up");
        // The keys are up: the player comes to rest after the turn, and only there is it saved.
        ASSERT_TRUE(waitFor([&] { return savedTile().second == 4; })) << "no turn: " << progress();
        const auto [x, y] = savedTile();
        EXPECT_EQ(x, 4) << "the held walk went " << x - 3
                        << " tiles before the turn: the step begun was kept";
        if (attempt == 0) {
            shoot(game, shot);
            fs::copy_file(shot, shots / "idle-turn.png", fs::copy_options::overwrite_existing);
        }
        // Back to the spawn, each step once the one before has come to rest.
        ASSERT_TRUE(keysThenRest("key Down"));
        for (int i = 3; i < x; ++i)
            ASSERT_TRUE(keysThenRest("key Left"));
        ASSERT_EQ(savedTile(), std::make_pair(3, 5)) << progress();
    }

    // The solver's moves build the snowman in the room's top right corner and end just below it;
    // Up held hugs it, and letting go of Up ends the hug.
    for (const char move : std::string("LLURRRDRUUULLULLDRRRDRU")) {
        const char* key = move == 'L' ? "Left" : move == 'R' ? "Right" : move == 'U' ? "Up" : "Down";
        ASSERT_TRUE(keysThenRest(std::string("key ") + key)) << move;
    }
    ASSERT_TRUE(saved(R"("type":"dizedur")")) << progress();
    xdo("keydown Up");
    EXPECT_TRUE(waitFor([&] { return saved(R"("hugged":[")"); })) << progress();
    const auto held = shootWhen(game, shot, "idle-hug-held.png", e2e::showsHug);
    EXPECT_TRUE(e2e::showsHug(held)) << "no hug drawn while its key is held";
    // Let go: the hug ends, the player comes to rest (and is saved) standing apart from the snowman,
    // long before a hug held through the whole slow zoom (about half a minute) would earn "bff".
    ASSERT_TRUE(keysThenRest("keyup Up")) << "the hug went on after its key went up";
    EXPECT_FALSE(saved(R"("bff")")) << "the hug went on after its key went up";
    const auto released = shootWhen(game, shot, "idle-hug-released.png", e2e::showsStandingBelow);
    EXPECT_TRUE(e2e::showsStandingBelow(released)) << "still drawn hugging after its key went up";

    game.terminate();
    auto status = game.wait(20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
}
