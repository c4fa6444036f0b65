// Reading and writing the atlas byte format, side by side so the two agree.
#include "render/AtlasFile.h"

#include "platform/Error.h"
#include "render/ByteReader.h"
#include "render/ByteWriter.h"

// Converts between atlas bytes and plain data: a version byte, the bitmap name and size, a texture
// count, then one record per texture. Fields carry no tags, so read and write must keep the same
// order and widths. For a bitmap named "a.png" the width starts at byte 8, after 1 version byte, a
// 2-byte length and 5 characters.
AtlasFile AtlasFile::read(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    ByteReader in(bytes, fileName);
    std::uint8_t version = in.readU8();
    if (version != VERSION) {
        throw platform::Error("Unsupported atlas version: " + std::to_string(version));
    }
    AtlasFile file;
    file.bitmap = in.readString();
    file.width = in.readU16();
    file.height = in.readU16();
    if (file.width == 0 || file.height == 0) {
        throw platform::Error("Atlas bitmap has no size in " + fileName);
    }
    std::uint16_t count = in.readU16();
    // The list grows as records are read, so a count larger than the data ends in the reader's
    // end-of-file error.
    for (std::uint16_t i = 0; i < count; ++i) {
        Texture& texture = file.textures.emplace_back();
        texture.name = in.readString();
        texture.x = in.readU16();
        texture.y = in.readU16();
        texture.width = in.readU16();
        texture.height = in.readU16();
        texture.offsetX = in.readF32();
        texture.offsetY = in.readF32();
    }
    return file;
}

std::vector<std::uint8_t> AtlasFile::write() const {
    // Refuses the sizes that read rejects, before any byte is written.
    if (width == 0 || height == 0) {
        throw platform::Error("Atlas bitmap has no size: " + bitmap);
    }
    ByteWriter out;
    out.writeU8(VERSION);
    out.writeString(bitmap);
    out.writeU16(width);
    out.writeU16(height);
    out.writeU16Checked(textures.size(), "texture count of " + bitmap);
    for (const Texture& texture : textures) {
        out.writeString(texture.name);
        out.writeU16(texture.x);
        out.writeU16(texture.y);
        out.writeU16(texture.width);
        out.writeU16(texture.height);
        out.writeF32(texture.offsetX);
        out.writeF32(texture.offsetY);
    }
    return out.take();
}
