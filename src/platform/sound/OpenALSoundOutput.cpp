// OpenAL Soft output: sources, buffers, start offsets, repeats and gains.
#include "platform/sound/OpenALSoundOutput.h"

#include "platform/Log.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundStream.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <deque>

namespace platform {
namespace {

// Voices that fell back to the silent output carry this bit in their slot.
constexpr std::uint32_t overflowBit = 0x80000000u;
// Finite repeats are played by queueing the buffer this many times at most; more counts as endless.
constexpr int maxQueuedPasses = 4096;
// OpenAL Soft offers 256 sources by default; keep a few for anything else in the process.
constexpr std::size_t maxSources = 240;
// A streamed voice keeps this many chunks queued on its source, refilled each frame as they play:
// about 1.1 s at 44.1 kHz, so a frame that stalls for most of a second still leaves no gap, and one
// chunk decodes in well under a millisecond.
constexpr std::size_t streamChunkFrames = 8192;
// A chunk is counted in frames, so a full stereo one is 8192 * 2 samples, or 32768 bytes.
constexpr std::size_t streamBuffers = 6;

// The negated test is what catches NaN, since every comparison with NaN is false. Gains above 1
// are cut to 1, so a transform can lower a sound but not boost it.
float clampGain(double gain) {
    if (!(gain > 0)) return 0.0f; // NaN and negatives are silence
    return static_cast<float>(std::min(gain, 1.0));
}

} // namespace

// Owns the device, the context and a pool of sources. A voice is a slot index plus a generation:
// starting one takes a slot and stamps it with a fresh generation, and releasing it sets the
// generation to 0, so an old handle stops matching even after the slot is reused. Decoded sounds
// share one buffer each through the buffers map, while a streamed voice owns its own small set.
struct OpenALSoundOutput::Impl {
    // The decoding side of a voice that plays a streamed sound through a queue of buffers.
    struct Streaming {
        std::unique_ptr<SoundStream> stream;
        std::vector<ALuint> spare;                          // buffers not on the source's queue
        std::deque<std::pair<ALuint, std::int64_t>> queued; // with the sound's frame each starts at
        // Scratch space reused for each decode; alBufferData copies out of it, so it can be
        // overwritten at once.
        std::vector<std::int16_t> chunk;
    };
    // The source is generated once and stays with its slot from voice to voice, until the
    // destructor deletes it.
    struct Slot {
        std::uint32_t generation = 0; // 0: free
        ALuint source = 0;
        // Keeps the sound alive while its buffer is attached, so the weak pointer in the buffers
        // map can't expire under a playing source.
        std::shared_ptr<const Sound> sound;
        std::unique_ptr<Streaming> streaming;
    };
    struct Buffer {
        // Weak, so that the cache alone doesn't keep a sound's samples in memory.
        std::weak_ptr<const Sound> sound;
        ALuint buffer = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string deviceName;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::uint32_t nextGeneration = 1;
    // Keyed by address, which a later sound may reuse; an entry counts only while its weak pointer
    // is alive.
    std::unordered_map<const Sound*, Buffer> buffers;
    // Numbers its slots from 0 as this class does, so its voices need overflowBit to be told apart
    // from those in slots.
    SilentSoundOutput overflow;
    bool warnedOverflow = false;

    // Answers null for a voice that has ended, was stopped or belongs to the silent output. The
    // bounds test must come before the slot is read, and the generation test rejects a handle
    // whose slot has since gone to another voice.
    Slot* find(Voice voice) {
        if (!voice || (voice.slot & overflowBit) || voice.slot >= slots.size()) return nullptr;
        Slot& slot = slots[voice.slot];
        return slot.generation == voice.generation ? &slot : nullptr;
    }

