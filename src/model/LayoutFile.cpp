// Reading and writing layout files.
#include "model/LayoutFile.h"

#include "model/EntityType.h"
#include "model/TextLines.h"
#include "platform/Error.h"

int32_t LayoutFile::readNumber(const std::string& field) {
    return EntityType::parseInt(field).value_or(0);
}

std::vector<std::string> LayoutFile::sections(const std::string& text) {
    std::vector<std::string> pieces = TextLines::split(text, "\n\n");
    if (pieces.empty() || pieces[0] != HEADER) throw platform::Error("Incorrect layout file format");
    if (pieces.size() != 3) throw platform::Error("Incorrect layout file format: not enough sections");
    return pieces;
}

LayoutFile LayoutFile::read(const std::string& text) {
    std::vector<std::string> pieces = sections(text);
    LayoutFile layout;
    for (const std::string& line : TextLines::split(pieces[1], "\n")) {
        if (line == "x") {
            layout.levels.emplace_back();
            continue;
        }
        std::vector<std::string> fields = TextLines::split(line, ",");
        layout.levels.push_back(
            Placement{readNumber(fields[0]), fields.size() > 1 ? readNumber(fields[1]) : 0});
    }
    for (const std::string& line : TextLines::split(pieces[2], "\n")) {
        if (line.empty()) continue;
        std::vector<std::string> fields = TextLines::split(line, ",");
        std::optional<int32_t> type = EntityType::fromString(fields[0]);
        if (!type) continue;
        layout.entities.push_back(Entity{fields[0], *type, fields.size() > 1 ? readNumber(fields[1]) : 0,
                                         fields.size() > 2 ? readNumber(fields[2]) : 0});
    }
    return layout;
}

std::string LayoutFile::write() const {
    std::string text = std::string(HEADER) + "\n\n";
    for (const auto& level : levels)
        text += level ? std::to_string(level->x) + "," + std::to_string(level->y) + "\n" : "x\n";
    text += "\n";
    for (const auto& entity : entities)
        text += EntityType::toString(entity.type) + "," + std::to_string(entity.x) + "," +
                std::to_string(entity.y) + "\n";
    return text;
}
