// One texture atlas: its bitmap, decoded when the atlas is made (on the loading thread), baked
// into a GL texture later on the main thread, and disposed when the atlas is deleted.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

class AtlasBitmap;
class AtlasTexture;

class Atlas {
  public:
    // Decodes the bitmap "atlases/" + bitmapFile at once.
    Atlas(std::string name_, const std::string& bitmapFile, int width_, int height_);
    virtual ~Atlas() = default;

    std::string name;
    // The atlas's own textures. The registry's texture map and the sprite sheets own them; the
    // atlas only remembers which ones are its own.
    std::unordered_map<std::string, std::weak_ptr<AtlasTexture>> textures;
    int width;
    int height;
    std::shared_ptr<AtlasBitmap> bitmap;
    bool baked = false;
    bool valid = true;

    virtual void load(const std::string& bitmapFile);
    // Main thread: uploads the bitmap with mipmaps and drops its CPU copy.
    virtual void bake();
    // Releases the bitmap; a second call throws "Atlas.dispose called more than once for " + name.
    virtual void dispose();
};
