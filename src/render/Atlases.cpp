// Reading atlas files into the registry.
#include "render/Atlases.h"

#include <future>

#include "platform/Error.h"
#include "render/AssetBytes.h"
#include "render/Atlas.h"
#include "render/AtlasBitmap.h"
#include "render/AtlasFile.h"
#include "render/AtlasTexture.h"
#include "render/Spritesheets.h"

struct Atlases::Read {
    std::string name;
    AtlasFile file;
    std::shared_ptr<Atlas> atlas;
};

std::string Atlases::fileNameOf(const std::string& name, int scale) {
    return "atlases/" + name + "@" + std::to_string(scale) + "x.atlas";
}

void Atlases::load(const std::string& name) {
    std::string id = fileNameOf(name, Spritesheets::scale);
    auto bytes = AssetBytes::read(id);
    loadFromBytes(name, bytes, id);
}

void Atlases::load(const std::vector<std::string>& names) {
    const int scale = Spritesheets::scale;
    std::vector<std::future<Read>> reads;
    reads.reserve(names.size());
    for (const std::string& name : names) {
        reads.push_back(std::async(std::launch::async, [name, scale] {
            const std::string id = fileNameOf(name, scale);
            const auto bytes = AssetBytes::read(id);
            return read(name, bytes, id);
        }));
    }
    // Waiting in list order: the first failure in the list is the one reported, and the reads
    // still running finish before the futures go.
    for (auto& r : reads)
        add(r.get());
}

void Atlases::loadFromBytes(const std::string& name, std::span<const std::uint8_t> bytes,
                            const std::string& fileName) {
    add(read(name, bytes, fileName));
}

Atlases::Read Atlases::read(const std::string& name, std::span<const std::uint8_t> bytes,
                            const std::string& fileName) {
    // The whole file is checked before anything is registered, so a damaged file leaves no
    // half-read atlas behind.
    Read r{name, AtlasFile::read(bytes, fileName), nullptr};
    // Every image lies inside the bitmap the file states: the texture coordinates are fractions of that
    // size.
    for (const AtlasFile::Texture& t : r.file.textures) {
        if (int(t.x) + t.width > r.file.width || int(t.y) + t.height > r.file.height)
            throw platform::Error("Texture " + t.name + " lies outside its atlas bitmap in " + fileName);
    }
    r.atlas = std::make_shared<Atlas>(name, r.file.bitmap, r.file.width, r.file.height);
    // And the picture is of that size. The pack writes the two together; a picture of another size (an
    // atlas file left from another picture, or a picture saved again at another size) would show each
    // sprite cut from the wrong place, or nothing at all, without a word.
    const auto& bitmap = r.atlas->bitmap;
    if (bitmap && (bitmap->width() != r.file.width || bitmap->height() != r.file.height))
        throw platform::Error("Atlas " + fileName + " states a picture of " + std::to_string(r.file.width) +
                              " by " + std::to_string(r.file.height) + " pixels, but atlases/" +
                              r.file.bitmap + " is " + std::to_string(bitmap->width()) + " by " +
                              std::to_string(bitmap->height()));
    return r;
}

void Atlases::add(const Read& read) {
    const auto& atlas = read.atlas;
    atlases[read.name] = atlas;
    unbaked.add(atlas);
    double w = atlas->width;
    double h = atlas->height;
    for (const AtlasFile::Texture& t : read.file.textures) {
        platform::Rectangle uv((t.x - 1) / w, (t.y - 1) / h, (t.width + 2) / w, (t.height + 2) / h);
        platform::Rectangle xy(-static_cast<double>(t.offsetX), -static_cast<double>(t.offsetY),
                               t.width + 2.0, t.height + 2.0);
        auto texture = std::make_shared<AtlasTexture>(t.name, atlas, uv, xy);
        atlas->textures[t.name] = texture;
        textures[t.name] = texture;
    }
}

std::shared_ptr<AtlasTexture> Atlases::getTexture(const std::string& name) {
    auto it = textures.find(name);
    if (it == textures.end()) throw platform::Error("Texture does not exist: " + name);
    return it->second;
}

bool Atlases::bake() {
    auto atlas = unbaked.take();
    if (!atlas) return false;
    atlas->bake();
    return true;
}

void Atlases::delete_(const std::string& name) {
    auto it = atlases.find(name);
    if (it == atlases.end()) throw platform::Error("Atlas does not exist to delete: " + name);
    std::shared_ptr<Atlas> atlas = it->second;
    // A texture name that a later atlas took over stays with that atlas.
    for (const auto& [textureName, texture] : atlas->textures) {
        auto found = textures.find(textureName);
        if (found != textures.end() && found->second->atlas == atlas) textures.erase(found);
    }
    atlases.erase(it);
    atlas->dispose();
}

void Atlases::reset() {
    ++generation;
    atlases.clear();
    textures.clear();
    unbaked.clear();
}
