// Synthesises every music and sound alias of the game into Ogg Vorbis files and writes the audio
// definition that names them.
#pragma once

#include <map>
#include <string>

namespace packgen {

void writeSounds(const std::string& outDir, std::map<std::string, std::string>& manifest);

} // namespace packgen
