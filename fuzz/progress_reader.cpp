// Feeds arbitrary bytes to the saved-progress reader: parse, convert old versions, ask every
// question, and turn the record back into the text the saving thread would write.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "storage/Files.h"
#include "storage/Progress.h"

namespace {

// Four level texts, 3 + i tiles wide and 5 high.
class FuzzLevelTexts final : public LevelTextSizes {
  public:
    int count() const override { return 4; }
    int width(int index) const override { return 3 + index; }
    int height(int) const override { return 5; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        platform::setLogSink([](const std::string&) {});
        static const FuzzLevelTexts texts;
        Progress::useLevelTexts(texts);
        return true;
    }();
    (void)ready;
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
    // Left as it was found: every input then frees what it allocates, so libFuzzer does not rerun
    // it under its leak check.
    Progress::sitDirection.reset();
    Progress::data = Files::Record::object();
    return 0;
}
