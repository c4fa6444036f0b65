// Sound effects by alias.
#include "audio/SoundEffects.h"

#include "audio/Audio.h"

void SoundEffects::play(const std::string& alias) {
    if (heard)
        heard(alias);
    else
        Audio::play(alias);
}
