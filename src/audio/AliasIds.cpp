// Collecting and checking the alias ids the game asks for.
#include "audio/AliasIds.h"

#include "audio/AudioLibrary.h"

namespace audio {

std::vector<std::string> AliasIds::music() {
    std::vector<std::string> ids(musicCachedNow.begin(), musicCachedNow.end());
    ids.insert(ids.end(), musicPlayedOnly.begin(), musicPlayedOnly.end());
    return ids;
}

std::vector<std::string> AliasIds::sounds() {
    std::vector<std::string> ids(soundsCachedNow.begin(), soundsCachedNow.end());
    ids.insert(ids.end(), soundsCachedLater.begin(), soundsCachedLater.end());
    ids.insert(ids.end(), soundsPlayedOnly.begin(), soundsPlayedOnly.end());
    return ids;
}

std::vector<std::string> AliasIds::missingFrom(const AudioLibrary& musicLibrary,
                                               const AudioLibrary& soundsLibrary) {
    std::vector<std::string> missing;
    for (const auto& id : music())
        if (!musicLibrary.exists(id)) missing.push_back("music: " + id);
    // Start-up loads these through the sounds library itself, so they must be defined there.
    for (const auto& id : sounds())
        if (!soundsLibrary.exists(id)) missing.push_back("sounds: " + id);
    return missing;
}

} // namespace audio
