// Feeds arbitrary text to the layout reader; what it accepts must write back and read again (a
// numeric code carrying the obstacle flag is written under an obstacle name that only reads back when
// that kind exists, so the text settles after one more round). Then a small garden is laid out from
// it as the game lays out its garden, rooms, ground and grid (a place far off once made the grid
// grow without bound).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzGarden.h"
#include "level/LevelData.h"
#include "model/LayoutFile.h"
#include "platform/Error.h"
#include "platform/Tween.h"
#include "storage/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzgarden::setUp(fuzzgarden::SMALL_LEVELS);
    const std::string text(reinterpret_cast<const char*>(data), size);
    LayoutFile layout;
    try {
        layout = LayoutFile::read(text);
    } catch (const platform::Error&) {
        return 0;
    }
    const LayoutFile again = LayoutFile::read(layout.write());
    const std::string settled = again.write();
    if (again.levels != layout.levels || LayoutFile::read(settled).write() != settled) std::abort();

    // A room past the eighth is one of the same three level texts again, laid out by the same code;
    // building dozens of them (junk lines each place one) would only slow every input down. Such a
    // layout still goes through the garden's own reader, which checks where its pieces lie.
    size_t rooms = 0;
    for (const auto& placement : layout.levels)
        rooms += placement ? 1 : 0;
    try {
        if (rooms > 8)
            LevelData::readLayout(text);
        else
            auto garden = fuzzgarden::build(text);
    } catch (const platform::Error&) {
        // A layout the garden refuses (a far place, no level 0) ends start-up with its error.
    }
    Files::discardPending();
    platform::Tween::reset();
    Progress::data = Files::Record::object();
    return 0;
}
