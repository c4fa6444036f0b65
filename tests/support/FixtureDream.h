// A dream world whose layout is given as text instead of read from the pack.
#pragma once

#include "dream/DreamWorld.h"
#include "support/TextLayoutWorld.h"

namespace testsupport {

using FixtureDream = TextLayoutWorld<DreamWorld>;

} // namespace testsupport
