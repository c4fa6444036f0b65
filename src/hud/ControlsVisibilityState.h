// Where the fade of the HUD's control group stands.
#pragma once

enum class ControlsVisibilityState { Hidden, Hiding, Shown, Showing };
