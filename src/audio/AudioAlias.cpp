// Loading every layer of an alias.
#include "audio/AudioAlias.h"

#include "audio/AudioAliasLayer.h"

namespace audio {

void AudioAlias::cache() {
    for (const auto& layer : layers)
        layer->cache();
}

} // namespace audio
