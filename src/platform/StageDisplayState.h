// Whether the stage fills the screen.
#pragma once

namespace platform {

enum class StageDisplayState { NORMAL, FULL_SCREEN, FULL_SCREEN_INTERACTIVE };

} // namespace platform