    // Uploads the samples on a sound's first use and gives the same buffer for later voices.
    // Answers 0 when OpenAL refuses, and caches nothing then, so the next start tries again.
    ALuint bufferFor(const std::shared_ptr<const Sound>& sound) {
        auto it = buffers.find(sound.get());
        if (it != buffers.end()) {
            if (!it->second.sound.expired()) return it->second.buffer;
            // An old sound at the same address: its buffer is no longer attached anywhere.
            alDeleteBuffers(1, &it->second.buffer);
            buffers.erase(it);
        }
        ALuint buffer = 0;
        // OpenAL keeps the first error until it is read, so an older one is cleared here to make
        // the checks below speak for these calls.
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        const ALenum format = sound->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(buffer, format, sound->samples().data(),
                     static_cast<ALsizei>(sound->samples().size() * sizeof(std::int16_t)),
                     sound->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers[sound.get()] = Buffer{sound, buffer};
        return buffer;
    }

    // Prefers a released slot and generates a new source only when none is free. UINT32_MAX means
    // no source could be had. Growing slots may move its elements, so references to a Slot must be
    // taken after this call.
    std::uint32_t takeSlot() {
        if (!freeSlots.empty()) {
            const std::uint32_t index = freeSlots.back();
            freeSlots.pop_back();
            return index;
        }
        if (slots.size() >= maxSources) return UINT32_MAX;
        ALuint source = 0;
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return UINT32_MAX;
        // Generation 0 leaves the slot unclaimed until the caller has the source playing.
        slots.push_back(Slot{0, source, nullptr, nullptr});
        return static_cast<std::uint32_t>(slots.size() - 1);
    }

    // Expects a slot in use: a second call for the same one would list its index twice in
    // freeSlots and hand one source to two voices. The source is stopped and detached first,
    // because OpenAL won't delete buffers still attached to it.
    void release(std::uint32_t index) {
        Slot& slot = slots[index];
        alSourceStop(slot.source);
        alSourcei(slot.source, AL_BUFFER, 0);
        dropStreaming(slot);
        slot.generation = 0;
        slot.sound.reset();
        freeSlots.push_back(index);
    }

    // After the source let go of its queue.
    static void dropStreaming(Slot& slot) {
        if (!slot.streaming) return;
        // Queued buffers join the spare ones, so a single call deletes the whole set.
        for (const auto& [buffer, frame] : slot.streaming->queued)
            slot.streaming->spare.push_back(buffer);
        alDeleteBuffers(static_cast<ALsizei>(slot.streaming->spare.size()), slot.streaming->spare.data());
        slot.streaming.reset();
    }

    // Decodes into every spare buffer and queues it, until the stream ends.
    static void fill(Slot& slot) {
        Streaming& s = *slot.streaming;
        const Sound& sound = *slot.sound;
        const ALenum format = sound.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        while (!s.spare.empty() && !s.stream->ended()) {
            // Read before decoding, because reading moves the stream on; position() needs the
            // frame where the chunk begins.
            const std::int64_t first = s.stream->position();
            const std::size_t got = s.stream->read(s.chunk.data(), streamChunkFrames);
            if (got == 0) break;
            const ALuint buffer = s.spare.back();
            // Uses the count actually read, so a short chunk doesn't play stale samples left in
            // the scratch space.
            alBufferData(buffer, format, s.chunk.data(),
                         static_cast<ALsizei>(got * sound.channels() * sizeof(std::int16_t)),
                         sound.sampleRate());
            alSourceQueueBuffers(slot.source, 1, &buffer);
            s.spare.pop_back();
            // Mirrors the order of the source's own queue, which lets service() pair each unqueued
            // buffer with the front entry.
            s.queued.emplace_back(buffer, first);
        }
    }

    // Takes back the chunks that played, decodes the next ones, and restarts a source that ran dry
    // while the main thread was held up.
    static void service(Slot& slot) {
        Streaming& s = *slot.streaming;
        ALint processed = 0;
        alGetSourcei(slot.source, AL_BUFFERS_PROCESSED, &processed);
        // OpenAL hands buffers back oldest first, matching the front of queued. They have to
        // become spare before fill(), which decodes into spare buffers alone.
        for (; processed > 0 && !s.queued.empty(); --processed) {
            ALuint buffer = s.queued.front().first;
            alSourceUnqueueBuffers(slot.source, 1, &buffer);
            s.queued.pop_front();
            s.spare.push_back(buffer);
        }
        fill(slot);
        ALint state = AL_STOPPED;
        alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
        // A source that played all its chunks stops by itself, and queueing more doesn't start it
        // again. With the stream ended and nothing queued it stays stopped, which finished() takes
        // as the end.
        if (state == AL_STOPPED && !s.queued.empty()) alSourcePlay(slot.source);
    }

    // Creates the voice's buffers and stream and queues the first chunks, but leaves playing to
    // the caller. False means the buffers couldn't be made or nothing was decoded; in the second
    // case the slot already holds the streaming state, and the caller must drop it.
    bool startStreaming(Slot& slot, const std::shared_ptr<const Sound>& sound, std::int64_t startFrame,
                        int repeats) {
        auto streaming = std::make_unique<Streaming>();
        streaming->spare.resize(streamBuffers);
        alGenBuffers(static_cast<ALsizei>(streamBuffers), streaming->spare.data());
        if (alGetError() != AL_NO_ERROR) return false;
        streaming->chunk.resize(streamChunkFrames * static_cast<std::size_t>(sound->channels()));
        streaming->stream = std::make_unique<SoundStream>(sound, startFrame, repeats);
        slot.sound = sound;
        slot.streaming = std::move(streaming);
        // Needs slot.sound and slot.streaming, so both are set before it.
        fill(slot);
        return !slot.streaming->queued.empty();
    }

    void applyTransform(ALuint source, const Sound& sound, const SoundTransform& transform) {
        alSourcef(source, AL_GAIN, clampGain(transform.volume));
        // Pan places a mono source on a half circle in front of the listener; stereo plays as it is.
        double pan = std::isfinite(transform.pan) ? std::clamp(transform.pan, -1.0, 1.0) : 0.0;
        if (sound.channels() != 1) pan = 0;
        // Keeps the source at distance 1: pan 0 gives (0, 0, -1), straight ahead, and pan 0.6
        // gives (0.6, 0, -0.8).
        alSource3f(source, AL_POSITION, static_cast<float>(pan), 0.0f,
                   static_cast<float>(-std::sqrt(1.0 - pan * pan)));
    }
};

// The context is made current here and stays so until the destructor, as every al call in this
// class acts on the current context. Each failure undoes what was opened before it.
std::unique_ptr<OpenALSoundOutput> OpenALSoundOutput::open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->device = device;
    impl->context = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    impl->deviceName = name ? name : "OpenAL";
    // Turns off attenuation by distance, leaving AL_GAIN to set the loudness and the position to
    // set the direction.
    alDistanceModel(AL_NONE);
    return std::unique_ptr<OpenALSoundOutput>(new OpenALSoundOutput(std::move(impl)));
}

OpenALSoundOutput::OpenALSoundOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Tears down in order of dependence: sources let go of their buffers before these are deleted, and
// both go while the context is still current.
OpenALSoundOutput::~OpenALSoundOutput() {
    for (Impl::Slot& slot : impl_->slots) {
        alSourceStop(slot.source);
        alSourcei(slot.source, AL_BUFFER, 0);
        Impl::dropStreaming(slot);
        alDeleteSources(1, &slot.source);
    }
    for (auto& [sound, buffer] : impl_->buffers)
        alDeleteBuffers(1, &buffer.buffer);
    // A context must not be current when it is destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
}

std::string OpenALSoundOutput::name() const {
    return "OpenAL: " + impl_->deviceName;
}

Voice OpenALSoundOutput::start(const std::shared_ptr<const Sound>& sound, double startMs, int repeats,
                               const SoundTransform& transform) {
    // The silent voice gets the same arguments, so it keeps the sound's timing; the bit routes
    // later calls on the handle to overflow, which sees it with the bit removed.
    auto fallBack = [&] {
        Voice voice = impl_->overflow.start(sound, startMs, repeats, transform);
        voice.slot |= overflowBit;
        return voice;
    };
    // Also guarantees frames() - 1 is at least 0, as the clamps of the start frame need.
    if (!sound || sound->frames() <= 0) return fallBack();
    if (sound->streamed()) return startStreamed(sound, startMs, repeats, transform);
    const ALuint buffer = impl_->bufferFor(sound);
    const std::uint32_t index = buffer ? impl_->takeSlot() : UINT32_MAX;
    if (index == UINT32_MAX) {
        if (!impl_->warnedOverflow) {
            impl_->warnedOverflow = true;
            log("Sound: no free OpenAL source, further sounds play silently");
        }
        return fallBack();
    }
    Impl::Slot& slot = impl_->slots[index];
    const ALuint source = slot.source;
    alGetError();
    alSourceStop(source);
    // Detaching also empties any queue left on the source, so it can take either a single buffer
    // or a new queue.
    alSourcei(source, AL_BUFFER, 0);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    const bool endless = repeats == Sound::endless || repeats >= maxQueuedPasses;
    // One pass or an endless loop needs just the buffer itself. A finite count can't use
    // AL_LOOPING, which has no limit.
    if (endless || repeats <= 0) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, endless ? AL_TRUE : AL_FALSE);
    } else {
        alSourcei(source, AL_LOOPING, AL_FALSE);
        // The same buffer may stand in a queue many times: repeats = 2 queues it 3 times, the
        // first pass plus two more.
        std::vector<ALuint> queue(static_cast<std::size_t>(repeats) + 1, buffer);
        alSourceQueueBuffers(source, static_cast<ALsizei>(queue.size()), queue.data());
    }
    impl_->applyTransform(source, *sound, transform);
    // At 44100 Hz, 250.5 ms is 11047.05 frames, so playing starts at frame 11047. The clamp keeps
    // a start at or past the end on the last frame.
    const double frame = std::floor(startMs * sound->sampleRate() / 1000.0);
    const auto startFrame =
        static_cast<ALint>(std::clamp(frame, 0.0, static_cast<double>(sound->frames() - 1)));
    // Set before playing, so it takes effect when the source starts. In a queue it falls in the
    // first pass, and the repeats run from the beginning.
    alSourcei(source, AL_SAMPLE_OFFSET, startFrame);
    alSourcePlay(source);
    if (alGetError() != AL_NO_ERROR) {
        // The slot's generation is still 0 and its sound unset, so returning the index is enough
        // to free it.
        impl_->freeSlots.push_back(index);
        alSourcei(source, AL_BUFFER, 0);
        return fallBack();
    }
    slot.generation = impl_->nextGeneration++;
    // Skips 0 when the counter wraps, since 0 marks a free slot.
    if (impl_->nextGeneration == 0) impl_->nextGeneration = 1;
    slot.sound = sound;
    return Voice{index, slot.generation};
}

