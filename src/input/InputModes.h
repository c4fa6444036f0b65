// Gives each world its idle mode and its previews, and lets the world switch between them.
#pragma once

class InputModes {
  public:
    InputModes() = delete;

    // Fills the garden's mode hooks; start-up calls it once (and tests that want the real modes).
    static void install();
};
