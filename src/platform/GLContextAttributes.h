// The OpenGL context every window asks SDL for: 2.1 compatibility, double-buffered, 8 bits a colour.
// The game window and the test context share it, so tests draw through the same kind of context.
#pragma once

namespace platform {

struct GLContextAttributes {
    // Sets the SDL attributes for the next window; call after the video system is started.
    static void apply();
};

} // namespace platform
