// The surroundings of the menus and of the thought bubble in the running game: the worlds Main holds,
// the scene's covers and HUD. Start-up connects them; so does a fresh start in tests, which play on
// the same objects.
#pragma once

class MenuSide {
  public:
    MenuSide() = delete;

    // Connects the worlds Main holds and the scene as the surroundings of the menus and the bubble.
    static void connect();
};
