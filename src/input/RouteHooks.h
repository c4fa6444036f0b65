// Connects the route search and the fills to the level and the garden, which reach them through
// their hooks: the re-entry check, the doors a completion opens, and the patch the camera frames.
#pragma once

class RouteHooks {
  public:
    RouteHooks() = delete;

    // Fills those hooks; start-up calls it once (and tests that want the real search).
    static void install();
};