// Has no buffer to look up; the start frame goes to the stream rather than to AL_SAMPLE_OFFSET,
// and the repeats are left to the stream too.
Voice OpenALSoundOutput::startStreamed(const std::shared_ptr<const Sound>& sound, double startMs, int repeats,
                                       const SoundTransform& transform) {
    const std::uint32_t index = impl_->takeSlot();
    Impl::Slot* slot = index == UINT32_MAX ? nullptr : &impl_->slots[index];
    const double frame = std::floor(startMs * sound->sampleRate() / 1000.0);
    const auto startFrame =
        static_cast<std::int64_t>(std::clamp(frame, 0.0, static_cast<double>(sound->frames() - 1)));
    if (slot) {
        alGetError();
        alSourceStop(slot->source);
        alSourcei(slot->source, AL_BUFFER, 0);
        alSourcei(slot->source, AL_SOURCE_RELATIVE, AL_TRUE);
        // Looping would replay the queued chunks instead of moving on to newly decoded ones.
        alSourcei(slot->source, AL_LOOPING, AL_FALSE);
    }
    if (!slot || !impl_->startStreaming(*slot, sound, startFrame, repeats)) {
        if (slot) {
            // Detaches whatever was queued before dropStreaming() deletes the buffers.
            alSourcei(slot->source, AL_BUFFER, 0);
            Impl::dropStreaming(*slot);
            slot->sound.reset();
            impl_->freeSlots.push_back(index);
        }
        if (!impl_->warnedOverflow) {
            impl_->warnedOverflow = true;
            log("Sound: no free OpenAL source, further sounds play silently");
        }
        Voice voice = impl_->overflow.start(sound, startMs, repeats, transform);
        voice.slot |= overflowBit;
        return voice;
    }
    impl_->applyTransform(slot->source, *sound, transform);
    alSourcePlay(slot->source);
    slot->generation = impl_->nextGeneration++;
    if (impl_->nextGeneration == 0) impl_->nextGeneration = 1;
    return Voice{index, slot->generation};
}

