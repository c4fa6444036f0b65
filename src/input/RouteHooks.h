// Connects the route search to the garden's camera hook: the patch of floor the camera frames.
#pragma once

class RouteHooks {
  public:
    RouteHooks() = delete;

    // Fills that hook; start-up calls it once (and tests that want the real search).
    static void install();
};
