// The screen around every level in the running game: the scene's hints, HUD controls, fades and the
// way into the dream. Start-up connects it.
#pragma once

class LevelSide {
  public:
    LevelSide() = delete;

    // Connects the scene as every level's screen (LevelScene::connect).
    static void connect();
};
