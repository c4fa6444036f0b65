// In-memory assets for the sprite readers: files by id, bitmaps made on request, and clean
// registries before and after each test.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "render/AssetBytes.h"
#include "render/AtlasBitmap.h"
#include "render/AtlasFile.h"
#include "render/Atlases.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetFile.h"
#include "render/Spritesheets.h"

struct AssetRig {
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::vector<std::string> requested; // read it once the loads are over: they may run on threads
    std::mutex requestedMutex;
    std::uint32_t bitmapColour = 0xFF0000FF; // RGBA bytes r, g, b, a from the low byte up
    // A picture is of the size its atlas file states, or of the size given here by its id, or 4 by 4
    // when no atlas file names it.
    std::map<std::string, std::pair<int, int>> pictureSizes;

    AssetRig() {
        Atlases::reset();
        Spritesheets::reset();
        AssetBytes::setReader([this](const std::string& id) {
            note(id);
            auto it = files.find(id);
            if (it == files.end()) throw platform::Error("Asset not found: " + id);
            return it->second;
        });
        AssetBytes::setBitmapReader([this](const std::string& id) {
            note(id);
            const auto [width, height] = pictureSize(id);
            std::vector<std::uint8_t> pixels;
            for (int i = 0; i < width * height; ++i) {
                for (int c = 0; c < 4; ++c)
                    pixels.push_back(static_cast<std::uint8_t>(bitmapColour >> (8 * c)));
            }
            return std::make_shared<AtlasBitmap>(width, height, std::move(pixels));
        });
    }
    ~AssetRig() {
        Atlases::reset();
        Spritesheets::reset();
        AssetBytes::setReader({});
        AssetBytes::setBitmapReader({});
    }

    std::pair<int, int> pictureSize(const std::string& id) {
        if (auto given = pictureSizes.find(id); given != pictureSizes.end()) return given->second;
        for (const auto& [file, bytes] : files) {
            if (file.rfind("atlases/", 0) != 0) continue;
            try {
                const AtlasFile atlas = AtlasFile::read(bytes, file);
                if ("atlases/" + atlas.bitmap == id) return {atlas.width, atlas.height};
            } catch (const platform::Error&) {
                // A damaged file a test reads on purpose names no picture.
            }
        }
        return {4, 4};
    }

    void note(const std::string& id) {
        std::lock_guard lock(requestedMutex);
        requested.push_back(id);
    }

    // An atlas whose bitmap is 'size' pixels square with one texture per name, each 'box' pixels
    // square with its origin at its centre.
    void addAtlas(const std::string& name, const std::vector<std::string>& textureNames, int scale = 1,
                  std::uint16_t size = 256, std::uint16_t box = 8) {
        AtlasFile atlas;
        atlas.bitmap = name + "@" + std::to_string(scale) + "x.png";
        atlas.width = atlas.height = size;
        std::uint16_t x = 1;
        for (const auto& t : textureNames) {
            atlas.textures.push_back({t, x, 1, box, box, box / 2.0f + 1, box / 2.0f + 1});
            x = static_cast<std::uint16_t>(x + box + 4);
        }
        files["atlases/" + name + "@" + std::to_string(scale) + "x.atlas"] = atlas.write();
    }
    void addSheet(const std::string& fileName, const SpritesheetFile& sheet) {
        files["spritesheets/" + fileName + ".spritesheet"] = sheet.write();
    }
};

// A loaded sheet whose animations have the given frame counts; frame i of an animation has one
// element of texture "t" translated by (i, 0), and the frame records of each animation are
// stored in reverse order so file order and animation order differ.
inline std::shared_ptr<Spritesheet> makeSheet(AssetRig& rig, const std::string& name,
                                              const std::vector<std::pair<std::string, int>>& animations) {
    if (!Atlases::textures.count("t")) {
        rig.addAtlas("T", {"t"});
        Atlases::load("T");
    }
    SpritesheetFile file;
    file.name = name;
    for (const auto& [animation, count] : animations) {
        SpritesheetFile::Animation& a = file.animations.emplace_back();
        a.name = animation;
        for (int i = count - 1; i >= 0; --i) {
            a.frames.push_back(
                {static_cast<std::uint16_t>(i), {{"t", 1, 1, 0, 0, 1, static_cast<float>(i), 0}}});
        }
    }
    Spritesheets::loadFromBytes(file.write(), name);
    return Spritesheets::get(name);
}
