// Whether menus are driven by keys (an option is always highlighted) or by mouse and touch.
#pragma once

enum class MenuInputMethod { Key, Finger };