void OpenALSoundOutput::setTransform(Voice voice, const SoundTransform& transform) {
    if (voice.slot & overflowBit) {
        impl_->overflow.setTransform(Voice{voice.slot & ~overflowBit, voice.generation}, transform);
        return;
    }
    if (Impl::Slot* slot = impl_->find(voice)) impl_->applyTransform(slot->source, *slot->sound, transform);
}

void OpenALSoundOutput::stop(Voice voice) {
    if (voice.slot & overflowBit) {
        impl_->overflow.stop(Voice{voice.slot & ~overflowBit, voice.generation});
        return;
    }
    // The lookup keeps a stale handle from releasing a slot that now plays another voice.
    if (impl_->find(voice)) impl_->release(voice.slot);
}

// Besides answering, this frees the slot of a voice that has ended; later calls with the same
// handle find nothing and answer true again.
bool OpenALSoundOutput::finished(Voice voice) {
    if (voice.slot & overflowBit)
        return impl_->overflow.finished(Voice{voice.slot & ~overflowBit, voice.generation});
    Impl::Slot* slot = impl_->find(voice);
    if (!slot) return true;
    // Must precede the state query: a stream that merely ran dry is stopped too, and would be
    // released as finished if it weren't refilled and restarted first.
    if (slot->streaming) Impl::service(*slot);
    ALint state = AL_STOPPED;
    alGetSourcei(slot->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) return false;
    impl_->release(voice.slot);
    return true;
}

