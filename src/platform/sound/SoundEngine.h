// Process-wide owner of the sound output and of the channels that are playing. The program opens the
// device itself (OpenAL Soft, no server); when none opens, a silent output keeps the timing so sounds
// still end and complete. Completions are found by update(), which runs once per frame from the
// main-thread task queue while any channel plays (and may also be called directly).
#pragma once

#include <functional>
#include <memory>

namespace platform {

class SoundChannel;
class SoundOutput;

class SoundEngine {
  public:
    // The current output; opens the default device on first use.
    static SoundOutput& output();
    // Replaces the output (tests put a recorder here). Channels of the old output are stopped.
    static void useOutput(std::unique_ptr<SoundOutput> output);
    // Opens the default OpenAL device, or the silent output when none can be opened.
    static void openDevice();

    // Main thread, once per frame: finds channels that played out and sends their completion events.
    static void update();

    // The clock voices are timed by: platform::Clock, in milliseconds.
    static double now();

    // Stops every channel and closes the device: a fresh start for tests.
    static void reset();

  private:
    friend class Sound;
    friend class SoundChannel;
    static void track(const std::shared_ptr<SoundChannel>& channel);
    static void forget(const SoundChannel* channel);
    static void pump();
};

} // namespace platform
