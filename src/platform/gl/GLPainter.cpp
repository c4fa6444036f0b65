// The painter's one shader program draws everything: a texture (a white texel for plain fills)
// times the vertex colour, then the colour transform on the un-premultiplied colour.
#include "platform/gl/GLPainter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Error.h"

namespace platform::gl {

namespace {

// Turns fills and textured rectangles into one interleaved list of triangle vertices and draws it
// with a single shader program. Each draw uploads its list to a shared buffer, sets the matrix and
// colour uniforms, and binds its texture. The remaining GL state is applied lazily: operations
// that disturb it clear stateValid_, and the next draw sets everything up again. Drawing can be
// redirected into a texture for a while, with the previous framebuffer, size and clip saved and
// put back at the end. A function table must be installed and its context current throughout.
const char* vertexSource = R"(#version 120
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform mat4 u_matrix;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_matrix * vec4(a_position, 0.0, 1.0);
}
)";

// Colours stay premultiplied except while the transform applies, as the display list expects:
// multipliers and offsets act on the straight colour, then the result is premultiplied again.
const char* fragmentSource = R"(#version 120
uniform sampler2D u_texture;
uniform vec4 u_multiplier;
uniform vec4 u_offset;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    vec4 c = texture2D(u_texture, v_uv) * v_color;
    if (c.a > 0.0) c.rgb /= c.a;
    c = clamp(c * u_multiplier + u_offset, 0.0, 1.0);
    gl_FragColor = vec4(c.rgb * c.a, c.a);
}
)";

// These slots are tied to the shader's names before linking in init() and used again in
// applyState(), so both places must agree.
constexpr GLuint attribPosition = 0, attribUv = 1, attribColor = 2;
// A vertex is 2 position, 2 texture and 4 colour floats, 32 bytes in all. The literal 8 in draw()
// and fillTriangles() is the same count and must change with it.
constexpr GLsizei stride = 8 * sizeof(float);

// Returns a shader the caller owns. The null length array tells GL that the source ends at its
// terminating zero.
GLuint compile(const Functions& gl, GLenum type, const char* source, const char* what) {
    GLuint shader = gl.createShader(type);
    gl.shaderSource(shader, 1, &source, nullptr);
    gl.compileShader(shader);
    GLint ok = 0;
    gl.getShaderiv(shader, COMPILE_STATUS, &ok);
    // The log is copied out before the shader is deleted, because the log goes with it. Messages
    // longer than 1023 characters are cut.
    if (!ok) {
        char log[1024] = {};
        GLsizei len = 0;
        gl.getShaderInfoLog(shader, sizeof log, &len, log);
        gl.deleteShader(shader);
        throw Error(std::string("Cannot compile the painter's ") + what + " shader: " + log);
    }
    return shader;
}

// Writes to whichever texture is bound, replacing its storage, so the caller binds first.
void upload(const Functions& gl, const BitmapData& bitmap) {
    // RGBA rows are a multiple of 4 bytes, so this setting means no padding. With 8 left over from
    // other code, a 3-pixel row of 12 bytes would be read as 16 and the image would skew.
    gl.pixelStorei(UNPACK_ALIGNMENT, 4);
    gl.texImage2D(TEXTURE_2D, 0, static_cast<GLint>(RGBA), bitmap.width(), bitmap.height(), 0, RGBA,
                  UNSIGNED_BYTE, bitmap.data());
}

} // namespace

// current() throws without a table, and an exception leaving a destructor ends the program, so the
// GL objects are left alone in that case.
GLPainter::~GLPainter() {
    if (isInstalled()) release();
}

// Members are filled in only after a successful link, so a compile or link failure leaves the
// painter uninitialised and a later call can try again.
void GLPainter::init() {
    const Functions& gl = current();
    GLuint vs = compile(gl, VERTEX_SHADER, vertexSource, "vertex");
    GLuint fs = 0;
    try {
        fs = compile(gl, FRAGMENT_SHADER, fragmentSource, "fragment");
    } catch (...) {
        gl.deleteShader(vs);
        throw;
    }
    GLuint program = gl.createProgram();
    gl.attachShader(program, vs);
    gl.attachShader(program, fs);
    // Locations take effect at link time, so these calls must come before linkProgram.
    gl.bindAttribLocation(program, attribPosition, "a_position");
    gl.bindAttribLocation(program, attribUv, "a_uv");
    gl.bindAttribLocation(program, attribColor, "a_color");
    gl.linkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program, so no
    // later cleanup is needed on either path.
    gl.deleteShader(vs);
    gl.deleteShader(fs);
    GLint ok = 0;
    gl.getProgramiv(program, LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        GLsizei len = 0;
        gl.getProgramInfoLog(program, sizeof log, &len, log);
        gl.deleteProgram(program);
        throw Error(std::string("Cannot link the painter's shader: ") + log);
    }
    program_ = program;
    uMatrix_ = gl.getUniformLocation(program, "u_matrix");
    uMultiplier_ = gl.getUniformLocation(program, "u_multiplier");
    uOffset_ = gl.getUniformLocation(program, "u_offset");
    uTexture_ = gl.getUniformLocation(program, "u_texture");
    gl.genBuffers(1, &buffer_);

    // Plain fills sample this single white texel, so one program serves fills and textures.
    BitmapData white(1, 1, true, 0xFFFFFFFF);
    white_ = createTexture(white).id;
    initialized_ = true;
}

