// Loading every layer of an alias.
#include "audio/AudioAlias.h"

#include "audio/AudioAliasFile.h"
#include "audio/AudioAliasLayer.h"

namespace audio {

void AudioAlias::cache() {
    for (const auto& layer : layers)
        layer->cache();
}

bool AudioAlias::loaded() const {
    for (const auto& layer : layers)
        for (const auto& file : layer->files)
            if (!file->loaded()) return false;
    return true;
}

} // namespace audio
