// The player's saved progress: one record of flags, lists and level records kept in memory and
// written whole to "progress.json" on every change; records of older versions are converted
// when they are read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Level;

class Progress {
  public:
    using Record = nlohmann::ordered_json;

    Progress() = delete;

    // The version of the record this game writes.
    static constexpr int VERSION = 6;

    static inline std::optional<std::string> sitDirection;
    static inline Record data = Record::object();
    static inline bool hasPromptedToRateThisSession = false;

    // What the conversion of old records needs of the level texts and entity codes. Unset, the
    // game's level data and entity type names answer; tests may put stand-ins here.
    struct LevelTexts {
        std::function<int()> count;
        std::function<int(int)> width;
        std::function<int(int)> height;
    };
    static inline LevelTexts levelTexts;
    // Optional (a test seam): the names of entity codes for the conversion; unset, the game's.
    static inline std::function<std::string(std::int32_t)> typeToString;

    // Reads the record and converts it to the current version (nothing is written).
    static void init();
    // The conversion steps applied to a given record, which becomes `data`.
    static void initFrom(Record record);
    static Record getData();
    static std::int32_t convertTypeV3To4(std::int32_t type);
    static bool isNewGame();
    // How many level texts there are (the hook's answer when one is set).
    static int countLevelTexts();
    static bool toBool(const Record& value);

    // One-way flags; the setters write the record.
    static bool hasBeenPromptedToSwipeStack();
    static bool hasBeenPromptedToSwipeMultiple();
    static bool hasBeenPromptedToReset();
    static bool hasBeenPromptedToUndo();
    static bool hasDisplayedCompetence();
    static bool hasSlept();
    static bool canDream();
    static int dreamLevel();
    static void dreamMore();
    static void didSwipeStack();
    static void didSwipeMultiple();
    static void didReset();
    static void didUndo();
    static void didUndoAndReset();
    static void didSleep();
    static void reachedTelescope();
    static void neverShowRatingPromptAgain();
    static void showedRatingPrompt();

    // Questions.
    static int getActiveLevel();
    // The level the player resumes in, written at once.
    static void setActiveLevel(int level);
    static bool shouldDisplayHUD();
    static bool shouldPromptToRate();
    static int countDreamSnowmen();

    // Hugged snowmen: built once from the levels' snowmen when the record has no list.
    // `levels` holds (possibly null) level pointers whose `snowmen` have `name` and `hugged`.
    template <class Levels> static void importHugs(const Levels& levels);
    static void importHugNames(const std::vector<std::string>& names);
    static void hugged(const std::string& name);
    // The record's live list, or nullptr when it has none.
    static const Record* getHugged();

    // Granted achievements.
    static void achieved(const std::string& id);
    // The granted ids, in order (a copy: granting again while going through it is safe).
    static std::vector<std::string> getAchievements();

    // One level's state in the record, written to the file (nothing for a world's own ground).
    static void save(Level& level);
    // The level's built snowmen into its record, then the whole record to the file.
    static void saveSnowmen(Level& level);
    // Puts a freshly built level back as the record left it; nothing when the record has no entry.
    static void load(Level& level);
    // Erases the progress, writes the record, and puts the game back in its first state: a new
    // garden when the night garden was in force, otherwise the day garden reset in place.
    static void clear();

    // The world changes between the day garden ("layout") and the night garden ("layout_dream").
    // The record becomes that of a fresh night garden (no saved player place) and is written.
    static void progressToNightWorld();
    // progressToNightWorld, then new worlds; the new garden plays its intro when it joins the stage.
    static void beginDreaming();
    // The record back to a fresh day garden (every level record kept but the player's place),
    // written, then new worlds that play the intro. The caller puts the new garden on the stage.
    static void goBackToMainWorld();
    // Builds a new garden into Main::overworld and a new dream world into Main::dreamWorld (the
    // dream slot may stay empty). Filled by the shell; unset, a new garden alone is built.
    static inline std::function<void()> buildWorlds;

    // Optional (a test seam): the milliseconds since 1970 stamped on each save; unset, the system's
    // wall clock.
    static inline std::function<double()> wallClock;

    // Empty record and start values again (tests).
    static void resetForTests();

  private:
    static bool hasHugList();
    static void setFlag(const char* key);
    static bool flag(const char* key);
    static void write();
    // Forgets the player's saved place in every level record.
    static void forgetPlayerPlaces();
    // New worlds from the current record, the new garden set to play its intro.
    static void rebuildWorlds();

    template <class T> static const auto& deref(const T& value) {
        if constexpr (requires { *value; }) {
            return *value;
        } else {
            return value;
        }
    }
};

template <class Levels> void Progress::importHugs(const Levels& levels) {
    if (hasHugList()) return;
    std::vector<std::string> names;
    for (const auto& level : levels) {
        if (!level) continue;
        for (const auto& snowman : level->snowmen) {
            const auto& s = deref(snowman);
            if (s.hugged) names.push_back(s.name);
        }
    }
    importHugNames(names);
}