// Frees the painter's own objects; textures handed out by createTexture() stay with their callers.
// The early return makes a second call harmless, such as the destructor's after an explicit
// release.
void GLPainter::release() {
    if (!initialized_) return;
    const Functions& gl = current();
    gl.deleteProgram(program_);
    gl.deleteBuffers(1, &buffer_);
    gl.deleteTextures(1, &white_);
    if (framebuffer_) gl.deleteFramebuffers(1, &framebuffer_);
    program_ = buffer_ = white_ = framebuffer_ = 0;
    initialized_ = false;
    stateValid_ = false;
}

void GLPainter::applyState() {
    const Functions& gl = current();
    gl.useProgram(program_);
    // The buffer must be bound before the pointer calls below, since each of them records the
    // buffer bound at that moment.
    gl.bindBuffer(ARRAY_BUFFER, buffer_);
    gl.enableVertexAttribArray(attribPosition);
    gl.enableVertexAttribArray(attribUv);
    gl.enableVertexAttribArray(attribColor);
    gl.vertexAttribPointer(attribPosition, 2, FLOAT, FALSE, stride, reinterpret_cast<const void*>(0));
    gl.vertexAttribPointer(attribUv, 2, FLOAT, FALSE, stride,
                           reinterpret_cast<const void*>(2 * sizeof(float)));
    gl.vertexAttribPointer(attribColor, 4, FLOAT, FALSE, stride,
                           reinterpret_cast<const void*>(4 * sizeof(float)));
    gl.activeTexture(TEXTURE0);
    gl.uniform1i(uTexture_, 0);
    gl.disable(DEPTH_TEST);
    gl.disable(CULL_FACE);
    gl.enable(BLEND);
    // Suits premultiplied colour: half-transparent red, stored as (0.5, 0, 0, 0.5), over white
    // gives (1, 0.5, 0.5).
    gl.blendFunc(ONE, ONE_MINUS_SRC_ALPHA);
    gl.viewport(0, 0, width_, height_);
    if (clip_) {
        gl.enable(SCISSOR_TEST);
        // GL counts scissor rows from the bottom.
        int x0 = static_cast<int>(std::floor(clip_->left())),
            x1 = static_cast<int>(std::ceil(clip_->right()));
        // Edges round outwards so partly covered pixels stay visible. With height_ 100, top 5.5
        // and bottom 20.5 become rows 5 to 21, giving a scissor box at y 79 with height 16. An
        // inverted clip is held at size 0, as GL rejects negative sizes.
        int y0 = static_cast<int>(std::floor(clip_->top())),
            y1 = static_cast<int>(std::ceil(clip_->bottom()));
        gl.scissor(x0, height_ - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
        gl.disable(SCISSOR_TEST);
    }
    stateValid_ = true;
}

void GLPainter::beginFrame(int width, int height, std::uint32_t background,
                           const std::optional<Rectangle>& clip) {
    if (!initialized_) init();
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    clip_ = clip;
    // Applied even if stateValid_ is still set, which overrides whatever other GL code changed
    // since the last frame.
    applyState();
    const Functions& gl = current();
    // The background is read as 0xRRGGBB and its top byte is ignored: 0x336699 gives 0.2, 0.4,
    // 0.6. The scissor limits clearing too, so with a clip only that area is repainted.
    gl.clearColor(((background >> 16) & 0xFF) / 255.f, ((background >> 8) & 0xFF) / 255.f,
                  (background & 0xFF) / 255.f, 1.f);
    gl.clear(COLOR_BUFFER_BIT);
}

void GLPainter::beginTarget(Texture& texture, int width, int height) {
    if (!initialized_) init();
    const Functions& gl = current();
    width = std::max(1, width);
    height = std::max(1, height);
    if (!texture.valid()) {
        gl.genTextures(1, &texture.id);
        gl.bindTexture(TEXTURE_2D, texture.id);
        gl.texParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, static_cast<GLint>(LINEAR));
        gl.texParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, static_cast<GLint>(LINEAR));
        gl.texParameteri(TEXTURE_2D, TEXTURE_WRAP_S, static_cast<GLint>(CLAMP_TO_EDGE));
        gl.texParameteri(TEXTURE_2D, TEXTURE_WRAP_T, static_cast<GLint>(CLAMP_TO_EDGE));
        // A zero size can never match the requested one, which is at least 1, so the block below
        // is sure to allocate storage for a new texture.
        texture.width = texture.height = 0;
    }
    if (texture.width != width || texture.height != height) {
        gl.bindTexture(TEXTURE_2D, texture.id);
        gl.texImage2D(TEXTURE_2D, 0, static_cast<GLint>(RGBA), width, height, 0, RGBA, UNSIGNED_BYTE,
                      nullptr);
        texture.width = width;
        texture.height = height;
    }
    // Must be taken before the framebuffer and size change below. There is room for one record, so
    // targets do not nest: call endTarget() before starting another.
    saved_ = Saved{getInteger(FRAMEBUFFER_BINDING), width_, height_, clip_};
    if (!framebuffer_) gl.genFramebuffers(1, &framebuffer_);
    gl.bindFramebuffer(FRAMEBUFFER, framebuffer_);
    gl.framebufferTexture2D(FRAMEBUFFER, COLOR_ATTACHMENT0, TEXTURE_2D, texture.id, 0);
    width_ = width;
    height_ = height;
    // Dropping the clip before applyState() turns the scissor off, so the clear reaches the whole
    // texture, whose fresh storage has undefined contents.
    clip_.reset();
    applyState();
    gl.clearColor(0, 0, 0, 0);
    gl.clear(COLOR_BUFFER_BIT);
}

