// The one quad batch every renderer shares: vertex data for up to 16384 quads, a fixed index buffer,
// and the runs of consecutive quads that use one atlas, each drawn with one call.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gl/GL.h"

class Atlas;

class RenderBuffer {
  public:
    static constexpr int SIZE = 16384;
    static constexpr int FLOATS_PER_QUAD = 32;
    // Uploads from this size up (64 quads) go to a fresh buffer when their size repeats.
    static constexpr long long RENEW_BYTES = 64LL * FLOATS_PER_QUAD * 4;

    RenderBuffer();
    ~RenderBuffer();
    RenderBuffer(const RenderBuffer&) = delete;
    RenderBuffer& operator=(const RenderBuffer&) = delete;

    int count = 0;
    int index = 0;
    int size = SIZE;
    std::vector<std::uint16_t> indices;
    platform::gl::GLuint indicesBuffer = 0;
    std::vector<float> vertices;
    platform::gl::GLuint verticesBuffer = 0;
    // Bytes last uploaded into verticesBuffer; a large upload of the same size goes to a fresh buffer.
    long long uploadedBytes = 0;
    // Where the shader reads position, texture coordinates and colour; -1 until set.
    platform::gl::GLint xyAttribute = -1, uvAttribute = -1, rgbaAttribute = -1;
    // Compared only: the atlas of the open run, kept across flushes, frames and renderers.
    const Atlas* currentAtlas = nullptr;
    int currentAtlasElements = 0;
    std::vector<const Atlas*> atlases;
    std::vector<int> atlasesElements;
    int atlasesCount = 0;

    void add(float x, float y, float u, float v, float r, float g, float b, float a) {
        float* p = vertices.data() + index;
        p[0] = x;
        p[1] = y;
        p[2] = u;
        p[3] = v;
        p[4] = r;
        p[5] = g;
        p[6] = b;
        p[7] = a;
        index += 8;
    }
    void push(float value) { vertices[static_cast<std::size_t>(index++)] = value; }
    void mark() {
        ++count;
        ++currentAtlasElements;
    }
    void pushAtlas() {
        atlases[static_cast<std::size_t>(atlasesCount)] = currentAtlas;
        atlasesElements[static_cast<std::size_t>(atlasesCount)] = currentAtlasElements;
        ++atlasesCount;
    }
    void atlas(const Atlas* next) {
        if (next == currentAtlas) return;
        if (currentAtlasElements != 0) {
            pushAtlas();
            currentAtlasElements = 0;
        }
        currentAtlas = next;
    }
    bool full() const { return count >= size; }

    // Binds both buffers and points the shader's attributes into the vertex buffer.
    void bind();
    void unbind();
    void pointAttributes();
    // Swaps the vertex buffer for a new one, bound and pointed at.
    void renew();
    // Uploads the batch, draws one call per atlas run, and empties it.
    void flush();
    void render(const Atlas* atlas, int indexCount, int offset);
};
