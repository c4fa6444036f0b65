// The base of a world's input modes: the world it serves and what every mode shares on the way from
// a tapped cell to queued steps (the route with its bench, statue and hug rules, and the queuing).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/Direction.h"
#include "overworld/PathFinding.h"

class Overworld;

class InputMode {
  public:
    using Route = PathFinding::Route;
    using Overrides = PathFinding::Overrides;

    explicit InputMode(Overworld& overworld) : overworld(overworld) {}
    virtual ~InputMode() = default;
    InputMode(const InputMode&) = delete;
    InputMode& operator=(const InputMode&) = delete;

    Overworld& overworld;

    virtual void activate() {}
    virtual void deactivate() {}
    virtual void clearInputQueue();
    // Marks a queued input of two or more entries as a long walk and lets a still world take it.
    virtual void doInput();
    virtual bool isStandable(int32_t x, int32_t y, const Overrides* overrides);
    // The route a tap on (x, y) walks, or nothing.
    virtual std::optional<Route> getRoute(int32_t x, int32_t y, const Overrides* overrides);
    virtual bool isSittable(bool fromLeft, bool fromRight, int32_t x, int32_t y);
    virtual bool walkTo(int32_t x, int32_t y, const Overrides* overrides);
    // Replaces the queue by the marker and one arrow code per step up to the first loose ball; false
    // when the route has fewer than two nodes.
    virtual bool walkRoute(std::optional<Route> route, const Overrides* overrides);

    // The direction word at the end of an animation name ("left", "right", "up", "down").
    static std::optional<Direction> endingDirection(const std::string& animation);
    static bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
};
