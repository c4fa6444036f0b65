// The real output: an OpenAL Soft device opened by the program, one source per playing voice, one
// buffer per decoded sound; a streamed sound's voice queues chunks it decodes as it plays. When sources run
// out, further voices fall back to silent timed ones.
#pragma once

#include "platform/sound/SilentSoundOutput.h"
#include "platform/sound/SoundOutput.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

class OpenALSoundOutput : public SoundOutput {
  public:
    // Opens the default device (OpenAL Soft's ALSOFT_DRIVERS picks the back end); null when none opens.
    static std::unique_ptr<OpenALSoundOutput> open();
    ~OpenALSoundOutput() override;
    OpenALSoundOutput(const OpenALSoundOutput&) = delete;
    OpenALSoundOutput& operator=(const OpenALSoundOutput&) = delete;

    bool audible() const override { return true; }
    std::string name() const override;

    Voice start(const std::shared_ptr<const Sound>& sound, double startMs, int repeats,
                const SoundTransform& transform) override;
    void setTransform(Voice voice, const SoundTransform& transform) override;
    void stop(Voice voice) override;
    bool finished(Voice voice) override;
    double position(Voice voice) override;
    void update() override;

  private:
    struct Impl;
    Voice startStreamed(const std::shared_ptr<const Sound>& sound, double startMs, int repeats,
                        const SoundTransform& transform);
    explicit OpenALSoundOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
