// Contact sheets: every animation of a sheet, frame by frame, on one PNG for a look by eye.
#pragma once

#include <string>

#include "Atlases.h"
#include "Pack.h"

namespace packgen {

void writeContactSheets(Pack& pack, const Atlases& atlases, const std::string& dir);

} // namespace packgen
