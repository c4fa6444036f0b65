// The player's saved progress: one record of flags, lists and level records kept in memory and
// written whole to "progress.json" on every change; records of older versions are converted
// when they are read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "storage/LevelTextSizes.h"

class Progress {
  public:
    using Record = nlohmann::ordered_json;

    Progress() = delete;

    // The version of the record this game writes.
    static constexpr int VERSION = 6;

    static inline std::optional<std::string> sitDirection;
    static inline Record data = Record::object();
    static inline bool hasPromptedToRateThisSession = false;

    // The level texts the conversion of old records and the cloud copy's merge consult; the game
    // connects the level data's at start-up (tests may connect stand-ins).
    static void useLevelTexts(const LevelTextSizes& texts);
    // The connected level texts; throws platform::Error while none are connected.
    static const LevelTextSizes& levelTexts();

    // Reads the record and converts it to the current version (nothing is written).
    static void init();
    // The conversion steps applied to a given record, which becomes `data`.
    static void initFrom(Record record);
    static Record getData();
    // Why a saved-progress record is damaged as a whole, or nothing: a version that is no number
    // (the game writes a number; a number written as text is read as that number).
    static std::optional<std::string> damageOf(const Record& record);
    static std::int32_t convertTypeV3To4(std::int32_t type);
    static bool isNewGame();
    // How many level texts there are.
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
    // The whole dream is open, as the worlds read it: `moreDream` holds any value but null or false.
    static bool wholeDreamOpen();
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

    // The record's part of the world changes (the worlds themselves change in
    // overworld/WorldChanges.h). The record becomes that of a fresh night garden (no saved player
    // place) and is written.
    static void progressToNightWorld();
    // The record back to a fresh day garden (every level record kept but the player's place), and
    // written at once like the other world change: a quit before the next save must not wake the
    // player in the night garden again.
    static void progressToMainWorld();
    // Erases the progress (the cloud copy switched off) and writes the record.
    static void clearRecord();

    // Empty record and start values again (tests); the connected level texts stay.
    static void resetForTests();

  private:
    static bool hasHugList();
    static void setFlag(const char* key);
    static bool flag(const char* key);
    static void write();
    // Forgets the player's saved place in every level record.
    static void forgetPlayerPlaces();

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
