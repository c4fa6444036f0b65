// The real game played with real key presses from a fresh home: the first room solved, its snowman
// hugged with the key held down, the hug written to the saved progress and drawn: the player leans
// into the snowman, where before the hug it stood apart.
// Needs a display (run under xvfb-run); sends keys, so it runs alone.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>

#include "GameProcess.h"
#include "Pictures.h"
#include "SavedMoves.h"
#include "SnowPictures.h"
#include "TempHome.h"
#include "platform/BitmapData.h"

namespace fs = std::filesystem;

namespace {

class HugPlay : public e2e::TempHomeTest {
  protected:
    HugPlay() : TempHomeTest("hug") {}
};

} // namespace

TEST_F(HugPlay, RealKeyPressesSolveTheFirstRoomAndHugItsSnowman) {
    const fs::path shots = e2e::keptPictures();
    const fs::path shot = home / "shot.png";

    e2e::GameProcess game(home, {"--signal-shot", shot.string()});
    std::string window;
    ASSERT_TRUE(e2e::windowTakingInput(game, window));
    e2e::run("xdotool windowfocus --sync " + window);
    auto take = [&] { return game.screenshot(shot); };

    // The solver's moves build the snowman on the large ball in the room's top right corner and end
    // with the player just below it. One key at a time, each once the step before has come to rest.
    for (const char move : std::string("LLURRRDRUUULLULLDRRRDRU")) {
        const char* key = move == 'L' ? "Left" : move == 'R' ? "Right" : move == 'U' ? "Up" : "Down";
        ASSERT_TRUE(e2e::keysThenRest([&] { return progress(); }, std::string("key ") + key)) << move;
    }
    ASSERT_TRUE(saved(R"("type":"dizedur")")) << progress();

    // Standing on the tile below the snowman, apart from it.
    const auto standing = e2e::pictureWhen(take, e2e::showsStandingBelow);
    fs::copy_file(shot, shots / "hug-standing.png", fs::copy_options::overwrite_existing);
    ASSERT_TRUE(e2e::showsStandingBelow(standing)) << "no player standing below the snowman in the picture";

    // Held down, the step into the snowman becomes a hug that lasts while the key is held, and shows.
    e2e::run("xdotool keydown Up");
    EXPECT_TRUE(waitFor([&] { return saved(R"("hugged":[")"); })) << progress();
    const auto hug = e2e::pictureWhen(take, e2e::showsHug);
    fs::copy_file(shot, shots / "hug.png", fs::copy_options::overwrite_existing);
    e2e::run("xdotool keyup Up");
    const auto gap = e2e::hatGapBelowSnowman(hug);
    ASSERT_TRUE(gap) << "no snowman with the player below it in the picture of the hug";
    EXPECT_LT(*gap, e2e::HUG_GAP) << "the player does not lean into the snowman";

    game.terminate();
    auto status = game.wait(20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output();
}