void GLPainter::endTarget() {
    if (!saved_) return;
    current().bindFramebuffer(FRAMEBUFFER, static_cast<GLuint>(saved_->framebuffer));
    width_ = saved_->width;
    height_ = saved_->height;
    clip_ = saved_->clip;
    saved_.reset();
    // The viewport still has the target's size here; the next draw restores it through
    // applyState().
    stateValid_ = false;
}

// Only marks the state as stale, so several clip changes between two draws cost one applyState().
// An empty optional removes the clip.
void GLPainter::setClip(const std::optional<Rectangle>& clip) {
    clip_ = clip;
    stateValid_ = false;
}

void GLPainter::draw(const std::vector<float>& vertices, GLuint texture, const Matrix& m,
                     const ColorTransform& ct) {
    if (vertices.empty() || width_ <= 0 || height_ <= 0) return;
    if (!initialized_) init();
    if (!stateValid_) applyState();
    const Functions& gl = current();
    // Pixel projection (y down) after the object's matrix, column by column.
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Maps pixels to GL's -1 to 1 range and flips y. In a 200 by 100 frame, a point the object's
    // matrix moves to (50, 25) lands at 2*50/200 - 1 = -0.5 and 1 - 2*25/100 = 0.5.
    const float matrix[16] = {
        static_cast<float>(2 * m.a / w),
        static_cast<float>(-2 * m.b / h),
        0,
        0,
        static_cast<float>(2 * m.c / w),
        static_cast<float>(-2 * m.d / h),
        0,
        0,
        0,
        0,
        1,
        0,
        static_cast<float>(2 * m.tx / w - 1),
        static_cast<float>(1 - 2 * m.ty / h),
        0,
        1,
    };
    gl.uniformMatrix4fv(uMatrix_, 1, FALSE, matrix);
    gl.uniform4f(uMultiplier_, static_cast<float>(ct.redMultiplier), static_cast<float>(ct.greenMultiplier),
                 static_cast<float>(ct.blueMultiplier), static_cast<float>(ct.alphaMultiplier));
    // Offsets are on a 0 to 255 scale, while the shader adds them to colours between 0 and 1.
    gl.uniform4f(uOffset_, static_cast<float>(ct.redOffset / 255), static_cast<float>(ct.greenOffset / 255),
                 static_cast<float>(ct.blueOffset / 255), static_cast<float>(ct.alphaOffset / 255));
    // Binding on each draw is what lets the texture functions leave another texture bound behind
    // them.
    gl.bindTexture(TEXTURE_2D, texture);
    gl.bufferData(ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                  STREAM_DRAW);
    gl.drawArrays(TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 8));
}

void GLPainter::fillTriangles(std::span<const ColorVertex> vertices, const Matrix& matrix,
                              const ColorTransform& colour) {
    // Leftover vertices that do not complete a triangle are dropped: 8 vertices draw as 6.
    std::size_t n = vertices.size() - vertices.size() % 3;
    scratch_.clear();
    scratch_.reserve(n * 8);
    for (std::size_t i = 0; i < n; ++i) {
        const ColorVertex& v = vertices[i];
        // The texture coordinate is the middle of the white texel. Vertex colours pass through
        // unchanged, so they must already be premultiplied, as the shader divides by alpha.
        scratch_.insert(scratch_.end(), {v.x, v.y, 0.5f, 0.5f, v.r, v.g, v.b, v.a});
    }
    draw(scratch_, white_, matrix, colour);
}

