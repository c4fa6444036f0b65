// OpenAL Soft output: sources, buffers, start offsets, repeats and gains.
#include "platform/sound/OpenALSoundOutput.h"

#include "platform/Log.h"
#include "platform/sound/Sound.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Voices that fell back to the silent output carry this bit in their slot.
constexpr std::uint32_t overflowBit = 0x80000000u;
// Finite repeats are played by queueing the buffer this many times at most; more counts as endless.
constexpr int maxQueuedPasses = 4096;
// OpenAL Soft offers 256 sources by default; keep a few for anything else in the process.
constexpr std::size_t maxSources = 240;

float clampGain(double gain) {
    if (!(gain > 0)) return 0.0f; // NaN and negatives are silence
    return static_cast<float>(std::min(gain, 1.0));
}

} // namespace

struct OpenALSoundOutput::Impl {
    struct Slot {
        std::uint32_t generation = 0; // 0: free
        ALuint source = 0;
        std::shared_ptr<const Sound> sound;
    };
    struct Buffer {
        std::weak_ptr<const Sound> sound;
        ALuint buffer = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string deviceName;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::uint32_t nextGeneration = 1;
    std::unordered_map<const Sound*, Buffer> buffers;
    SilentSoundOutput overflow;
    bool warnedOverflow = false;

    Slot* find(Voice voice) {
        if (!voice || (voice.slot & overflowBit) || voice.slot >= slots.size()) return nullptr;
        Slot& slot = slots[voice.slot];
        return slot.generation == voice.generation ? &slot : nullptr;
    }

    ALuint bufferFor(const std::shared_ptr<const Sound>& sound) {
        auto it = buffers.find(sound.get());
        if (it != buffers.end()) {
            if (!it->second.sound.expired()) return it->second.buffer;
            // An old sound at the same address: its buffer is no longer attached anywhere.
            alDeleteBuffers(1, &it->second.buffer);
            buffers.erase(it);
        }
        ALuint buffer = 0;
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
        slots.push_back(Slot{0, source, nullptr});
        return static_cast<std::uint32_t>(slots.size() - 1);
    }

    void release(std::uint32_t index) {
        Slot& slot = slots[index];
        alSourceStop(slot.source);
        alSourcei(slot.source, AL_BUFFER, 0);
        slot.generation = 0;
        slot.sound.reset();
        freeSlots.push_back(index);
    }

    void applyTransform(ALuint source, const Sound& sound, const SoundTransform& transform) {
        alSourcef(source, AL_GAIN, clampGain(transform.volume));
        // Pan places a mono source on a half circle in front of the listener; stereo plays as it is.
        double pan = std::isfinite(transform.pan) ? std::clamp(transform.pan, -1.0, 1.0) : 0.0;
        if (sound.channels() != 1) pan = 0;
        alSource3f(source, AL_POSITION, static_cast<float>(pan), 0.0f,
                   static_cast<float>(-std::sqrt(1.0 - pan * pan)));
    }
};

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
    alDistanceModel(AL_NONE);
    return std::unique_ptr<OpenALSoundOutput>(new OpenALSoundOutput(std::move(impl)));
}

OpenALSoundOutput::OpenALSoundOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenALSoundOutput::~OpenALSoundOutput() {
    for (Impl::Slot& slot : impl_->slots) {
        alSourceStop(slot.source);
        alSourcei(slot.source, AL_BUFFER, 0);
        alDeleteSources(1, &slot.source);
    }
    for (auto& [sound, buffer] : impl_->buffers)
        alDeleteBuffers(1, &buffer.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
}

std::string OpenALSoundOutput::name() const {
    return "OpenAL: " + impl_->deviceName;
}

Voice OpenALSoundOutput::start(const std::shared_ptr<const Sound>& sound, double startMs, int repeats,
                               const SoundTransform& transform) {
    auto fallBack = [&] {
        Voice voice = impl_->overflow.start(sound, startMs, repeats, transform);
        voice.slot |= overflowBit;
        return voice;
    };
    if (!sound || sound->frames() <= 0) return fallBack();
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
    alSourcei(source, AL_BUFFER, 0);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    const bool endless = repeats == Sound::endless || repeats >= maxQueuedPasses;
    if (endless || repeats <= 0) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, endless ? AL_TRUE : AL_FALSE);
    } else {
        alSourcei(source, AL_LOOPING, AL_FALSE);
        std::vector<ALuint> queue(static_cast<std::size_t>(repeats) + 1, buffer);
        alSourceQueueBuffers(source, static_cast<ALsizei>(queue.size()), queue.data());
    }
    impl_->applyTransform(source, *sound, transform);
    const double frame = std::floor(startMs * sound->sampleRate() / 1000.0);
    const auto startFrame =
        static_cast<ALint>(std::clamp(frame, 0.0, static_cast<double>(sound->frames() - 1)));
    alSourcei(source, AL_SAMPLE_OFFSET, startFrame);
    alSourcePlay(source);
    if (alGetError() != AL_NO_ERROR) {
        impl_->freeSlots.push_back(index);
        alSourcei(source, AL_BUFFER, 0);
        return fallBack();
    }
    slot.generation = impl_->nextGeneration++;
    if (impl_->nextGeneration == 0) impl_->nextGeneration = 1;
    slot.sound = sound;
    return Voice{index, slot.generation};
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
    if (impl_->find(voice)) impl_->release(voice.slot);
}

bool OpenALSoundOutput::finished(Voice voice) {
    if (voice.slot & overflowBit)
        return impl_->overflow.finished(Voice{voice.slot & ~overflowBit, voice.generation});
    Impl::Slot* slot = impl_->find(voice);
    if (!slot) return true;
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
    const std::int64_t frame = offset % slot->sound->frames();
    return static_cast<double>(frame) * 1000.0 / slot->sound->sampleRate();
}

void OpenALSoundOutput::update() {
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
