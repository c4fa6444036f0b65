// Keeps the shell folder a translation unit of its own until the start-up code lands.
#include "shell/Version.h"
