// The batched sprite renderer.
#include "render/Renderer.h"

#include "platform/Error.h"
#include "platform/OpenGLView.h"
#include "render/Atlas.h"
#include "render/AtlasTexture.h"
#include "render/RenderBuffer.h"
#include "render/SpritesheetElement.h"
#include "render/SpritesheetFrame.h"
#include "render/SpritesheetView.h"

namespace gl = platform::gl;

const std::string Renderer::vertexShaderSource =
    "attribute vec2 a_xy;\n"
    "attribute vec2 a_uv;\n"
    "attribute vec4 a_rgba;\n"
    "varying vec2 v_uv;\n"
    "varying vec4 v_rgba;\n"
    "uniform mat4 u_projectionModelView;\n"
    "uniform vec4 u_rgba;\n"
    "void main() {\n"
    "    v_uv = a_uv;\n"
    "    v_rgba = a_rgba * u_rgba;\n"
    "    gl_Position = u_projectionModelView * vec4(a_xy, 0.0, 1.0);\n"
    "}\n";

const std::string Renderer::fragmentShaderSource = "varying vec2 v_uv;\n"
                                                   "varying vec4 v_rgba;\n"
                                                   "uniform sampler2D u_texture;\n"
                                                   "void main() {\n"
                                                   "    gl_FragColor = texture2D(u_texture, v_uv) * v_rgba;\n"
                                                   "}\n";

std::unique_ptr<RenderBuffer> Renderer::buffer;

namespace {

gl::GLuint compile(const gl::Functions& f, gl::GLenum type, const std::string& source, const char* failure) {
    gl::GLuint shader = f.createShader(type);
    const gl::GLchar* text = source.c_str();
    f.shaderSource(shader, 1, &text, nullptr);
    f.compileShader(shader);
    gl::GLint status = 0;
    f.getShaderiv(shader, gl::COMPILE_STATUS, &status);
    if (status == 0) throw platform::Error(failure);
    return shader;
}

} // namespace

void Renderer::init() {
    if (initialized) return;
    initialized = true;
    const gl::Functions& f = gl::current();
    gl::GLuint vertex = compile(f, gl::VERTEX_SHADER, vertexShaderSource, "Error compiling vertex shader");
    gl::GLuint fragment =
        compile(f, gl::FRAGMENT_SHADER, fragmentShaderSource, "Error compiling fragment shader");
    shaderProgram = f.createProgram();
    f.attachShader(shaderProgram, vertex);
    f.attachShader(shaderProgram, fragment);
    f.linkProgram(shaderProgram);
    gl::GLint linked = 0;
    f.getProgramiv(shaderProgram, gl::LINK_STATUS, &linked);
    if (linked == 0) throw platform::Error("Unable to initialize the shader program");
    xyAttribute = f.getAttribLocation(shaderProgram, "a_xy");
    uvAttribute = f.getAttribLocation(shaderProgram, "a_uv");
    rgbaAttribute = f.getAttribLocation(shaderProgram, "a_rgba");
    projectionModelViewUniform = f.getUniformLocation(shaderProgram, "u_projectionModelView");
    rgbaUniform = f.getUniformLocation(shaderProgram, "u_rgba");
    textureUniform = f.getUniformLocation(shaderProgram, "u_texture");
    buffer = std::make_unique<RenderBuffer>();
    buffer->xyAttribute = xyAttribute;
    buffer->uvAttribute = uvAttribute;
    buffer->rgbaAttribute = rgbaAttribute;
}

void Renderer::reset() {
    buffer.reset();
    initialized = false;
    shaderProgram = 0;
    xyAttribute = uvAttribute = rgbaAttribute = -1;
    projectionModelViewUniform = rgbaUniform = textureUniform = -1;
}

