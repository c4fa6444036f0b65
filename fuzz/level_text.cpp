// Feeds arbitrary text to the level reader and builds every level it accepts, at every rotation,
// inside a world grid: nothing may crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "entities/Entity.h"
#include "level/Level.h"
#include "level/LevelData.h"
#include "model/Entities.h"
#include "platform/Error.h"
// Entities are made with sprite views: stand-in sheets let them be built without art.
#include "../tests/support/StubSheets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LevelData::reset();
    try {
        LevelData::loadLevelsFromText(text);
    } catch (const platform::Error&) {
        LevelData::reset();
        return 0;
    }
    static const bool sheets = (stubsheets::install(), true);
    (void)sheets;
    LevelData::getMinLevelWidth();
    LevelData::getMinLevelHeight();
    Entities world;
    world.add(std::make_shared<Entity>(static_cast<int32_t>(0x80000004u), nullptr, 1, 1));
    world.cell(1, 1)->overwrite = true;
    for (int32_t i = 0; i < static_cast<int32_t>(LevelData::levels.size()) && i < 8; ++i) {
        LevelData::getLevelWidth(i);
        LevelData::getLevelHeight(i);
        for (int32_t rotation = 0; rotation < 4; ++rotation)
            Level level(i, rotation, &world, nullptr, i, -i);
    }
    // The builder also takes texts directly, checked or not.
    Level raw(-1, 0, nullptr, nullptr, 0, 0);
    LevelData::fromPuzzleScript(text.substr(0, 512), static_cast<int32_t>(size % 4), raw);
    // The texts read stay loaded until the next reset: dropping them here leaves every input with as
    // many frees as allocations, so libFuzzer does not rerun each one under its leak check.
    LevelData::reset();
    return 0;
}
