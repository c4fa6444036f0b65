// The GL function table: every GL call of the platform's painter and of the game's renderer goes
// through platform::gl::current(), so tests can install a recorder instead of a real context.
//
// Names drop the "gl" prefix (gl.drawElements(...), gl::TRIANGLES) so this header can sit next to
// a GL loader's macros without clashing. The types match the GL ones on every platform we build for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::gl {

using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLint = int;
using GLuint = unsigned int;
using GLsizei = int;
using GLfloat = float;
using GLchar = char;
using GLubyte = unsigned char;
using GLsizeiptr = std::ptrdiff_t;
using GLintptr = std::ptrdiff_t;

// The GL constants the painter and the renderer use (standard values).
inline constexpr GLenum NO_ERROR = 0;
inline constexpr GLboolean FALSE = 0;
inline constexpr GLboolean TRUE = 1;
inline constexpr GLenum POINTS = 0x0000;
inline constexpr GLenum LINES = 0x0001;
inline constexpr GLenum TRIANGLES = 0x0004;
inline constexpr GLenum TRIANGLE_STRIP = 0x0005;
inline constexpr GLenum TRIANGLE_FAN = 0x0006;
inline constexpr GLenum ZERO = 0;
inline constexpr GLenum ONE = 1;
inline constexpr GLenum SRC_COLOR = 0x0300;
inline constexpr GLenum ONE_MINUS_SRC_COLOR = 0x0301;
inline constexpr GLenum SRC_ALPHA = 0x0302;
inline constexpr GLenum ONE_MINUS_SRC_ALPHA = 0x0303;
inline constexpr GLenum DST_ALPHA = 0x0304;
inline constexpr GLenum ONE_MINUS_DST_ALPHA = 0x0305;
inline constexpr GLenum DST_COLOR = 0x0306;
inline constexpr GLenum ONE_MINUS_DST_COLOR = 0x0307;
inline constexpr GLenum BLEND = 0x0BE2;
inline constexpr GLenum SCISSOR_TEST = 0x0C11;
inline constexpr GLenum DEPTH_TEST = 0x0B71;
inline constexpr GLenum CULL_FACE = 0x0B44;
inline constexpr GLenum TEXTURE_2D = 0x0DE1;
inline constexpr GLenum MAX_TEXTURE_SIZE = 0x0D33;
inline constexpr GLenum VIEWPORT = 0x0BA2;
inline constexpr GLenum UNPACK_ALIGNMENT = 0x0CF5;
inline constexpr GLenum PACK_ALIGNMENT = 0x0D05;
inline constexpr GLenum BYTE = 0x1400;
inline constexpr GLenum UNSIGNED_BYTE = 0x1401;
inline constexpr GLenum SHORT = 0x1402;
inline constexpr GLenum UNSIGNED_SHORT = 0x1403;
inline constexpr GLenum INT = 0x1404;
inline constexpr GLenum UNSIGNED_INT = 0x1405;
inline constexpr GLenum FLOAT = 0x1406;
inline constexpr GLenum RGB = 0x1907;
inline constexpr GLenum RGBA = 0x1908;
inline constexpr GLenum VENDOR = 0x1F00;
inline constexpr GLenum RENDERER = 0x1F01;
inline constexpr GLenum VERSION = 0x1F02;
inline constexpr GLenum NEAREST = 0x2600;
inline constexpr GLenum LINEAR = 0x2601;
inline constexpr GLenum LINEAR_MIPMAP_LINEAR = 0x2703;
inline constexpr GLenum TEXTURE_MAG_FILTER = 0x2800;
inline constexpr GLenum TEXTURE_MIN_FILTER = 0x2801;
inline constexpr GLenum TEXTURE_WRAP_S = 0x2802;
inline constexpr GLenum TEXTURE_WRAP_T = 0x2803;
inline constexpr GLenum CLAMP_TO_EDGE = 0x812F;
inline constexpr GLenum REPEAT = 0x2901;
inline constexpr GLenum TEXTURE0 = 0x84C0;
inline constexpr GLbitfield DEPTH_BUFFER_BIT = 0x00000100;
inline constexpr GLbitfield STENCIL_BUFFER_BIT = 0x00000400;
inline constexpr GLbitfield COLOR_BUFFER_BIT = 0x00004000;
inline constexpr GLenum ARRAY_BUFFER = 0x8892;
inline constexpr GLenum ELEMENT_ARRAY_BUFFER = 0x8893;
inline constexpr GLenum STREAM_DRAW = 0x88E0;
inline constexpr GLenum STATIC_DRAW = 0x88E4;
inline constexpr GLenum DYNAMIC_DRAW = 0x88E8;
inline constexpr GLenum FRAGMENT_SHADER = 0x8B30;
inline constexpr GLenum VERTEX_SHADER = 0x8B31;
inline constexpr GLenum COMPILE_STATUS = 0x8B81;
inline constexpr GLenum LINK_STATUS = 0x8B82;
inline constexpr GLenum INFO_LOG_LENGTH = 0x8B84;
inline constexpr GLenum FRAMEBUFFER = 0x8D40;
inline constexpr GLenum FRAMEBUFFER_BINDING = 0x8CA6;
inline constexpr GLenum COLOR_ATTACHMENT0 = 0x8CE0;
inline constexpr GLenum FRAMEBUFFER_COMPLETE = 0x8CD5;
inline constexpr GLenum FUNC_ADD = 0x8006;

