// Named font definitions.
#include "base/Fonts.h"

#include "base/AssetNames.h"
#include "platform/Error.h"

void Fonts::add(const std::string& name, const std::string& filename, int size, int leading,
                double lineSize) {
    definitions[name] = FontDefinition{filename, size, leading, lineSize};
}

const FontDefinition& Fonts::get(const std::string& name) {
    auto found = definitions.find(name);
    if (found == definitions.end()) throw platform::Error("Font does not exist: \"" + name + "\"");
    return found->second;
}

void Fonts::addGameFonts() {
    // The label font closes the list and is not registered by name.
    for (const auto& font : AssetNames::fonts())
        if (!font.name.empty()) add(font.name, font.file, font.size, font.leading, font.lineSize);
}
