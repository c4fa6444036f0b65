// Arbitrary text as the audio definition: it must be taken or rejected with a clear error, and then
// playing what it defines must not crash, whatever the records hold.
#include "audio/Audio.h"
#include "audio/AudioAlias.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/Tween.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        platform::setLogSink([](const std::string&) {});
        Audio::setAssetRoot("/nonexistent/tarnwick-fuzz/assets");
        return true;
    }();
    (void)ready;
    Audio::cachedJson.reset();
    try {
        Audio::load(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const platform::Error&) {
        return 0;
    }
    int played = 0;
    for (auto* library : {&Audio::music, &Audio::sounds}) {
        for (const auto& [id, alias] : library->aliases) {
            if (++played > 16) break;
            library->play(id, alias->delay * 1000, 1, played % 2 == 0);
            library->lengthOf(id);
        }
    }
    platform::Tween::update(1e6);
    Audio::stop();
    return 0;
}
