// The real game in its window, started on a saved progress whose record of one room puts a ball far
// outside that room (far right, far left, past 32 bits): the garden shows, the log names the damaged
// room, and the other room's record is kept. Needs a display, and one of its own: the picture it reads
// back is the garden only while the game keeps the focus (a game that loses it holds its tweens, the
// hand-over fade among them, as it should), and a window shown beside it on a shared display takes it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "GameProcess.h"
#include "TempHome.h"
#include "platform/BitmapData.h"

namespace fs = std::filesystem;

namespace {

// Room 0 ("Pell") keeps its small ball moved one tile right (id 68, from (3, 2) to (4, 2)); room 1
// ("Brin") has its small ball (id 67) at X, a place no room has.
std::string savedProgress(const std::string& x) {
    return R"({"version": 6, "hasPlayed": true, "level": 0, "levels": {
        "0": {"completed": false, "entities": {"68": {"type": "small", "x": 4, "y": 2}},
              "resetX": 4, "resetY": 5, "hasReentered": false, "hasCompletedWithoutReentering": false},
        "1": {"completed": false, "entities": {"67": {"type": "small", "x": )" +
           x + R"(, "y": 2}},
              "resetX": null, "resetY": null, "hasReentered": false, "hasCompletedWithoutReentering": false}}})";
}

struct Place {
    const char* name;
    const char* x;
};

void PrintTo(const Place& place, std::ostream* os) {
    *os << place.name << " (x " << place.x << ")";
}

class DamagedRoomGameWindow : public e2e::TempHomeTest, public ::testing::WithParamInterface<Place> {
  protected:
    DamagedRoomGameWindow()
        : e2e::TempHomeTest(std::string("damaged-room-") + GetParam().name, R"({"fullscreen": false})",
                            savedProgress(GetParam().x)) {}
};

TEST_P(DamagedRoomGameWindow, StartsTheGardenWithTheRoomFromItsTextAndTheRestKept) {
    const fs::path shot = home / "started.png";
    e2e::GameProcess game(home, {"--started-shot", shot.string(), "--exit-when-started"});
    ASSERT_TRUE(game.started());
    // Bounded, and far beyond a start on any machine: the damaged room used to hold the start for ever
    // while its grid grew out to the far place.
    const auto status = game.wait(90);
    ASSERT_TRUE(status) << "the garden never showed";
    ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << game.output() << game.errors();

    const std::string output = game.output();
    EXPECT_NE(
        output.find("the saved record of level 1 is damaged (entity 67 at x " + std::string(GetParam().x)),
        std::string::npos)
        << output;
    EXPECT_NE(output.find("the room starts from its level text"), std::string::npos) << output;
    EXPECT_EQ(output.find("level 0 is damaged"), std::string::npos) << output;

    // The garden was drawn: the picture a second after the game took over is not one colour.
    const auto garden = platform::BitmapData::loadPNG(shot.string());
    ASSERT_GT(garden.width(), 0);
    int differing = 0;
    for (int y = 0; y < garden.height(); y += 4)
        for (int x = 0; x < garden.width(); x += 4)
            differing += garden.getPixel(x, y) != garden.getPixel(0, 0);
    EXPECT_GT(differing, 1000) << "nothing drawn";

    // Nothing else the player built is lost: room 0's record is still the one saved.
    EXPECT_TRUE(saved(R"("0":{"completed":false,"entities":{"68":{"type":"small","x":4,"y":2}})"))
        << progress();
}

INSTANTIATE_TEST_SUITE_P(FarPlaces, DamagedRoomGameWindow,
                         ::testing::Values(Place{"FarRight", "10000000"}, Place{"FarLeft", "-10000000"},
                                           Place{"Past32Bits", "2147483648"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
