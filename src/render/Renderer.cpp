// The batched sprite renderer.
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/Error.h"
#include "platform/Fingerprint.h"
#include "platform/OpenGLView.h"
#include "render/Atlas.h"
#include "render/AtlasTexture.h"
#include "render/Atlases.h"
#include "render/RenderBuffer.h"
#include "render/SpritesheetElement.h"
#include "render/SpritesheetFrame.h"
#include "render/SpritesheetView.h"

namespace gl = platform::gl;

// Draws layers of sprite views as batched, textured quads through one shader program and one
// shared buffer, both made by init before the first drawing. A render call sets the GL state,
// turns the elements of each view into quads, flushes the buffer and unbinds. Beside it, changes()
// keeps a list of the drawn pieces and reports the pixel boxes that differ from its last answer; a
// clipped render of the same frame walks that list instead of the layers. Drawing, looks and boxes
// share one test for views that draw nothing.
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

// Shared by all renderers, so each render has to leave it empty; a null buffer is also how render
// notices that init has not run.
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
    // Locations can be asked for only once the program is linked.
    xyAttribute = f.getAttribLocation(shaderProgram, "a_xy");
    uvAttribute = f.getAttribLocation(shaderProgram, "a_uv");
    rgbaAttribute = f.getAttribLocation(shaderProgram, "a_rgba");
    projectionModelViewUniform = f.getUniformLocation(shaderProgram, "u_projectionModelView");
    rgbaUniform = f.getUniformLocation(shaderProgram, "u_rgba");
    textureUniform = f.getUniformLocation(shaderProgram, "u_texture");
    buffer = std::make_unique<RenderBuffer>();
    // The buffer keeps its own copy of the locations because it points the attributes again
    // whenever it swaps its vertex buffer.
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

Renderer::Renderer() {
    clear();
}

Renderer::~Renderer() {
    // The view was given this renderer's address, so it is cleared here, but only if the view has
    // not been handed to another renderer since.
    if (auto view = telling_.lock())
        if (view->changes() == this) view->setChanges(nullptr);
}

void Renderer::render(const RenderTarget& view, const platform::Rectangle& rect) {
    if (layers.empty() || !view.visible || view.alpha == 0) return;
    if (!buffer) throw platform::Error("Renderer used before Renderer.init");
    beginDrawing(view, rect);
    // The short way needs a clip, a real frame number (0 means none) and an answer from changes()
    // for that same frame. Otherwise the list may describe an older state and hold addresses of
    // views that are gone, so the layers are walked.
    if (view.clip && view.frame != 0 && view.frame == told_) {
        // The views this frame's answer listed, with their boxes: only those reaching into the box
        // drawn, the rest would be cut off anyway.
        for (const auto& piece : drawn_.pieces())
            if (piece.box.meets(*view.clip)) renderView(*static_cast<const SpritesheetView*>(piece.key));
    } else {
        for (const auto& layer : layers)
            renderLayer(*layer);
    }
    // Sends the last, partly filled batch; without this its quads would wait in the shared buffer
    // and be drawn by the next renderer under another transform.
    buffer->flush();
    endDrawing();
}

// The bounding box before the world matrix is applied. Vertices from 0 to 10 with x 5 and offsetX
// -2 give left 3 and width 10.
platform::Rectangle Renderer::pictureOf(const SpritesheetView& view) {
    if (!view.frame) return {};
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const auto& element : view.frame->elements) {
        if (!element) continue;
        const auto& v = element->vertices;
        for (std::size_t k = 0; k < 8; k += 2) {
            left = std::min(left, v[k]);
            right = std::max(right, v[k]);
            top = std::min(top, v[k + 1]);
            bottom = std::max(bottom, v[k + 1]);
        }
    }
    // Without elements the infinities are untouched and fail this test, giving an empty rectangle
    // rather than an infinite one.
    if (!(left <= right && top <= bottom)) return {};
    return {left + view.x + view.offsetX, top + view.y + view.offsetY, right - left, bottom - top};
}

std::uint64_t Renderer::lookOf(const SpritesheetView& view) {
    // Exactly the views renderView draws.
    if (!view.render || !view.frame || view.alpha == 0) return 0;
    platform::Fingerprint look;
    look.add(static_cast<const void*>(view.frame.get().get()));
    // Only the sum is drawn, so raising x by 3 and lowering offsetX by 3 leaves the look as it
    // was.
    look.add(view.x + view.offsetX);
    look.add(view.y + view.offsetY);
    look.add(view.red.get());
    look.add(view.green.get());
    look.add(view.blue.get());
    look.add(view.alpha.get());
    // 0 is kept for views that draw nothing, so a fingerprint that happens to be 0 becomes 1.
    return look.value == 0 ? 1 : look.value;
}

