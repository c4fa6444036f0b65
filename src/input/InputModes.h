// Gives each world its idle mode and its previews, and lets the world switch between them.
#pragma once

class InputModes {
  public:
    InputModes() = delete;

    // Connects the real modes as the garden's; start-up calls it once (and tests that want them).
    static void install();
};
