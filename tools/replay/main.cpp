// Plays every level of a level-text file alone in a garden of its own (or, with --dream, as a dream
// room under the dream's rules), headless, feeding the solver's moves through the world's input
// queue, and says after which input each was completed. It shares the game's code and not the
// solver's, so it checks the move rule from the other side.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "audio/SoundEffects.h"
#include "base/AssetNames.h"
#include "dream/DreamRoom.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "level/LevelData.h"
#include "model/EntityType.h"
#include "model/SolutionFile.h"
#include "model/TextLines.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "platform/Tween.h"
#include "render/Atlases.h"
#include "render/Frames.h"
#include "render/Spritesheets.h"
#include "shell/DreamSide.h"
#include "shell/GardenSide.h"
#include "shell/Main.h"
#include "shell/WorldAssets.h"
#include "storage/Files.h"
#include "storage/Progress.h"

namespace {

// A garden of one level, level 0 at the origin, with no ground of its own.
class OneLevelGarden : public Overworld {
  public:
    void load() override { loadLayout("LAYOUT VERSION 1\n\n0,0\n\n"); }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int looseBalls(const Level& level) {
    int n = 0;
    for (const auto& e : level.entities->array)
        if ((e->type & EntityType::snowball) && !(e->type & EntityType::obstacle)) ++n;
    return n;
}

struct Outcome {
    int completedAfter = 0; // 0: not completed
    int taken = 0;
    bool stalled = false;
};

// Frames of 1/60 s until the player is still with nothing queued; false after `limit` frames.
bool settle(platform::Application& app, platform::ManualClock& clock, Overworld& world, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (world.state == PlayerState::Still && world.inputQueue.empty()) return true;
        clock.advance(1.0 / 60.0);
        app.frame();
    }
    return world.state == PlayerState::Still && world.inputQueue.empty();
}

Outcome replay(platform::Application& app, platform::ManualClock& clock, const std::string& moves) {
    Outcome out;
    auto world = std::make_shared<OneLevelGarden>();
    world->init();
    Main::overworld = world;
    Level& level = *world->levels[0];
    for (char move : moves) {
        world->takeInput(SolutionFile::keyCode(move));
        ++out.taken;
        if (!settle(app, clock, *world, 600)) {
            out.stalled = true;
            break;
        }
        if (looseBalls(level) == 0) {
            out.completedAfter = out.taken;
            break;
        }
    }
    Main::overworld.reset();
    platform::Tween::reset();
    return out;
}

// The world the frame loop ticks while a dream room is replayed.
std::shared_ptr<Overworld> dreamRoom;

// The snowmen a level asks for: one per look its second line names.
int namedSnowmen(const std::string& text) {
    const std::vector<std::string> lines = TextLines::split(text, "\n");
    if (lines.size() < 2) return 0;
    int n = 0;
    for (const auto& look : TextLines::split(lines[1], ","))
        n += TextLines::trim(look).empty() ? 0 : 1;
    return n;
}

// The level (the only one loaded) as a dream room: done once it holds the named snowmen.
Outcome replayDream(platform::Application& app, platform::ManualClock& clock, const std::string& moves,
                    int goal) {
    Outcome out;
    // The whole dream is open, so a snowman never rebuilds the worlds.
    Progress::data["canDream"] = true;
    Progress::data["moreDream"] = true;
    auto room = DreamRoom::create(0);
    dreamRoom = room;
    for (char move : moves) {
        room->takeInput(SolutionFile::keyCode(move));
        ++out.taken;
        if (!settle(app, clock, *room, 600)) {
            out.stalled = true;
            break;
        }
        if (room->countSnowmen() >= goal) {
            out.completedAfter = out.taken;
            break;
        }
    }
    dreamRoom.reset();
    platform::Tween::reset();
    return out;
}

} // namespace

int main(int argc, char** argv) {
    bool dream = false;
    if (argc > 1 && std::string(argv[1]) == "--dream") {
        dream = true;
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: replay [--dream] LEVELS SOLUTIONS [ASSETS]\n");
        return 2;
    }
    // Nothing the replay does may touch the player's own saved progress.
    const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                       ("tarnwick-replay-" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    int status = 0;
    try {
        if (argc > 3) platform::Assets::setRoot(argv[3]);
        const std::string levelsText = readFile(argv[1]);
        std::map<int, std::string> solutions;
        for (const Solution& solved : SolutionFile::read(readFile(argv[2])))
            solutions[solved.index] = solved.moves;
        platform::ManualClock clock;
        auto app = platform::Application::createHeadless(756, 504);
        app->stage().addEventListener(platform::Event::ENTER_FRAME, [](platform::Event&) {
            Frames::tick();
            if (Main::overworld) Main::overworld->tick();
            if (dreamRoom) dreamRoom->tick();
        });
        // A dream room asks for the worlds Main holds, as in the game.
        DreamSide::connect();
        // The garden plays alone, on the worlds Main holds and the saved progress.
        GardenAlone::connect();
        GardenSide::connectGame();
        Frames::init();
        Spritesheets::set_scale(1);
        WorldAssets::load();
        EntityType::initFromText(platform::Assets::getText("assetsizes"),
                                 platform::Assets::getText("assetlist"));
        SoundEffects::heard = [](const std::string&) {};
        LevelData::loadLevelsFromText(levelsText);
        const std::vector<std::string> texts = LevelData::levels;
        const std::vector<int32_t> groups = LevelData::levelGroup;
        for (size_t i = 0; i < texts.size(); ++i) {
            LevelData::levels = {texts[i]};
            LevelData::levelGroup = {groups[i]};
            const std::string name = texts[i].substr(0, texts[i].find('\n'));
            const auto solution = solutions.find(static_cast<int>(i));
            if (solution == solutions.end()) {
                std::printf("%zu\t%s\tno solution\n", i, name.c_str());
                continue;
            }
            Progress::data = Progress::Record::object();
            const Outcome o = dream ? replayDream(*app, clock, solution->second, namedSnowmen(texts[i]))
                                    : replay(*app, clock, solution->second);
            const int total = static_cast<int>(solution->second.size());
            if (dream) {
                if (o.completedAfter > 0)
                    std::printf("%zu\t%s\tcompleted after input %d\n", i, name.c_str(), o.completedAfter);
                else
                    std::printf("%zu\t%s\tnot completed%s\n", i, name.c_str(),
                                o.stalled ? " (input stopped being taken)" : "");
            } else if (o.completedAfter > 0)
                std::printf("%zu\t%s\tcompleted after input %d\n", i, name.c_str(), o.completedAfter);
            else
                std::printf("%zu\t%s\tnot completed after %d inputs%s\n", i, name.c_str(), o.taken,
                            o.stalled ? " (input stopped being taken)" : "");
            if (o.completedAfter != total) status = 1;
        }
        Files::shutdown();
    } catch (const std::exception& e) {
        std::printf("Error : %s\n", e.what());
        status = 2;
    }
    std::filesystem::remove_all(home);
    return status;
}
