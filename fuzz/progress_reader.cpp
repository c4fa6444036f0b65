// Feeds arbitrary bytes to the saved-progress reader: parse, convert old versions, ask every
// question, turn the record back into the text the saving thread would write, and then build a
// small garden from it, which puts every room back as the record left it (the code where a saved
// place far outside its room once made the grid grow without bound). Beyond crashes, the garden is
// checked: every ball of every room is still a ball of its room, where the room's record put it, or
// where its level text did when a line said the record was set aside. A ball that vanished without a
// word traps.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "FuzzGarden.h"
#include "entities/Entity.h"
#include "entities/History.h"
#include "level/Level.h"
#include "level/LevelProgress.h"
#include "model/Entities.h"
#include "model/EntityState.h"
#include "model/EntityType.h"
#include "model/HistoryState.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "storage/Files.h"
#include "storage/Progress.h"
#include "storage/RecordValues.h"

namespace {

using Json = Progress::Record;
using V = RecordValues;

// The rooms whose saved record a line set aside while the garden was built.
std::set<int32_t>& setAside() {
    static std::set<int32_t> rooms;
    return rooms;
}

void listenForSetAside() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::setLogSink([](const std::string& line) {
            const std::string said = "Progress: the saved record of level ";
            if (line.rfind(said, 0) != 0 || line.find(" is damaged (") == std::string::npos) return;
            setAside().insert(std::stoi(line.substr(said.size())));
        });
    });
}

// Every ball of the room's level text is a ball of the room: at the place its record gives it, or at
// its level text's place when the record names no place for it or was set aside with a word.
void checkBalls(const Level& room, const Json& data) {
    const Json* levels = V::find(data, "levels");
    const Json* record = levels ? V::find(*levels, std::to_string(room.levelID)) : nullptr;
    if (record && !record->is_object()) record = nullptr;
    const Json* entries = record && !setAside().count(room.levelID) ? V::find(*record, "entities") : nullptr;
    for (const auto& [id, start] : room.history->resetState->entities) {
        if (!start || !EntityType::is(start->type, EntityType::snowball) || id == 1) continue;
        const auto& ball = start->entity;
        if (!ball || ball->parent != room.entities.get() || !EntityType::is(ball->type, EntityType::snowball))
            __builtin_trap();
        const Json* entry = entries ? V::find(*entries, std::to_string(id)) : nullptr;
        if (entry && entry->is_object()) {
            const auto x = V::asInteger(V::find(*entry, "x"));
            const auto y = V::asInteger(V::find(*entry, "y"));
            if (!x || !y || int64_t(ball->x) != int64_t(room.offsetX) + *x ||
                int64_t(ball->y) != int64_t(room.offsetY) + *y)
                __builtin_trap();
        } else if (ball->x != start->x || ball->y != start->y) {
            __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzgarden::setUp();
    listenForSetAside();
    std::string text(reinterpret_cast<const char*>(data), size);
    auto record = Files::parse(text);
    if (!record) return 0;
    Progress::sitDirection.reset();
    Progress::initFrom(std::move(*record));
    // Summed wide: a saved level of 2^31 - 1 or more is read as the largest 32-bit number.
    volatile std::int64_t sink = 0;
    std::int64_t sum = 0;
    sum += Progress::isNewGame();
    sum += Progress::canDream();
    sum += Progress::hasSlept();
    sum += Progress::dreamLevel();
    sum += Progress::getActiveLevel();
    sum += Progress::countDreamSnowmen();
    sum += Progress::shouldDisplayHUD();
    sum += Progress::shouldPromptToRate();
    sum += Progress::hasDisplayedCompetence();
    sum += static_cast<std::int64_t>(Progress::getAchievements().size());
    sum += Progress::getHugged() != nullptr;
    sink = sink + sum;
    std::string written = Progress::data.dump(1, '\t', false, Files::Record::error_handler_t::replace);
    if (!Files::parse(written)) __builtin_trap();

    // The garden as start-up builds it, checked room by room, then the room the player stands in saved
    // again, as the first move would.
    {
        setAside().clear();
        const Json before = Progress::data;
        auto garden = fuzzgarden::build();
        for (const auto& room : garden->levels)
            if (room) checkBalls(*room, before);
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
