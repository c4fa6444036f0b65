// Small readers the pack check uses to look inside the built pack: the manifest, the binary sheet and
// atlas files, PNG sizes and the text assets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace packcheck {

std::filesystem::path packRoot();
std::string readText(const std::filesystem::path& p);
std::vector<std::string> split(const std::string& s, const std::string& sep);

// id -> path under the pack root, from manifest.json.
std::map<std::string, std::string> manifest();

struct SheetElement {
    std::string texture;
    float alpha, a, b, c, d, tx, ty;
};
struct SheetFile {
    std::string name;
    std::vector<std::pair<std::string, std::vector<std::vector<SheetElement>>>> animations; // in file order
};
SheetFile readSheet(const std::filesystem::path& p);

struct AtlasTextureRecord {
    std::string name;
    int x, y, w, h;
    float offX, offY;
};
struct AtlasFile {
    std::string bitmap;
    int width, height;
    std::vector<AtlasTextureRecord> textures;
};
AtlasFile readAtlas(const std::filesystem::path& p);

// Width and height from a PNG header.
std::pair<int, int> pngSize(const std::filesystem::path& p);

} // namespace packcheck
