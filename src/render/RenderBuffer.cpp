// Batch upload and the draw calls per atlas run.
#include "render/RenderBuffer.h"

#include "render/Atlas.h"
#include "render/AtlasBitmap.h"

namespace gl = platform::gl;

RenderBuffer::RenderBuffer()
    : indices(static_cast<std::size_t>(SIZE) * 6), vertices(static_cast<std::size_t>(SIZE) * FLOATS_PER_QUAD),
      atlases(static_cast<std::size_t>(SIZE)), atlasesElements(static_cast<std::size_t>(SIZE)) {
    const gl::Functions& f = gl::current();
    // Each quad is the triangles (0, 1, 2) and (2, 1, 3) of its corners right-bottom, left-bottom,
    // right-top, left-top.
    for (int q = 0; q < SIZE; ++q) {
        auto base = static_cast<std::uint16_t>(4 * q);
        std::uint16_t* p = indices.data() + 6 * q;
        p[0] = base;
        p[1] = static_cast<std::uint16_t>(base + 1);
        p[2] = static_cast<std::uint16_t>(base + 2);
        p[3] = static_cast<std::uint16_t>(base + 2);
        p[4] = static_cast<std::uint16_t>(base + 1);
        p[5] = static_cast<std::uint16_t>(base + 3);
    }
    f.genBuffers(1, &indicesBuffer);
    f.genBuffers(1, &verticesBuffer);
    f.bindBuffer(gl::ELEMENT_ARRAY_BUFFER, indicesBuffer);
    f.bufferData(gl::ELEMENT_ARRAY_BUFFER,
                 static_cast<gl::GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                 gl::STATIC_DRAW);
    f.bindBuffer(gl::ELEMENT_ARRAY_BUFFER, 0);
}

RenderBuffer::~RenderBuffer() {
    if (!gl::isInstalled()) return;
    const gl::Functions& f = gl::current();
    f.deleteBuffers(1, &indicesBuffer);
    f.deleteBuffers(1, &verticesBuffer);
}

void RenderBuffer::bind() {
    const gl::Functions& f = gl::current();
    f.bindBuffer(gl::ARRAY_BUFFER, verticesBuffer);
    f.bindBuffer(gl::ELEMENT_ARRAY_BUFFER, indicesBuffer);
    pointAttributes();
}

void RenderBuffer::pointAttributes() {
    if (xyAttribute < 0) return;
    const gl::Functions& f = gl::current();
    f.vertexAttribPointer(static_cast<gl::GLuint>(xyAttribute), 2, gl::FLOAT, gl::FALSE, 32,
                          reinterpret_cast<const void*>(0));
    f.vertexAttribPointer(static_cast<gl::GLuint>(uvAttribute), 2, gl::FLOAT, gl::FALSE, 32,
                          reinterpret_cast<const void*>(8));
    f.vertexAttribPointer(static_cast<gl::GLuint>(rgbaAttribute), 4, gl::FLOAT, gl::FALSE, 32,
                          reinterpret_cast<const void*>(16));
}

void RenderBuffer::renew() {
    const gl::Functions& f = gl::current();
    gl::GLuint old = verticesBuffer;
    f.genBuffers(1, &verticesBuffer);
    f.bindBuffer(gl::ARRAY_BUFFER, verticesBuffer);
    pointAttributes();
    // Draws already queued from the old buffer keep its storage until they are done.
    f.deleteBuffers(1, &old);
    uploadedBytes = 0;
}

void RenderBuffer::unbind() {
    const gl::Functions& f = gl::current();
    f.bindBuffer(gl::ARRAY_BUFFER, 0);
    f.bindBuffer(gl::ELEMENT_ARRAY_BUFFER, 0);
}

void RenderBuffer::flush() {
    if (count == 0) return;
    const auto bytes = static_cast<gl::GLsizeiptr>(count) * FLOATS_PER_QUAD * 4;
    // Mesa refills a buffer whose size does not change in place, and its draws from such a buffer
    // then cost several times a fresh upload (a frame of 5000 quads: 20-60 ms against 2-6 ms under
    // llvmpipe). A new buffer name gets new storage, as any change of size does. Small batches
    // (interface sprites drawn one by one, often the same size) refill in place: a new buffer per
    // batch would cost more than it saves there.
    if (bytes == uploadedBytes && bytes >= RENEW_BYTES) renew();
    gl::current().bufferData(gl::ARRAY_BUFFER, bytes, vertices.data(), gl::STREAM_DRAW);
    uploadedBytes = bytes;
    if (atlasesCount == 0) {
        render(currentAtlas, currentAtlasElements * 6, 0);
    } else {
        pushAtlas();
        int start = 0;
        for (int k = 0; k < atlasesCount; ++k) {
            int quads = atlasesElements[static_cast<std::size_t>(k)];
            render(atlases[static_cast<std::size_t>(k)], quads * 6, start);
            start += quads * 6;
        }
    }
    count = 0;
    index = 0;
    currentAtlasElements = 0;
    atlasesCount = 0;
}

void RenderBuffer::render(const Atlas* atlas, int indexCount, int offset) {
    const gl::Functions& f = gl::current();
    if (atlas && atlas->valid && atlas->bitmap) {
        atlas->bitmap->bindTexture();
    } else {
        // A disposed atlas has no texture left; its quads draw with none rather than a stale one.
        f.bindTexture(gl::TEXTURE_2D, 0);
    }
    f.drawElements(gl::TRIANGLES, indexCount, gl::UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(2 * offset)));
}
