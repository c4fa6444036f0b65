// Output without a device: voices make no sound but keep their timing on the engine's clock, so they
// end and complete when the sound would have. Used when no device opens, and as the base of test
// recorders.
#pragma once

#include "platform/sound/SoundOutput.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class SilentSoundOutput : public SoundOutput {
  public:
    bool audible() const override { return false; }
    std::string name() const override { return "silent"; }

    Voice start(const std::shared_ptr<const Sound>& sound, double startMs, int repeats,
                const SoundTransform& transform) override;
    void setTransform(Voice voice, const SoundTransform& transform) override;
    void stop(Voice voice) override;
    bool finished(Voice voice) override;
    double position(Voice voice) override;

    // The transform a live voice carries (tests read the gain through this).
    const SoundTransform* transformOf(Voice voice) const;
    // Number of voices not yet ended or stopped.
    std::size_t liveVoices() const;

  protected:
    struct Entry {
        std::uint32_t generation = 0; // 0: free slot
        std::shared_ptr<const Sound> sound;
        double startedAt = 0;
        double startMs = 0;
        int repeats = 0;
        SoundTransform transform;
    };
    Entry* find(Voice voice);
    const Entry* find(Voice voice) const;
    void release(Voice voice);

  private:
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> freeSlots_;
    std::uint32_t nextGeneration_ = 1;
};

} // namespace platform