// The caller owns the result and frees it with deleteTexture(). An empty bitmap gives an invalid
// Texture without touching GL.
Texture GLPainter::createTexture(const BitmapData& bitmap) {
    Texture t;
    if (bitmap.empty()) return t;
    const Functions& gl = current();
    gl.genTextures(1, &t.id);
    gl.bindTexture(TEXTURE_2D, t.id);
    // GL's default minifying filter expects mipmaps; none are made here, so without this line the
    // texture would be incomplete and not sample properly.
    gl.texParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, static_cast<GLint>(LINEAR));
    gl.texParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, static_cast<GLint>(LINEAR));
    gl.texParameteri(TEXTURE_2D, TEXTURE_WRAP_S, static_cast<GLint>(CLAMP_TO_EDGE));
    gl.texParameteri(TEXTURE_2D, TEXTURE_WRAP_T, static_cast<GLint>(CLAMP_TO_EDGE));
    upload(gl, bitmap);
    t.width = bitmap.width();
    t.height = bitmap.height();
    stateValid_ = false;
    return t;
}

void GLPainter::updateTexture(Texture& texture, const BitmapData& bitmap) {
    if (!texture.valid()) {
        texture = createTexture(bitmap);
        return;
    }
    if (bitmap.empty()) {
        deleteTexture(texture);
        return;
    }
    const Functions& gl = current();
    gl.bindTexture(TEXTURE_2D, texture.id);
    // An equal size overwrites the pixels in place. A different size gets new storage under the
    // same id, so the id stays good either way.
    if (bitmap.width() == texture.width && bitmap.height() == texture.height) {
        gl.pixelStorei(UNPACK_ALIGNMENT, 4);
        gl.texSubImage2D(TEXTURE_2D, 0, 0, 0, bitmap.width(), bitmap.height(), RGBA, UNSIGNED_BYTE,
                         bitmap.data());
    } else {
        upload(gl, bitmap);
        texture.width = bitmap.width();
        texture.height = bitmap.height();
    }
}

void GLPainter::deleteTexture(Texture& texture) {
    if (texture.valid()) current().deleteTextures(1, &texture.id);
    // Resetting the handle makes a repeated delete a no-op, but other copies of it still carry the
    // dead id.
    texture = Texture();
}

void GLPainter::drawTexture(const Texture& texture, double width, double height, const Matrix& matrix,
                            const ColorTransform& colour) {
    if (!texture.valid()) return;
    drawTextureRect(texture, Rectangle(0, 0, texture.width, texture.height), Rectangle(0, 0, width, height),
                    matrix, colour);
}

void GLPainter::drawTextureRect(const Texture& texture, const Rectangle& source, const Rectangle& dest,
                                const Matrix& matrix, const ColorTransform& colour) {
    if (!texture.valid() || dest.width == 0 || dest.height == 0) return;
    auto f = [](double v) { return static_cast<float>(v); };
    // Source is in texels: 16 to 48 in a 64 wide texture becomes u 0.25 to 0.75.
    float u0 = f(source.left() / texture.width), u1 = f(source.right() / texture.width);
    float v0 = f(source.top() / texture.height), v1 = f(source.bottom() / texture.height);
    float x0 = f(dest.left()), x1 = f(dest.right()), y0 = f(dest.top()), y1 = f(dest.bottom());
    // Two triangles share the diagonal from top left to bottom right. The vertex colour is all
    // ones, leaving the texture's own colours to the transform.
    scratch_.assign({
        x0, y0, u0, v0, 1, 1, 1, 1, x1, y0, u1, v0, 1, 1, 1, 1, x1, y1, u1, v1, 1, 1, 1, 1,
        x0, y0, u0, v0, 1, 1, 1, 1, x1, y1, u1, v1, 1, 1, 1, 1, x0, y1, u0, v1, 1, 1, 1, 1,
    });
    draw(scratch_, texture.id, matrix, colour);
}

// Reads the framebuffer bound now, and height_ must be its height. With height_ 100, y 10 and
// height 20, reading starts at GL row 70, and flipping puts row 10 from the top first. Zero or
// negative sizes return an empty bitmap.
BitmapData GLPainter::readPixels(int x, int y, int width, int height) {
    BitmapData out(std::max(0, width), std::max(0, height), true, 0);
    if (out.empty()) return out;
    const Functions& gl = current();
    gl.pixelStorei(PACK_ALIGNMENT, 4);
    // GL counts rows from the bottom of the frame; the bitmap wants the top row first.
    gl.readPixels(x, height_ - y - height, width, height, RGBA, UNSIGNED_BYTE, out.data());
    out.flipVertical();
    return out;
}

} // namespace platform::gl
