// Builds the game's default asset pack into a folder: atlases, sprite sheets, sounds, fonts, the text
// assets and the manifest that maps every asset id to its file.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "Atlases.h"
#include "Contact.h"
#include "FontMetrics.h"
#include "Pack.h"
#include "Sound.h"
#include "Writers.h"
#include "base/AssetNames.h"
#include "model/TextLines.h"

namespace fs = std::filesystem;
using namespace packgen;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Snowman decorations named by the level texts, so every one of them gets drawn.
void addLevelVariants(const fs::path& levels, std::vector<std::string>& heads,
                      std::vector<std::string>& bodies) {
    if (!fs::exists(levels)) return;
    auto addOnce = [](std::vector<std::string>& list, const std::string& v) {
        if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
    };
    for (const auto& block : TextLines::split(readFile(levels), "\n\n")) {
        auto lines = TextLines::split(TextLines::trim(block), "\n");
        if (lines.size() < 2) continue;
        for (const auto& descriptor : TextLines::split(lines[1], ",")) {
            auto parts = TextLines::split(TextLines::trim(descriptor), " ");
            addOnce(heads, parts[0]);
            addOnce(bodies, parts.size() > 1 ? parts[1] : "");
        }
    }
}

// Resting animations the obstacle list gives, by sheet.
std::map<std::string, std::set<std::string>> obstacleRests(const fs::path& assetlist) {
    std::map<std::string, std::set<std::string>> rests;
    if (!fs::exists(assetlist)) return rests;
    for (const auto& block : TextLines::split(readFile(assetlist), "\n\n")) {
        auto lines = TextLines::split(block, "\n");
        if (lines.empty() || lines[0] != "[Obstacles]") continue;
        for (size_t i = 1; i < lines.size(); ++i) {
            if (lines[i].empty() || lines[i][0] == '#') continue;
            auto assetPart = TextLines::split(TextLines::split(lines[i], ";")[0], ":");
            rests[assetPart[0]].insert(assetPart.size() > 1 ? assetPart[1] : "");
        }
    }
    return rests;
}

void checkComplete(Pack& pack, const std::vector<std::string>& heads, const std::vector<std::string>& bodies,
                   const std::map<std::string, std::set<std::string>>& rests) {
    std::string missing;
    for (const auto& want : AssetNames::allSheets()) {
        SheetDef* sheet = nullptr;
        for (auto& s : pack.sheets())
            if (s->file == want.file) sheet = s.get();
        if (!sheet) {
            missing += " sheet " + want.file + ";";
            continue;
        }
        if (sheet->name != want.name) missing += " name of " + want.file + ";";
        std::set<std::string> have;
        for (const auto& a : sheet->animations) {
            if (a.frames.empty()) missing += " frames of " + want.file + ":" + a.name + ";";
            have.insert(a.name);
        }
        auto names = AssetNames::animations(want.file);
        if (want.file == "Snowball") {
            for (const auto& h : heads)
                names.insert(names.end(), {"to_small_dizedur_" + h, "small_dizedur_" + h});
            for (const auto& b : bodies)
                names.insert(names.end(), {"to_medium_dizedur_" + b, "medium_dizedur_" + b});
        }
        if (auto r = rests.find(want.file); r != rests.end())
            names.insert(names.end(), r->second.begin(), r->second.end());
        for (const auto& n : names)
            if (!have.count(n)) missing += " " + want.file + ":\"" + n + "\";";
    }
    for (const auto& [sheetName, r] : rests) {
        bool found = false;
        for (auto& s : pack.sheets())
            found = found || s->file == sheetName;
        if (!found) missing += " obstacle sheet " + sheetName + ";";
    }
    if (!missing.empty()) throw std::runtime_error("the pack lacks" + missing);
}

void copyFonts(const fs::path& out, std::map<std::string, std::string>& manifest) {
    struct Source {
        std::string file, copyright, licenceName;
    };
    // The thought bubble's hand-lettered face, a round sans for the labels, and a broad sans for the rest.
    const Source comic{"/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf",
                       "/usr/share/doc/fonts-comic-neue/copyright", "ComicNeue"};
    const Source round{"/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf",
                       "/usr/share/doc/fonts-quicksand/copyright", "Quicksand"};
    const Source sans{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                      "/usr/share/doc/fonts-dejavu-core/copyright", "DejaVu"};
    const std::map<std::string, const Source*> byId = {{"fonts/Mathlete-Skinny.otf", &comic},
                                                       {"fonts/NotoSansSC-Light.otf", &sans},
                                                       {"fonts/NotoSansJP-Light.otf", &sans},
                                                       {"fonts/NotoSansKR-Light.otf", &sans},
                                                       {"fonts/JosefinSans-Regular.ttf", &round}};
    fs::create_directories(out / "fonts");
    for (const auto& font : AssetNames::fonts()) {
        const Source& src = *byId.at(font.file);
        std::string name = fs::path(src.file).filename().string();
        if (&src == &comic) {
            // The bubble sets its font at 48 points with lines 20 points closer than the font's own, and
            // starts a three-line text 80 units above the cloud's middle; the cloud holds about 44 units
            // each way. Drawn as it comes, the face is too big for that: its first line stands above the
            // cloud. So the bubble gets the face with a larger em (an em of about 23 units at that size)
            // and a tall ascender that puts the first line's capitals just inside the cloud's top, which
            // leaves three lines 36 units apart with the last one's tails inside the cloud too.
            name = "ComicNeue-Bubble.otf";
            writeFontWithMetrics(src.file, (out / "fonts" / name).string(), {2087, 2148, -250});
        } else {
            fs::copy_file(src.file, out / "fonts" / name, fs::copy_options::overwrite_existing);
        }
        fs::copy_file(src.copyright, out / "fonts" / ("LICENSE-" + src.licenceName + ".txt"),
                      fs::copy_options::overwrite_existing);
        manifest[font.file] = "fonts/" + name;
    }
}

} // namespace