// One pointer per GL entry point we call. A table is plain data: copy it, swap entries in tests.
struct Functions {
    // Shaders and programs
    GLuint (*createShader)(GLenum type) = nullptr;
    void (*shaderSource)(GLuint shader, GLsizei count, const GLchar* const* strings,
                         const GLint* lengths) = nullptr;
    void (*compileShader)(GLuint shader) = nullptr;
    void (*getShaderiv)(GLuint shader, GLenum pname, GLint* params) = nullptr;
    void (*getShaderInfoLog)(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog) = nullptr;
    void (*deleteShader)(GLuint shader) = nullptr;
    GLuint (*createProgram)() = nullptr;
    void (*attachShader)(GLuint program, GLuint shader) = nullptr;
    void (*detachShader)(GLuint program, GLuint shader) = nullptr;
    void (*linkProgram)(GLuint program) = nullptr;
    void (*getProgramiv)(GLuint program, GLenum pname, GLint* params) = nullptr;
    void (*getProgramInfoLog)(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog) = nullptr;
    void (*deleteProgram)(GLuint program) = nullptr;
    void (*useProgram)(GLuint program) = nullptr;
    GLint (*getAttribLocation)(GLuint program, const GLchar* name) = nullptr;
    void (*bindAttribLocation)(GLuint program, GLuint index, const GLchar* name) = nullptr;
    GLint (*getUniformLocation)(GLuint program, const GLchar* name) = nullptr;
    void (*uniform1i)(GLint location, GLint v0) = nullptr;
    void (*uniform1f)(GLint location, GLfloat v0) = nullptr;
    void (*uniform2f)(GLint location, GLfloat v0, GLfloat v1) = nullptr;
    void (*uniform4f)(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) = nullptr;
    void (*uniform4fv)(GLint location, GLsizei count, const GLfloat* value) = nullptr;
    void (*uniformMatrix4fv)(GLint location, GLsizei count, GLboolean transpose,
                             const GLfloat* value) = nullptr;

    // Vertex attributes
    void (*vertexAttribPointer)(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                const void* pointer) = nullptr;
    void (*enableVertexAttribArray)(GLuint index) = nullptr;
    void (*disableVertexAttribArray)(GLuint index) = nullptr;

    // Buffers
    void (*genBuffers)(GLsizei n, GLuint* buffers) = nullptr;
    void (*deleteBuffers)(GLsizei n, const GLuint* buffers) = nullptr;
    void (*bindBuffer)(GLenum target, GLuint buffer) = nullptr;
    void (*bufferData)(GLenum target, GLsizeiptr size, const void* data, GLenum usage) = nullptr;
    void (*bufferSubData)(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) = nullptr;

    // Textures
    void (*genTextures)(GLsizei n, GLuint* textures) = nullptr;
    void (*deleteTextures)(GLsizei n, const GLuint* textures) = nullptr;
    void (*bindTexture)(GLenum target, GLuint texture) = nullptr;
    void (*activeTexture)(GLenum texture) = nullptr;
    void (*texImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                       GLint border, GLenum format, GLenum type, const void* pixels) = nullptr;
    void (*texSubImage2D)(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                          GLsizei height, GLenum format, GLenum type, const void* pixels) = nullptr;
    void (*texParameteri)(GLenum target, GLenum pname, GLint param) = nullptr;
    void (*generateMipmap)(GLenum target) = nullptr;
    void (*pixelStorei)(GLenum pname, GLint param) = nullptr;

    // Framebuffers (render to texture)
    void (*genFramebuffers)(GLsizei n, GLuint* framebuffers) = nullptr;
    void (*deleteFramebuffers)(GLsizei n, const GLuint* framebuffers) = nullptr;
    void (*bindFramebuffer)(GLenum target, GLuint framebuffer) = nullptr;
    void (*framebufferTexture2D)(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                 GLint level) = nullptr;
    GLenum (*checkFramebufferStatus)(GLenum target) = nullptr;

    // Drawing
    void (*drawElements)(GLenum mode, GLsizei count, GLenum type, const void* indices) = nullptr;
    void (*drawArrays)(GLenum mode, GLint first, GLsizei count) = nullptr;

    // Fixed state
    void (*enable)(GLenum cap) = nullptr;
    void (*disable)(GLenum cap) = nullptr;
    GLboolean (*isEnabled)(GLenum cap) = nullptr;
    void (*blendFunc)(GLenum sfactor, GLenum dfactor) = nullptr;
    void (*blendFuncSeparate)(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha) = nullptr;
    void (*blendEquation)(GLenum mode) = nullptr;
    void (*viewport)(GLint x, GLint y, GLsizei width, GLsizei height) = nullptr;
    void (*scissor)(GLint x, GLint y, GLsizei width, GLsizei height) = nullptr;
    void (*clearColor)(GLfloat r, GLfloat g, GLfloat b, GLfloat a) = nullptr;
    void (*clear)(GLbitfield mask) = nullptr;
    void (*colorMask)(GLboolean r, GLboolean g, GLboolean b, GLboolean a) = nullptr;

    // Queries
    void (*readPixels)(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                       void* pixels) = nullptr;
    void (*getIntegerv)(GLenum pname, GLint* data) = nullptr;
    GLenum (*getError)() = nullptr;
    const GLubyte* (*getString)(GLenum name) = nullptr;
    void (*finish)() = nullptr;
    void (*flush)() = nullptr;
};

// The installed table. Throws platform::Error when none is installed (no context was ever set up).
const Functions& current();
bool isInstalled();

// Makes `table` the current one (the recorder and tests use this). Every entry must be set.
void install(const Functions& table);
// Forgets the installed table; current() throws again afterwards.
void uninstall();

// Fills and installs a table from the GL context current on this thread (throws platform::Error
// when there is none). Entry points are resolved by the loader on first use.
void loadFromCurrentContext();

// Integer query helper: gl.getIntegerv for one value.
GLint getInteger(GLenum pname);

} // namespace platform::gl
