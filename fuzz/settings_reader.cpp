// Feeds arbitrary bytes to the settings reader: parse, apply every key, write the record back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "storage/Config.h"
#include "storage/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        platform::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto record = Files::parse(text);
    if (!record) return 0;
    Config::resetForTests();
    Config::loadFrom(*record);
    std::string written = Config::toRecord().dump(1, '\t', false, Files::Record::error_handler_t::replace);
    if (!Files::parse(written)) __builtin_trap();
    // Left as it was found: every input then frees what it allocates, so libFuzzer does not rerun
    // it under its leak check.
    Config::resetForTests();
    return 0;
}
