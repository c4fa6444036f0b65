// Loading every file of a layer.
#include "audio/AudioAliasLayer.h"

#include "audio/AudioAliasFile.h"

namespace audio {

void AudioAliasLayer::cache() {
    for (const auto& file : files)
        file->cache();
}

} // namespace audio
