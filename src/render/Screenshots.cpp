// Off-screen pictures of renderers, written as PNG files.
#include "render/Screenshots.h"

#include <cstring>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/OpenGLView.h"
#include "platform/System.h"
#include "render/RenderTarget.h"
#include "render/Renderer.h"

namespace gl = platform::gl;

// Collects drawing in an off-screen texture and turns it into a PNG file. The constructor gives
// the texture, the read-back buffer, the bitmap and the region the same size, so one picture fits
// them all. Clearing, drawing and exporting each bind the framebuffer and go back to framebuffer 0
// before returning, so what was drawn stays in the texture between calls. Exporting reads the
// pixels into the buffer, flips the rows into the bitmap and encodes that.
Screenshots::Screenshots(int width_, int height_)
    : bitmap(width_, height_, true, 0), pixels(static_cast<std::size_t>(width_) * height_ * 4),
      region(0, 0, width_, height_), width(width_), height(height_) {
    const gl::Functions& f = gl::current();
    f.genFramebuffers(1, &framebuffer);
    f.genTextures(1, &texture);
    f.bindFramebuffer(gl::FRAMEBUFFER, framebuffer);
    f.bindTexture(gl::TEXTURE_2D, texture);
    // The null data pointer only allocates storage; the contents are undefined until clear() fills
    // them.
    f.texImage2D(gl::TEXTURE_2D, 0, static_cast<gl::GLint>(gl::RGBA), width, height, 0, gl::RGBA,
                 gl::UNSIGNED_BYTE, nullptr);
    // Linear filtering needs only level 0. The default minifying filter expects mipmaps, which
    // this texture does not have.
    f.texParameteri(gl::TEXTURE_2D, gl::TEXTURE_MAG_FILTER, static_cast<gl::GLint>(gl::LINEAR));
    f.texParameteri(gl::TEXTURE_2D, gl::TEXTURE_MIN_FILTER, static_cast<gl::GLint>(gl::LINEAR));
    f.framebufferTexture2D(gl::FRAMEBUFFER, gl::COLOR_ATTACHMENT0, gl::TEXTURE_2D, texture, 0);
    f.bindTexture(gl::TEXTURE_2D, 0);
    f.bindFramebuffer(gl::FRAMEBUFFER, 0);
}

void Screenshots::bind() {
    gl::current().bindFramebuffer(gl::FRAMEBUFFER, framebuffer);
}

void Screenshots::unbind() {
    gl::current().bindFramebuffer(gl::FRAMEBUFFER, 0);
}

void Screenshots::clear() {
    std::uint32_t c = 0xF0F0E7;
    if (stageColor)
        c = stageColor();
    else if (auto* app = platform::Application::current())
        c = app->stage().color();
    const gl::Functions& f = gl::current();
    bind();
    f.viewport(static_cast<gl::GLint>(region.x), static_cast<gl::GLint>(region.y),
               static_cast<gl::GLsizei>(region.width), static_cast<gl::GLsizei>(region.height));
    // Each colour byte is scaled to 0..1: the fallback 0xF0F0E7 gives about 0.94, 0.94 and 0.91.
    f.clearColor(static_cast<float>(((c >> 16) & 0xFF) / 255.0),
                 static_cast<float>(((c >> 8) & 0xFF) / 255.0), static_cast<float>((c & 0xFF) / 255.0), 1.0f);
    f.clear(gl::COLOR_BUFFER_BIT);
    unbind();
}

void Screenshots::draw(Renderer& renderer, const platform::OpenGLView& view) {
    RenderTarget target;
    target.visible = view.visible();
    target.alpha = view.concatenatedAlpha();
    target.concatenatedMatrix = view.concatenatedMatrix();
    target.concatenatedColorTransform = view.concatenatedColorTransform();
    bind();
    // The view supplies visibility, alpha, matrix and colour, but the viewport is the picture's
    // own region.
    renderer.render(target, region);
    unbind();
}

std::string Screenshots::fileName(const std::tm& localTime, int w, int h) {
    char date[64];
    std::strftime(date, sizeof date, "%Y-%m-%d at %H.%M.%S", &localTime);
    return "Screenshot " + std::string(date) + " (" + std::to_string(w) + "x" + std::to_string(h) + ").png";
}

std::string Screenshots::export_() {
    const gl::Functions& f = gl::current();
    bind();
    // Four bytes per pixel keep every row a multiple of GL's default pack alignment of 4, so rows
    // arrive without padding.
    f.readPixels(0, 0, width, height, gl::RGBA, gl::UNSIGNED_BYTE, pixels.data());
    unbind();
    // GL hands rows back from the bottom of the picture up; a file lists them from the top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // With a height of 504, row 0 of the bitmap comes from row 503 of the buffer.
    for (int y = 0; y < height; ++y)
        std::memcpy(bitmap.data() + static_cast<std::size_t>(y) * row,
                    pixels.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    bitmap.touch();

    // The wall clock, which tests set.
    const auto t = static_cast<std::time_t>(platform::Clock::wallMillis() / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    std::string dir = desktopDirectory;
    // Without HOME the folder is "./Desktop", relative to the working directory.
    if (dir.empty()) dir = platform::System::getEnv("HOME").value_or(".") + "/Desktop";
    platform::FileSystem::createDirectories(dir);
    const std::string path =
        dir + "/" + fileName(local, static_cast<int>(region.width), static_cast<int>(region.height));
    platform::FileSystem::writeBytes(path, bitmap.encodePNG());
    return path;
}