// The quick path of changes(): false means that the views or their order differ from the list,
// which is then still untouched and ready for the full pass; true means that only newly stamped
// views were worked out again.
bool Renderer::restyleChanged(const platform::Matrix& world, int width, int height,
                              std::vector<platform::PixelBox>& changed) {
    const auto& pieces = drawn_.pieces();
    // The same views in the same order first: only then is each piece its view.
    std::size_t k = 0;
    for (const auto& layer : layers) {
        // k never passes pieces.size(), so the subtraction cannot wrap, and this check keeps
        // pieces[k++] in range.
        if (layer->size() > pieces.size() - k) return false;
        for (const auto& v : *layer)
            if (pieces[k++].key != v.get()) return false;
    }
    // Catches removed views: with 5 pieces and 3 views left, k stops at 3.
    if (k != pieces.size()) return false;
    k = 0;
    for (const auto& layer : layers) {
        for (const auto& v : *layer) {
            const SpritesheetView& view = *v;
            // With seen_ at 7, a view stamped 7 is skipped and one stamped 8 gets a new look.
            if (view.lookChanged() > seen_) {
                drawn_.restyle(
                    k, lookOf(view), [&] { return boxOf(view, world, width, height); }, changed);
            }
            ++k;
        }
    }
    return true;
}

platform::GLViewChanges::Answer Renderer::changes(const platform::Matrix& world,
                                                  const platform::ColorTransform& color, int width,
                                                  int height, std::uint64_t frame) {
    // Lets render check that the list describes the frame it is asked to draw.
    told_ = frame;
    // What places and colours every view at once; and the pictures of the atlases.
    platform::Fingerprint setting;
    setting.add(world);
    setting.add(color);
    setting.add(width);
    setting.add(height);
    setting.add(Atlases::generation);
    const bool sameSetting = setting.value == setting_ && drawn_.known();
    // The old boxes were worked out under another setting, so they cannot be compared with new
    // ones.
    if (setting.value != setting_) drawn_.forget();
    setting_ = setting.value;
    // Views keep their stamps while the layers list the same views: only those stamped since the
    // last answer can look different.
    std::vector<platform::PixelBox> restyled;
    // The short circuit matters: restyleChanged writes into the list and must not run once the
    // setting has changed.
    const bool restyledOnly = sameSetting && restyleChanged(world, width, height, restyled);
    // Must follow restyleChanged, which compares stamps with the old value; read earlier, the
    // clock would hide the views changed since the last answer.
    seen_ = SpritesheetView::lookClock();
    if (restyledOnly) return {drawn_.covers(), std::move(restyled)};

    // The full pass adds views in the layer order that restyleChanged relies on, as it matches
    // pieces by position.
    drawn_.begin();
    for (const auto& layer : layers) {
        for (const auto& v : *layer) {
            const SpritesheetView& view = *v;
            drawn_.add(&view, lookOf(view), [&] { return boxOf(view, world, width, height); });
        }
    }
    std::optional<std::vector<platform::PixelBox>> changed = drawn_.finish();
    return {drawn_.covers(), std::move(changed)};
}

platform::PixelBox Renderer::boxOf(const SpritesheetView& view, const platform::Matrix& world, int width,
                                   int height) {
    // The same test as in lookOf and renderView; keep the three alike, or a view could be drawn
    // without its box being reported.
    if (!view.render || !view.frame || view.alpha == 0) return {};
    return platform::PixelBox::around(pictureOf(view), world, width, height);
}

