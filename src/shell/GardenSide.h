// The garden's surroundings in the running game: the scene's thought bubble, HUD, menus and screen,
// the dream Main holds, Main itself, and the saved progress. Start-up connects them all; tests, tools
// and benchmarks that run a garden alone connect only the game and the records (the worlds Main
// holds and the saved progress, as in the game).
#pragma once

class GardenSide {
  public:
    GardenSide() = delete;

    // Connects every surrounding of the garden as the running game's.
    static void connect();
    // Connects only the game that holds the worlds (Main) and the saved progress of the levels.
    static void connectGame();
    // Undo and reset lose their highlight; the version label fades out (the bubble's closing does it
    // too).
    static void clearButtonHighlights();
};
