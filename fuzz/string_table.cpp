// Feeds arbitrary text to the string table, then matches languages and asks for keys.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Strings.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        platform::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    Strings::reset();
    Strings::load(text);
    // The first line's end doubles as a wanted language, and every line start as a key.
    std::string wanted = text.substr(0, std::min<size_t>(text.find('\n'), 16));
    Strings::chooseLanguage("auto", wanted);
    for (const char* key : {"yes", "back", "font_bubble", ""})
        Strings::get(key);
    Strings::get("yes", std::string("xx"));
    Strings::get("back", wanted);
    // Left as it was found: every input then frees what it allocates, so libFuzzer does not rerun
    // it under its leak check.
    Strings::reset();
    return 0;
}
