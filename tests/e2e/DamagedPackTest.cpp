// The real game started on copies of the built pack with one file damaged (missing, empty, cut short
// or garbage), one row per reader: it ends with "Error : " and a message naming what is wrong, status
// -1, never a preloader that waits for ever or a crash. Damaged saved files (and their backups) start
// the game with defaults and are kept aside; a damaged sound only goes silent. Needs a display.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "TempHome.h"
#include "support/LinkedPack.h"
#include "support/ReadFile.h"
#include "support/SkipOrFail.h"

namespace fs = std::filesystem;

namespace {

// BlankLineAtEnd is no damage: a blank line ending a text the game reads in blocks.
enum class Damage { Missing, Empty, Truncated, Garbage, BlankLineAtEnd };

// Bytes that no reader of the pack can take for its format.
std::string garbage() {
    std::string bytes;
    for (int i = 0; i < 4000; ++i)
        bytes += static_cast<char>((i * 37 + 11) & 0xFF);
    return bytes;
}

struct Row {
    const char* name;
    std::vector<std::string> files; // pack files, or saved files under "storage/"
    Damage damage;
    // The message after "Error : " holds this; empty: the game starts and runs.
    const char* message;
};

std::vector<std::string> atScales(const std::string& atlas, const std::string& extension) {
    std::vector<std::string> files;
    for (int scale = 1; scale <= 4; ++scale)
        files.push_back("atlases/" + atlas + "@" + std::to_string(scale) + "x." + extension);
    return files;
}

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"SheetMissing", {"spritesheets/Player.spritesheet"}, Damage::Missing, "Player.spritesheet"},
        {"SheetTruncated", {"spritesheets/Player.spritesheet"}, Damage::Truncated, "Player.spritesheet"},
        {"SheetGarbage", {"spritesheets/Player.spritesheet"}, Damage::Garbage, "spritesheet version"},
        {"AtlasTruncated", atScales("Floor", "atlas"), Damage::Truncated, "Floor@"},
        {"AtlasGarbage", atScales("Floor", "atlas"), Damage::Garbage, "atlas version"},
        {"AtlasImageGarbage", atScales("Floor", "png"), Damage::Garbage, "Floor@"},
        {"AtlasImageMissing", atScales("Floor", "png"), Damage::Missing, "Floor@"},
        {"AudioDefinitionTruncated", {"data/audio.json"}, Damage::Truncated, "Audio definition"},
        {"StringTableGarbage", {"data/strings.txt"}, Damage::Garbage, "String table"},
        {"LayoutGarbage", {"data/layout.txt"}, Damage::Garbage, "Incorrect layout file format"},
        {"LevelTextsEmpty", {"data/levels.txt"}, Damage::Empty, "Level texts"},
        {"LevelTextsGarbage", {"data/levels.txt"}, Damage::Garbage, "Malformed level"},
        {"FontMissing", {"fonts/ComicNeue-Bubble.otf"}, Damage::Missing, "ComicNeue-Bubble.otf"},
        {"FontGarbage", {"fonts/DejaVuSans.ttf"}, Damage::Garbage, "DejaVuSans.ttf"},
        // A sound that cannot be read is logged and stays silent; the game plays on.
        {"SoundGarbage", {"sounds/shrug.ogg"}, Damage::Garbage, ""},
        // Music plays streamed, but its file is still read through while loading, so the same holds.
        {"MusicGarbage",
         {"music/background_title.ogg", "music/background_out_of_level.ogg"},
         Damage::Garbage,
         ""},
        {"SettingsAndBackupGarbage", {"storage/config.json", "storage/config.json.bak"}, Damage::Garbage, ""},
        {"ProgressAndBackupTruncated",
         {"storage/progress.json", "storage/progress.json.bak"},
         Damage::Truncated,
         ""},
    };
    return table;
}

// The built pack, every file linked, but the row's files replaced by damaged copies.
struct GameRun {
    const Row* row = nullptr;
    fs::path home;
    std::unique_ptr<e2e::GameProcess> game;

    fs::path storage() const { return e2e::storageOf(home); }

