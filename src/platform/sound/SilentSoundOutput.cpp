// Clock-driven voices that make no sound.
#include "platform/sound/SilentSoundOutput.h"

#include "platform/sound/Sound.h"
#include "platform/sound/SoundEngine.h"

#include <cmath>

namespace platform {

// Takes a released slot or adds one, then notes the clock; finished() and position() later work
// out everything from that start time.
Voice SilentSoundOutput::start(const std::shared_ptr<const Sound>& sound, double startMs, int repeats,
                               const SoundTransform& transform) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& entry = entries_[slot];
    entry.generation = nextGeneration_++;
    // 0 marks a free slot, so the counter skips it when it wraps.
    if (nextGeneration_ == 0) nextGeneration_ = 1;
    entry.sound = sound;
    entry.startedAt = SoundEngine::now();
    entry.startMs = startMs;
    entry.repeats = repeats < 0 ? 0 : repeats;
    entry.transform = transform;
    return Voice{slot, entry.generation};
}

SilentSoundOutput::Entry* SilentSoundOutput::find(Voice voice) {
    if (!voice || voice.slot >= entries_.size()) return nullptr;
    Entry& entry = entries_[voice.slot];
    return entry.generation == voice.generation ? &entry : nullptr;
}

const SilentSoundOutput::Entry* SilentSoundOutput::find(Voice voice) const {
    return const_cast<SilentSoundOutput*>(this)->find(voice);
}

// Does nothing for a voice already released, so a slot can't enter freeSlots_ twice.
void SilentSoundOutput::release(Voice voice) {
    Entry* entry = find(voice);
    if (!entry) return;
    entry->generation = 0;
    entry->sound.reset();
    freeSlots_.push_back(voice.slot);
}

void SilentSoundOutput::setTransform(Voice voice, const SoundTransform& transform) {
    if (Entry* entry = find(voice)) entry->transform = transform;
}

void SilentSoundOutput::stop(Voice voice) {
    release(voice);
}

bool SilentSoundOutput::finished(Voice voice) {
    Entry* entry = find(voice);
    if (!entry) return true;
    // An endless voice ends through stop() alone.
    if (entry->repeats == Sound::endless) return false;
    const double length = entry->sound ? entry->sound->length() : 0;
    // The first pass is shortened by the start offset and the repeats are whole: 2000 ms from 500
    // with 2 repeats lasts 1500 + 4000 = 5500 ms. A missing sound counts as length 0.
    const double total = (length - entry->startMs) + length * entry->repeats;
    // Time is checked only when asked, so the slot stays taken until this call or stop() releases
    // it.
    if (SoundEngine::now() - entry->startedAt < total) return false;
    release(voice);
    return true;
}

double SilentSoundOutput::position(Voice voice) {
    const Entry* entry = find(voice);
    if (!entry || !entry->sound) return 0;
    const double length = entry->sound->length();
    if (length <= 0) return 0;
    const double p = entry->startMs + (SoundEngine::now() - entry->startedAt);
    // Wraps into the current pass: with a length of 2000 ms, 4500 gives fmod(2500, 2000) = 500.
    return p < length ? p : std::fmod(p - length, length);
}

const SoundTransform* SilentSoundOutput::transformOf(Voice voice) const {
    const Entry* entry = find(voice);
    return entry ? &entry->transform : nullptr;
}

std::size_t SilentSoundOutput::liveVoices() const {
    // Counts voices whose time has run out too, until finished() notices them.
    return entries_.size() - freeSlots_.size();
}

} // namespace platform
