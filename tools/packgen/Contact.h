// Contact sheets: every animation of a sheet, frame by frame, on one PNG for a look by eye.
#pragma once

#include <string>

#include "Atlases.h"
#include "Pack.h"

namespace packgen {

// The composed garden, by day and by night, at the scale the atlases last kept.
void writeScenes(Pack& pack, const Atlases& atlases, const std::string& dir);
void writeContactSheets(Pack& pack, const Atlases& atlases, const std::string& dir);

} // namespace packgen