void Renderer::render(const RenderTarget& view, const platform::Rectangle& rect) {
    if (layers.empty() || !view.visible || view.alpha == 0) return;
    if (!buffer) throw platform::Error("Renderer used before Renderer.init");
    const gl::Functions& f = gl::current();
    f.viewport(static_cast<gl::GLint>(rect.x), static_cast<gl::GLint>(rect.y),
               static_cast<gl::GLsizei>(rect.width), static_cast<gl::GLsizei>(rect.height));
    f.enable(gl::BLEND);
    f.blendFunc(gl::ONE, gl::ONE_MINUS_SRC_ALPHA);
    f.useProgram(shaderProgram);
    const auto xy = static_cast<gl::GLuint>(xyAttribute);
    const auto uv = static_cast<gl::GLuint>(uvAttribute);
    const auto rgba = static_cast<gl::GLuint>(rgbaAttribute);
    f.enableVertexAttribArray(xy);
    f.enableVertexAttribArray(uv);
    f.enableVertexAttribArray(rgba);
    buffer->bind();
    f.enable(gl::TEXTURE_2D);
    f.uniform1i(textureUniform, 0);
    f.activeTexture(gl::TEXTURE0);

    // The view's 2D transform to window pixels, then window pixels to clip space (y flipped), as
    // one column-major 4x4 matrix.
    const platform::Matrix& m = view.concatenatedMatrix;
    const double w = rect.width, h = rect.height;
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
        0.001f,
        0,
        static_cast<float>(2 * m.tx / w - 1),
        static_cast<float>(1 - 2 * m.ty / h),
        0,
        1,
    };
    f.uniformMatrix4fv(projectionModelViewUniform, 1, gl::FALSE, matrix);
    const platform::ColorTransform& c = view.concatenatedColorTransform;
    f.uniform4f(rgbaUniform, static_cast<float>(c.redMultiplier * c.alphaMultiplier),
                static_cast<float>(c.greenMultiplier * c.alphaMultiplier),
                static_cast<float>(c.blueMultiplier * c.alphaMultiplier),
                static_cast<float>(c.alphaMultiplier));

    for (const auto& layer : layers)
        renderLayer(*layer);
    buffer->flush();

    buffer->unbind();
    f.bindTexture(gl::TEXTURE_2D, 0);
    f.disable(gl::TEXTURE_2D);
    f.disableVertexAttribArray(xy);
    f.disableVertexAttribArray(uv);
    f.disableVertexAttribArray(rgba);
    f.useProgram(0);
}

void Renderer::render(const platform::OpenGLView& view, const platform::Rectangle& rect) {
    // Only the GL view's own flag and alpha decide; its combined transform and colour apply.
    RenderTarget target;
    target.visible = view.visible();
    target.alpha = view.alpha();
    target.concatenatedMatrix = view.renderMatrix();
    target.concatenatedColorTransform = view.renderColorTransform();
    render(target, rect);
}

void Renderer::renderLayer(const ViewList& layer) {
    for (const auto& view : layer)
        renderView(*view);
}

void Renderer::renderView(const SpritesheetView& view) {
    // A view at alpha 0 would only add quads that change no pixel.
    if (!view.render || !view.frame || view.alpha == 0) return;
    RenderBuffer& b = *buffer;
    const double X = view.x + view.offsetX;
    const double Y = view.y + view.offsetY;
    for (const auto& element : view.frame->elements) {
        if (!element) continue;
        const double alpha = element->alpha * view.alpha;
        const auto a = static_cast<float>(alpha);
        const auto r = static_cast<float>(view.red * alpha);
        const auto g = static_cast<float>(view.green * alpha);
        const auto bl = static_cast<float>(view.blue * alpha);
        const AtlasTexture& texture = *element->texture;
        b.atlas(texture.atlas.get());
        const auto uLeft = static_cast<float>(texture.uv.x);
        const auto uRight = static_cast<float>(texture.uv.x + texture.uv.width);
        const auto vTop = static_cast<float>(texture.uv.y);
        const auto vBottom = static_cast<float>(texture.uv.y + texture.uv.height);
        const auto& v = element->vertices;
        b.add(static_cast<float>(v[0] + X), static_cast<float>(v[1] + Y), uRight, vBottom, r, g, bl, a);
        b.add(static_cast<float>(v[2] + X), static_cast<float>(v[3] + Y), uLeft, vBottom, r, g, bl, a);
        b.add(static_cast<float>(v[4] + X), static_cast<float>(v[5] + Y), uRight, vTop, r, g, bl, a);
        b.add(static_cast<float>(v[6] + X), static_cast<float>(v[7] + Y), uLeft, vTop, r, g, bl, a);
        b.mark();
        if (b.full()) b.flush();
    }
}
