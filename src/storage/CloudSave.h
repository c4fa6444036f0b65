// The cloud-save switch and its request flag. No cloud service is attached: saving only clears
// the request, and the switch can only be turned off at run time.
#pragma once

class CloudSave {
  public:
    CloudSave() = delete;

    static inline bool enabled = false;
    static inline bool saveRequested = false;

    static void save();
    static void toggle();

    static void resetForTests();
};
