// Reading and writing the sprite-sheet byte format; the two are kept side by side so they agree.
#include "render/SpritesheetFile.h"

#include "platform/Error.h"
#include "render/ByteReader.h"
#include "render/ByteWriter.h"

// Converts between the sheet's plain data and its bytes, with the reader and writer visiting the
// same fields in the same order. The layout is nested: a version byte and the sheet name, then
// counted animations, each with counted frames, each with counted elements. Nothing marks where a
// field starts, so a change to the order or width of one must be made on both sides and would make
// existing files unreadable under the same version.
SpritesheetFile SpritesheetFile::read(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    ByteReader in(bytes, fileName);
    std::uint8_t version = in.readU8();
    // The version is checked before anything else is read, since the rest of the layout depends on
    // it.
    if (version != VERSION) {
        throw platform::Error("Unsupported spritesheet version: " + std::to_string(version));
    }
    SpritesheetFile file;
    file.name = in.readString();
    std::uint16_t animationCount = in.readU16();
    // The counter has the same 16 bits as the count, so even 65535 animations end the loop before
    // it could wrap.
    for (std::uint16_t i = 0; i < animationCount; ++i) {
        Animation& animation = file.animations.emplace_back();
        animation.name = in.readString();
        std::uint16_t frameCount = in.readU16();
        for (std::uint16_t f = 0; f < frameCount; ++f) {
            Frame& frame = animation.frames.emplace_back();
            frame.index = in.readU16();
            // The index is a position in the animation, so with 3 frames only 0, 1 and 2 pass.
            // Frames may come in any order, as the index is stored apart from the file order.
            if (frame.index >= frameCount) {
                throw platform::Error("Frame index out of range in " + fileName + ": frame " +
                                      std::to_string(frame.index) + " of animation \"" + animation.name +
                                      "\" with " + std::to_string(frameCount) + " frames");
            }
            std::uint16_t elementCount = in.readU16();
            for (std::uint16_t e = 0; e < elementCount; ++e) {
                Element& element = frame.elements.emplace_back();
                element.texture = in.readString();
                element.alpha = in.readF32();
                element.a = in.readF32();
                element.b = in.readF32();
                element.c = in.readF32();
                element.d = in.readF32();
                element.tx = in.readF32();
                element.ty = in.readF32();
            }
        }
    }
    return file;
}

std::vector<std::uint8_t> SpritesheetFile::write() const {
    ByteWriter out;
    out.writeU8(VERSION);
    out.writeString(name);
    // Each count goes out before its entries because the reader needs it to know when to stop.
    out.writeU16Checked(animations.size(), "animation count of " + name);
    for (const Animation& animation : animations) {
        out.writeString(animation.name);
        out.writeU16Checked(animation.frames.size(), "frame count of " + animation.name);
        for (const Frame& frame : animation.frames) {
            // This is the same bound as in read, applied before the index is written. A throw here
            // discards the partial output, which is still local to this call.
            if (frame.index >= animation.frames.size()) {
                throw platform::Error("Frame index out of range: frame " + std::to_string(frame.index) +
                                      " of animation \"" + animation.name + "\" with " +
                                      std::to_string(animation.frames.size()) + " frames");
            }
            out.writeU16(frame.index);
            out.writeU16Checked(frame.elements.size(), "element count of " + animation.name);
            for (const Element& element : frame.elements) {
                // The element's fields follow the reader's order: texture, alpha, then the matrix
                // from a to ty.
                out.writeString(element.texture);
                out.writeF32(element.alpha);
                out.writeF32(element.a);
                out.writeF32(element.b);
                out.writeF32(element.c);
                out.writeF32(element.d);
                out.writeF32(element.tx);
                out.writeF32(element.ty);
            }
        }
    }
    return out.take();
}
