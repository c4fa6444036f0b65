// The pack generator's model of what it builds: textures drawn with cairo, and sprite sheets whose
// frames place those textures with affine matrices.
#pragma once

#include <cairo.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace packgen {

// Draws in pixels at asset scale 1, relative to the texture's origin.
using DrawFn = std::function<void(cairo_t*)>;

struct TextureDef {
    std::string name;
    std::string atlas;
    double x0 = 0, y0 = 0, w = 1, h = 1; // area drawn, scale-1 pixels relative to the origin
    DrawFn draw;
    bool opaqueEdges = false; // floor tiles: the ring round the image repeats the edge pixels
};

struct Element {
    std::string texture;
    double alpha = 1;
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

using Frame = std::vector<Element>;

struct Animation {
    std::string name;
    std::vector<Frame> frames;
};

struct SheetDef {
    std::string file;
    std::string name;
    std::vector<Animation> animations;
    Animation& add(const std::string& animName) {
        animations.push_back({animName, {}});
        return animations.back();
    }
};

// Element helpers: place a texture's origin at (x, y), optionally scaled and turned about that origin.
Element place(const std::string& texture, double x, double y, double alpha = 1);
Element placeScaled(const std::string& texture, double x, double y, double sx, double sy, double alpha = 1);
Element placeRotated(const std::string& texture, double x, double y, double radians, double scale = 1,
                     double alpha = 1);

class Pack {
  public:
    // Registers a texture once; a second call with the same name keeps the first definition.
    const std::string& texture(const std::string& name, const std::string& atlas, double x0, double y0,
                               double w, double h, DrawFn draw, bool opaqueEdges = false);
    bool hasTexture(const std::string& name) const { return textures_.count(name) != 0; }
    SheetDef& sheet(const std::string& file, const std::string& name);
    SheetDef& sheet(const std::string& file) { return sheet(file, file); }

    std::map<std::string, TextureDef>& textures() { return textures_; }
    std::vector<std::unique_ptr<SheetDef>>& sheets() { return sheets_; }

  private:
    std::map<std::string, TextureDef> textures_;
    std::vector<std::unique_ptr<SheetDef>> sheets_;
};

// The art, one drawing module per family of sheets.
void addPlayer(Pack& pack);
void addSnowballs(Pack& pack, const std::vector<std::string>& heads, const std::vector<std::string>& bodies);
void addFloor(Pack& pack);
void addObstacles(Pack& pack);
void addButterfly(Pack& pack);
void addPaths(Pack& pack);
void addInterface(Pack& pack);

} // namespace packgen
