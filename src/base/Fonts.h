// The registry of named fonts the thought bubble and the menus' bubbles take their text from.
#pragma once

#include <map>
#include <string>

#include "base/FontDefinition.h"

class Fonts {
  public:
    Fonts() = delete;

    static inline std::map<std::string, FontDefinition> definitions;

    // Stores the definition under the name, replacing an earlier one.
    static void add(const std::string& name, const std::string& filename, int size, int leading,
                    double lineSize);
    // Throws "Font does not exist: \"<name>\"" for a name never added.
    static const FontDefinition& get(const std::string& name);

    // The four fonts the game registers at start-up.
    static void addGameFonts();

    static void reset() { definitions.clear(); }
};
