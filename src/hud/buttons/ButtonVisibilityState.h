// Where a touch button is between shown and hidden; the two -ing states are fades in progress.
#pragma once

enum class ButtonVisibilityState { Hidden, Hiding, Shown, Showing };
