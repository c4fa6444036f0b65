// The dream's surroundings in the running game: the worlds Main holds and the scene's dark cover and
// container. Start-up connects them; so does a fresh start in tests, which play on the same objects.
#pragma once

class DreamSide {
  public:
    DreamSide() = delete;

    // Connects the worlds Main holds and the scene as the dream's surroundings; the same worlds
    // serve the world changes (WorldChanges).
    static void connect();
};