int run(int argc, char** argv) {
    try {
        fs::path data, out, contact;
        bool sound = true;
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            if (a == "--data" && i + 1 < argc)
                data = argv[++i];
            else if (a == "--out" && i + 1 < argc)
                out = argv[++i];
            else if (a == "--contact" && i + 1 < argc)
                contact = argv[++i];
            else if (a == "--no-sound")
                sound = false;
            else
                throw std::runtime_error("usage: packgen --data DIR --out DIR [--contact DIR] [--no-sound]");
        }
        if (data.empty() || out.empty()) throw std::runtime_error("--data and --out are needed");
        auto started = std::chrono::steady_clock::now();

        std::vector<std::string> heads = AssetNames::snowmanHeads(), bodies = AssetNames::snowmanBodies();
        addLevelVariants(data / "levels.txt", heads, bodies);
        auto rests = obstacleRests(data / "assetlist.txt");

        Pack pack;
        addFloor(pack);
        addPlayer(pack);
        addSnowballs(pack, heads, bodies);
        addButterfly(pack);
        addObstacles(pack);
        addPaths(pack);
        addInterface(pack);
        checkComplete(pack, heads, bodies, rests);

        fs::remove_all(out);
        for (const char* sub : {"atlases", "spritesheets", "data", "fonts", "music", "sounds"})
            fs::create_directories(out / sub);
        std::map<std::string, std::string> manifest;

        Atlases atlases(pack);
        atlases.shareIdentical();
        uint64_t scale4Bytes = 0;
        for (int scale = AssetNames::MAX_SCALE; scale >= AssetNames::MIN_SCALE; --scale) {
            // For a look by eye: the garden at the largest and smallest scales, the sheets at scale 2.
            bool look = !contact.empty() && (scale == 4 || scale == 2 || scale == 1);
            uint64_t bytes = atlases.write(out.string(), scale, manifest, look);
            if (scale == AssetNames::MAX_SCALE) scale4Bytes = bytes;
            if (look && scale != 2) writeScenes(pack, atlases, contact.string());
            if (look && scale == 2) writeContactSheets(pack, atlases, contact.string());
        }
        for (auto& sheet : pack.sheets()) {
            writeSpritesheetFile((out / "spritesheets" / (sheet->file + ".spritesheet")).string(), *sheet);
            manifest[AssetNames::sheetId(sheet->file)] = "spritesheets/" + sheet->file + ".spritesheet";
        }

        if (sound) writeSounds(out.string(), manifest);

        for (const auto& entry : fs::directory_iterator(data)) {
            if (!entry.is_regular_file()) continue;
            std::string file = entry.path().filename().string();
            if (file.empty() || file[0] == '.') continue;
            fs::copy_file(entry.path(), out / "data" / file, fs::copy_options::overwrite_existing);
            manifest[entry.path().stem().string()] = "data/" + file;
        }
        copyFonts(out, manifest);

        nlohmann::ordered_json m;
        m["version"] = 1;
        m["assets"] = nlohmann::ordered_json::object();
        for (const auto& [id, path] : manifest)
            m["assets"][id] = path;
        std::ofstream(out / "manifest.json") << m.dump(1, '\t') << "\n";

        uint64_t disk = 0;
        for (const auto& e : fs::recursive_directory_iterator(out))
            if (e.is_regular_file()) disk += e.file_size();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::cout << "packgen: " << manifest.size() << " assets, " << atlases.textureCount() << " textures, "
                  << disk / 1024 << " KiB on disk, " << scale4Bytes / (1024 * 1024)
                  << " MiB of atlas bitmaps at scale 4, " << seconds << " s\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "packgen: " << e.what() << "\n";
        return 1;
    }
}

int main(int argc, char** argv) {
    int status = run(argc, argv);
    // Every cairo object is gone by now: let go of the font caches the lettering filled, so leak
    // checkers see a clean exit.
    cairo_debug_reset_static_data();
    FcFini();
    return status;
}