void Renderer::beginDrawing(const RenderTarget& view, const platform::Rectangle& rect) {
    const gl::Functions& f = gl::current();
    f.viewport(static_cast<gl::GLint>(rect.x), static_cast<gl::GLint>(rect.y),
               static_cast<gl::GLsizei>(rect.width), static_cast<gl::GLsizei>(rect.height));
    f.enable(gl::BLEND);
    // Premultiplied blending adds the source colour as it is, which is why red, green and blue are
    // scaled by alpha beforehand, here and in renderView.
    f.blendFunc(gl::ONE, gl::ONE_MINUS_SRC_ALPHA);
    f.useProgram(shaderProgram);
    f.enableVertexAttribArray(static_cast<gl::GLuint>(xyAttribute));
    f.enableVertexAttribArray(static_cast<gl::GLuint>(uvAttribute));
    f.enableVertexAttribArray(static_cast<gl::GLuint>(rgbaAttribute));
    buffer->bind();
    f.enable(gl::TEXTURE_2D);
    f.uniform1i(textureUniform, 0);
    f.activeTexture(gl::TEXTURE0);
    setTransform(view.concatenatedMatrix, rect.width, rect.height);
    const platform::ColorTransform& c = view.concatenatedColorTransform;
    // A red multiplier of 0.5 with an alpha multiplier of 0.5 goes in as 0.25.
    f.uniform4f(rgbaUniform, static_cast<float>(c.redMultiplier * c.alphaMultiplier),
                static_cast<float>(c.greenMultiplier * c.alphaMultiplier),
                static_cast<float>(c.blueMultiplier * c.alphaMultiplier),
                static_cast<float>(c.alphaMultiplier));
}

// With an identity matrix and w = 800, x = 0 maps to -1 and x = 400 to 0; y = 0 maps to 1, the
// top. Neither w nor h may be 0.
void Renderer::setTransform(const platform::Matrix& m, double w, double h) {
    // The view's 2D transform to window pixels, then window pixels to clip space (y flipped), as
    // one column-major 4x4 matrix.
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
    gl::current().uniformMatrix4fv(projectionModelViewUniform, 1, gl::FALSE, matrix);
}

// Unbinds what beginDrawing bound; the viewport and the blend state stay as set.
void Renderer::endDrawing() {
    const gl::Functions& f = gl::current();
    buffer->unbind();
    f.bindTexture(gl::TEXTURE_2D, 0);
    f.disable(gl::TEXTURE_2D);
    f.disableVertexAttribArray(static_cast<gl::GLuint>(xyAttribute));
    f.disableVertexAttribArray(static_cast<gl::GLuint>(uvAttribute));
    f.disableVertexAttribArray(static_cast<gl::GLuint>(rgbaAttribute));
    f.useProgram(0);
}

void Renderer::render(platform::OpenGLView& view, const platform::Rectangle& rect) {
    // A view held by a shared pointer can be told this renderer is gone.
    if (view.changes() != this) {
        if (auto shared = std::dynamic_pointer_cast<platform::OpenGLView>(view.self())) {
            view.setChanges(this);
            telling_ = shared;
        }
    }
    // Only the GL view's own flag and alpha decide; its combined transform and colour apply.
    RenderTarget target;
    target.visible = view.visible();
    target.alpha = view.alpha();
    target.concatenatedMatrix = view.renderMatrix();
    target.concatenatedColorTransform = view.renderColorTransform();
    target.clip = view.renderClip();
    target.frame = view.renderFrame();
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
        // Element and view opacity multiply: 0.5 and 0.5 give 0.25, and a red of 1 is then stored
        // as 0.25.
        const double alpha = element->alpha * view.alpha;
        const auto a = static_cast<float>(alpha);
        const auto r = static_cast<float>(view.red * alpha);
        const auto g = static_cast<float>(view.green * alpha);
        const auto bl = static_cast<float>(view.blue * alpha);
        const AtlasTexture& texture = *element->texture;
        // Comes before the corners and mark(), because a change of atlas closes the run of the
        // quads marked so far.
        b.atlas(texture.atlas.get());
        const auto uLeft = static_cast<float>(texture.uv.x);
        const auto uRight = static_cast<float>(texture.uv.x + texture.uv.width);
        const auto vTop = static_cast<float>(texture.uv.y);
        const auto vBottom = static_cast<float>(texture.uv.y + texture.uv.height);
        const auto& v = element->vertices;
        // Right-bottom, left-bottom, right-top, left-top is the order the fixed index buffer
        // expects; another order would tear the quad's two triangles apart.
        b.add(static_cast<float>(v[0] + X), static_cast<float>(v[1] + Y), uRight, vBottom, r, g, bl, a);
        b.add(static_cast<float>(v[2] + X), static_cast<float>(v[3] + Y), uLeft, vBottom, r, g, bl, a);
        b.add(static_cast<float>(v[4] + X), static_cast<float>(v[5] + Y), uRight, vTop, r, g, bl, a);
        b.add(static_cast<float>(v[6] + X), static_cast<float>(v[7] + Y), uLeft, vTop, r, g, bl, a);
        b.mark();
        // Checked after each quad, so the next one always has room, even in the middle of a view.
        // The flush keeps the current atlas, so the following elements carry on in a new run.
        if (b.full()) b.flush();
    }
}
