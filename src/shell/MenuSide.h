// The menus' surroundings in the running game: the worlds Main holds and the scene's covers. Start-up
// connects them; so does a fresh start in tests, which play on the same objects.
#pragma once

class MenuSide {
  public:
    MenuSide() = delete;

    // Connects the worlds Main holds and the scene as the menus' surroundings.
    static void connect();
};