    void prepare(const fs::path& root) {
        home = root / row->name;
        fs::remove_all(home);
        fs::create_directories(storage());
        const fs::path real = testsupport::builtPack();
        const fs::path pack = testsupport::linkedPack(home);
        // Saved files start as a previous run left them: a valid record to damage.
        for (const std::string copy : {"", ".bak"}) {
            std::ofstream(storage() / ("config.json" + copy))
                << R"({"fullscreen": false, "musicVolume": 0.5})";
            std::ofstream(storage() / ("progress.json" + copy))
                << R"({"hasPlayed": true, "level": 0, "levels": {}})";
        }
        for (const std::string& file : row->files) {
            const bool saved = file.rfind("storage/", 0) == 0;
            const fs::path target = saved ? storage() / file.substr(8) : pack / file;
            const std::string whole = testsupport::readFile(saved ? target : real / file);
            fs::remove(target);
            std::ofstream out(target, std::ios::binary);
            switch (row->damage) {
            case Damage::Missing:
                out.close();
                fs::remove(target);
                break;
            case Damage::Empty:
                break;
            case Damage::Truncated:
                out << whole.substr(0, whole.size() / 2);
                break;
            case Damage::Garbage:
                out << garbage();
                break;
            case Damage::BlankLineAtEnd:
                out << whole << "\n\n";
                break;
            }
        }
    }
};

class DamagedPack : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) SKIP_OR_FAIL() << "no display";
        root = e2e::freshHome("damaged");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

} // namespace

// A blank line ending the level texts is one empty level more, which nothing places: the game starts.
TEST_F(DamagedPack, ABlankLineEndingTheLevelTextsStartsTheGame) {
    const Row row{"LevelTextsBlankLineAtEnd", {"data/levels.txt"}, Damage::BlankLineAtEnd, ""};
    GameRun run;
    run.row = &row;
    run.prepare(root);
    const std::string levels = testsupport::readFile(run.home / "pack/data/levels.txt");
    ASSERT_TRUE(levels.size() > 2 && levels.compare(levels.size() - 2, 2, "\n\n") == 0);
    run.game = std::make_unique<e2e::GameProcess>(run.home, std::vector<std::string>{"--exit-when-started"},
                                                  (run.home / "pack").string());
    ASSERT_TRUE(run.game->started());
    auto status = run.game->wait(60);
    ASSERT_TRUE(status) << "still running: " << run.game->output();
    ASSERT_TRUE(WIFEXITED(*status)) << "died of signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0) << run.game->output() << run.game->errors();
    EXPECT_EQ(run.game->output().find("Error : "), std::string::npos) << run.game->output();
}

// Several games at once, a few at a time, so the whole table stays short.
TEST_F(DamagedPack, EveryDamagedFileEndsTheGameWithItsErrorOrStartsAfresh) {
    constexpr size_t AT_ONCE = 6;
    const auto& table = rows();
    for (size_t first = 0; first < table.size(); first += AT_ONCE) {
        std::vector<GameRun> runs(std::min(AT_ONCE, table.size() - first));
        for (size_t i = 0; i < runs.size(); ++i) {
            runs[i].row = &table[first + i];
            runs[i].prepare(root);
            runs[i].game = std::make_unique<e2e::GameProcess>(runs[i].home,
                                                              std::vector<std::string>{"--exit-when-started"},
                                                              (runs[i].home / "pack").string());
            ASSERT_TRUE(runs[i].game->started());
        }
        for (GameRun& run : runs) {
            SCOPED_TRACE(run.row->name);
            auto status = run.game->wait(60);
            ASSERT_TRUE(status) << "still running: " << run.game->output();
            ASSERT_TRUE(WIFEXITED(*status)) << "died of signal " << WTERMSIG(*status);
            const std::string output = run.game->output();
            if (*run.row->message) {
                EXPECT_EQ(WEXITSTATUS(*status), 255) << output;
                const auto at = output.find("Error : ");
                ASSERT_NE(at, std::string::npos) << output;
                EXPECT_NE(output.find(run.row->message, at), std::string::npos) << output;
                continue;
            }
            EXPECT_EQ(WEXITSTATUS(*status), 0) << output << run.game->errors();
            for (const std::string& file : run.row->files) {
                if (file.rfind("storage/", 0) != 0) {
                    // The log says which file went silent.
                    EXPECT_NE(output.find(fs::path(file).filename().string()), std::string::npos) << output;
                    continue;
                }
                // The damaged record and its backup are kept aside, untouched, for whoever wants them.
                const fs::path aside = run.storage() / (file.substr(8) + ".damaged");
                EXPECT_TRUE(fs::exists(aside)) << aside;
            }
        }
    }
}