double OpenALSoundOutput::position(Voice voice) {
    if (voice.slot & overflowBit)
        return impl_->overflow.position(Voice{voice.slot & ~overflowBit, voice.generation});
    Impl::Slot* slot = impl_->find(voice);
    if (!slot || slot->sound->frames() <= 0) return 0;
    ALint offset = 0;
    alGetSourcei(slot->source, AL_SAMPLE_OFFSET, &offset);
    // A queue's offset counts from its first chunk still queued.
    const std::int64_t first =
        slot->streaming && !slot->streaming->queued.empty() ? slot->streaming->queued.front().second : 0;
    // Folds repeats back into one pass: with 1000 frames and an offset of 2500 in a queue of three
    // passes, the voice is at frame 500. For a stream whose front chunk starts at 16384, an offset
    // of 100 means frame 16484.
    const std::int64_t frame = (first + offset) % slot->sound->frames();
    return static_cast<double>(frame) * 1000.0 / slot->sound->sampleRate();
}

// Keeps streamed voices supplied, so it has to run again before their queued chunks play out.
void OpenALSoundOutput::update() {
    for (Impl::Slot& slot : impl_->slots)
        if (slot.generation != 0 && slot.streaming) Impl::service(slot);
    // Buffers of sounds nobody holds any more are no longer attached to a source: free them.
    for (auto it = impl_->buffers.begin(); it != impl_->buffers.end();) {
        if (it->second.sound.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = impl_->buffers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform
