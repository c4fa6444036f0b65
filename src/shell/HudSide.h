// The scene's HUD and thought bubble in the running game, the touch buttons whose taps reach the
// world in play, and the prompts that follow the last input used. Start-up connects them.
#pragma once

class HudSide {
  public:
    HudSide() = delete;

    // Sets the scene's makers of the HUD and the thought bubble, connects the touch buttons to the
    // HUD and the HUD's prompts to the game pad.
    static void connect();
};
