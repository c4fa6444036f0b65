// Feeds arbitrary bytes to the saved-progress reader: parse, convert old versions, ask every
// question, turn the record back into the text the saving thread would write, and then build a
// small garden from it, which puts every room back as the record left it (the code where a saved
// place far outside its room once made the grid grow without bound).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzGarden.h"
#include "level/LevelProgress.h"
#include "platform/Tween.h"
#include "storage/Files.h"
#include "storage/Progress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzgarden::setUp();
    std::string text(reinterpret_cast<const char*>(data), size);
    auto record = Files::parse(text);
    if (!record) return 0;
    Progress::sitDirection.reset();
    Progress::initFrom(std::move(*record));
    volatile int sink = 0;
    sink = sink + Progress::isNewGame() + Progress::canDream() + Progress::hasSlept() +
           Progress::dreamLevel() + Progress::getActiveLevel() + Progress::countDreamSnowmen() +
           Progress::shouldDisplayHUD() + Progress::shouldPromptToRate() +
           Progress::hasDisplayedCompetence() + static_cast<int>(Progress::getAchievements().size()) +
           (Progress::getHugged() != nullptr);
    std::string written = Progress::data.dump(1, '\t', false, Files::Record::error_handler_t::replace);
    if (!Files::parse(written)) __builtin_trap();

    // The garden as start-up builds it, then the room the player stands in saved again, as the first
    // move would.
    {
        auto garden = fuzzgarden::build();
        if (garden->activeLevel) LevelProgress::save(*garden->activeLevel);
    }
    // Left as it was found: every input then frees what it allocates, so libFuzzer does not rerun
    // it under its leak check, and nothing is written to the disk.
    Files::discardPending();
    platform::Tween::reset();
    Progress::sitDirection.reset();
    Progress::data = Files::Record::object();
    return 0;
}
