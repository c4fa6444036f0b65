// The real game started on copies of the built pack with one file damaged (missing, empty, cut short
// or garbage), one row per reader: it ends with "Error : " and a message naming what is wrong, status
// -1, never a preloader that waits for ever or a crash. Damaged saved files (and their backups) start
// the game with defaults and are kept aside; a damaged sound only goes silent. Needs a display.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

// BlankLineAtEnd is no damage: a blank line ending a text the game reads in blocks. Edited: the row's
// own change of the file, damage or a reading the game must take.
enum class Damage { Missing, Empty, Truncated, Garbage, BlankLineAtEnd, Edited };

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
    // Damage::Edited: the file's new bytes, made from its built ones.
    std::function<std::string(const std::string&)> edit = nullptr;
    // A game that starts logs this; null: the log names each damaged pack file (a sound gone silent).
    const char* logged = nullptr;
};

// The text with its first `from` replaced by `to`; the test fails when there is none.
std::function<std::string(const std::string&)> replacing(std::string from, std::string to) {
    return [from, to](const std::string& text) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at == std::string::npos) return text;
        return text.substr(0, at) + to + text.substr(at + from.size());
    };
}

// The level texts with the first level's grid 1000 cells by 1000 (a few digits too many in a
// generated room).
std::string hugeFirstRoom(const std::string& levels) {
    std::string room = "Vast\nbald buttons\n1";
    for (int y = 0; y < 1000; ++y) {
        room += "\n";
        room += y == 500 ? 'Q' : '\'';
        room.append(999, '\'');
    }
    return room + levels.substr(levels.find("\n\n"));
}

// The atlas file stating a bitmap 64 pixels wider than its picture (the width follows the version
// byte and the picture's name).
std::string widerThanItsPicture(const std::string& atlas) {
    std::string bytes = atlas;
    const auto byte = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    const size_t at = 3 + (byte(1) | byte(2) << 8);
    const unsigned width = (byte(at) | byte(at + 1) << 8) + 64;
    bytes[at] = static_cast<char>(width & 0xFF);
    bytes[at + 1] = static_cast<char>(width >> 8);
    return bytes;
}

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
        // Gardens of any shape start; one too large to hold is refused by file, piece and tile.
        {"LayoutOneRoomAndAPath",
         {"data/layout.txt"},
         Damage::Edited,
         "",
         [](const std::string&) {
             std::string layout = "LAYOUT VERSION 1\n\n0,-2\n\n";
             for (int x = 7; x < 17; ++x)
                 layout += "grass," + std::to_string(x) + ",1\n";
             return layout;
         },
         ""},
        {"LayoutRoomHundredsOfTilesOff",
         {"data/layout.txt"},
         Damage::Edited,
         "",
         replacing("\n41,70\n", "\n41,700\n"),
         ""},
        {"LayoutMistypedFarTile",
         {"data/layout.txt"},
         Damage::Edited,
         "Incorrect layout file format: layout: obstacle-34 at 15000,15000 stretches the garden",
         replacing("\nobstacle-34,8,5\n", "\nobstacle-34,15000,15000\n")},
        // Level texts are read as written, with a word on what is left out; a room too large to hold
        // is refused by file and line.
        {"LevelTextsUnknownCharacter",
         {"data/levels.txt"},
         Damage::Edited,
         "",
         replacing("\n#'''#4#\n", "\n#'x'#4#\n"),
         "Level 0 (levels line 1): 1 character outside the legend ('x') leaves its cell outside the level"},
        {"LevelTextsLongRow",
         {"data/levels.txt"},
         Damage::Edited,
         "",
         replacing("\n#''1''#\n", "\n#''1''#xx\n"),
         "Level 0 (levels line 1): 2 characters past the first row's 7 cells (grid row 3) are ignored"},
        {"LevelTextsBallFirstRowWithoutGroupLine",
         {"data/levels.txt"},
         Damage::Edited,
         "",
         replacing("Pell\nbald buttons\n1\n#######\n", "Pell\nbald buttons\n4######\n"),
         "Level 0 (levels line 1): line 3 \"4######\" is read as the group line (group 4), not as a grid "
         "row"},
        {"LevelTextsHugeRoom",
         {"data/levels.txt"},
         Damage::Edited,
         "Malformed level 0 (levels line 1): its grid is 1000 by 1000 cells, more than the 16384 a level can "
         "hold",
         hugeFirstRoom},
        // Garbage reads as one wide room, placed as every level: more room than a garden can hold.
        {"LevelTextsGarbage",
         {"data/levels.txt"},
         Damage::Garbage,
         "cells, brings the cells of the placed rooms to"},
        // A mistyped size in the asset lists, and an atlas whose picture is not of the size it states.
        {"AssetSizeThirtyThousandWide",
         {"data/assetsizes.txt"},
         Damage::Edited,
         "of assetsizes: Tree,30000,1,1,2,1,0 (its picture covers 30002 by 3 cells, more than the 256",
         replacing("\nTree,1,1,1,2,1,0\n", "\nTree,30000,1,1,2,1,0\n")},
        {"AtlasStatedSizeNotItsPicture", atScales("Floor", "atlas"), Damage::Edited,
         "x.atlas states a picture of", widerThanItsPicture},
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
            case Damage::Edited:
                out << row->edit(whole);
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
            EXPECT_EQ(output.find("Error : "), std::string::npos) << output;
            if (run.row->logged) {
                EXPECT_NE(output.find(run.row->logged), std::string::npos) << output;
                continue;
            }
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
