// The painter against the GL recorder: what a frame sets up, uploads and draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/gl/GLPainter.h"
#include "platform/gl/GLRecorder.h"

namespace gl = platform::gl;
using platform::BitmapData;
using platform::ColorTransform;
using platform::Matrix;

namespace {
// Where the painter's matrix uniform sends a local point, in clip space.
std::pair<double, double> clip(const gl::GLCall& uniform, double x, double y) {
    // The matrix is stored column by column: entries 0 and 1 multiply x, 4 and 5 multiply y, and
    // 12 and 13 hold the translation.
    const auto& m = uniform.floats;
    return {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
}
} // namespace

TEST(GLPainter, FrameSetsUpBlendingViewportAndClear) {
    // The recorder has to exist before the painter makes any GL calls, and being declared first it
    // is also destroyed last.
    gl::GLRecorder rec;
    gl::GLPainter painter;
    painter.beginFrame(200, 100, 0xF0F0E7);

    auto shaders = rec.callsNamed("glShaderSource");
    ASSERT_EQ(shaders.size(), 2u);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test on
    // both shader sources.
    for (const auto& s : shaders)
        EXPECT_EQ(s.text.rfind("#version 120", 0), 0u);
    EXPECT_EQ(rec.callsNamed("glViewport").back().ints, (std::vector<std::int64_t>{0, 0, 200, 100}));
    // 0xF0F0E7 splits into 240, 240 and 231, which reach GL as fractions of 255.
    auto clear = rec.callsNamed("glClearColor").back().floats;
    EXPECT_NEAR(clear[0] * 255, 240, 1e-3);
    EXPECT_NEAR(clear[2] * 255, 231, 1e-3);
    EXPECT_EQ(clear[3], 1.0);
    EXPECT_EQ(rec.count("glClear"), 1u);

    platform::Graphics g;
    g.beginFill(0xFF0000);
    g.drawRect(0, 0, 10, 10);
    // Drops the calls logged by beginFrame, so the counts below belong to fillTriangles alone.
    rec.clear();
    painter.fillTriangles(g.triangles(), Matrix(1, 0, 0, 1, 50, 25),
                          ColorTransform(1, 1, 1, 0.5, 0, 0, 0, 0));

    auto draws = rec.callsNamed("glDrawArrays");
    ASSERT_EQ(draws.size(), 1u);
    // The rectangle becomes two triangles, hence six vertices starting at 0.
    EXPECT_EQ(draws[0].ints, (std::vector<std::int64_t>{gl::TRIANGLES, 0, 6}));
    EXPECT_TRUE(draws[0].state.blend);
    // ONE with ONE_MINUS_SRC_ALPHA is the blending for premultiplied colours; straight colours
    // would need SRC_ALPHA as the source factor.
    EXPECT_EQ(draws[0].state.blendSrcRGB, gl::ONE);
    EXPECT_EQ(draws[0].state.blendDstRGB, gl::ONE_MINUS_SRC_ALPHA);
    EXPECT_NE(draws[0].state.program, 0u);
    // Each vertex takes eight floats, so with four-byte floats the upload is 6 * 8 * 4 = 192
    // bytes.
    EXPECT_EQ(rec.callsNamed("glBufferData")[0].ints[1], static_cast<std::int64_t>(6 * 8 * sizeof(float)));

    // The matrix uniform: local (0,0) moved to (50,25) of a 200x100 frame, y pointing down.
    auto m = rec.callsNamed("glUniformMatrix4fv").back();
    // x is 50 / 200 * 2 - 1 = -0.5, and y is 1 - 25 / 100 * 2 = 0.5 because clip space points up.
    auto [x0, y0] = clip(m, 0, 0);
    EXPECT_NEAR(x0, -0.5, 1e-6);
    EXPECT_NEAR(y0, 0.5, 1e-6);
    // Shifted by (50,25), this point becomes (200,100), the bottom right corner of the frame,
    // which is (1,-1) in clip space.
    auto [x1, y1] = clip(m, 150, 75);
    EXPECT_NEAR(x1, 1, 1e-6);
    EXPECT_NEAR(y1, -1, 1e-6);
    auto multipliers = rec.callsNamed("glUniform4f");
    ASSERT_EQ(multipliers.size(), 2u);
    // The multipliers are the first of the two vectors sent, so the order of these uniform calls
    // matters to the test.
    EXPECT_EQ(multipliers[0].floats, (std::vector<double>{1, 1, 1, 0.5}));
}

TEST(GLPainter, TexturesAreClampedLinearAndBoundWhenDrawn) {
    gl::GLRecorder rec;
    gl::GLPainter painter;
    painter.beginFrame(64, 64, 0);
    BitmapData bmp(8, 4, true, 0x80FFFFFF);
    gl::Texture t = painter.createTexture(bmp);
    ASSERT_TRUE(t.valid());
    const auto& info = rec.textures().at(t.id);
    EXPECT_EQ(info.width, 8);
    EXPECT_EQ(info.height, 4);
    EXPECT_EQ(info.minFilter, static_cast<gl::GLint>(gl::LINEAR));
    EXPECT_EQ(info.magFilter, static_cast<gl::GLint>(gl::LINEAR));
    EXPECT_EQ(info.wrapS, static_cast<gl::GLint>(gl::CLAMP_TO_EDGE));
    EXPECT_FALSE(info.mipmapped);

    // An 8x4 texture drawn at 16x8: the positions must follow the requested size while the texture
    // coordinates still end at 1.
    painter.drawTexture(t, 16, 8, Matrix(), ColorTransform());
    auto draw = rec.callsNamed("glDrawArrays").back();
    EXPECT_EQ(draw.state.texture, t.id);
    std::vector<float> v = rec.callsNamed("glBufferData").back().dataAsFloats();
    ASSERT_EQ(v.size(), 6u * 8);
    float maxX = 0, maxU = 0;
    // Steps one vertex at a time; x is at offset 0 and the horizontal texture coordinate at offset
    // 2.
    for (std::size_t i = 0; i < v.size(); i += 8)
        maxX = std::max(maxX, v[i]), maxU = std::max(maxU, v[i + 2]);
    EXPECT_EQ(maxX, 16.f);
    EXPECT_EQ(maxU, 1.f);

    // A same-sized update reuses the storage; a new size re-specifies it.
    rec.clear();
    painter.updateTexture(t, BitmapData(8, 4));
    painter.updateTexture(t, BitmapData(2, 2));
    // The whole call list is compared, so setting the filters or wrap modes again on an update
    // would fail here.
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"glBindTexture", "glPixelStorei", "glTexSubImage2D",
                                                     "glBindTexture", "glPixelStorei", "glTexImage2D"}));
    // The handle is updated in place and carries the size of the last upload.
    EXPECT_EQ(t.width, 2);
    // Counted just before the deletion, so textures the painter may hold for itself do not disturb
    // the check.
    std::size_t before = rec.textures().size();
    painter.deleteTexture(t);
    EXPECT_FALSE(t.valid());
    EXPECT_EQ(rec.textures().size(), before - 1);
    // An empty bitmap gives an invalid handle instead of an exception.
    EXPECT_FALSE(painter.createTexture(BitmapData(0, 0)).valid());
}

TEST(GLPainter, StateIsRestoredAfterOthersUseGL) {
    gl::GLRecorder rec;
    gl::GLPainter painter;
    painter.beginFrame(100, 100, 0);
    std::vector<platform::ColorVertex> tri(3);
    // This first draw selects the program, so the identical draw after the clear has nothing left
    // to switch.
    painter.fillTriangles(tri, Matrix(), ColorTransform());
    rec.clear();
    painter.fillTriangles(tri, Matrix(), ColorTransform());
    EXPECT_EQ(rec.count("glUseProgram"), 0u); // nothing changed in between

    const auto& f = gl::current();
    // These calls go straight to the table, behind the painter's back.
    f.viewport(10, 10, 20, 20);
    f.useProgram(0);
    f.blendFunc(gl::SRC_ALPHA, gl::ONE);
    // The painter skips state it believes is already set, as the zero glUseProgram count shows, so
    // it must be told when others have changed it.
    painter.invalidateState();
    painter.fillTriangles(tri, Matrix(), ColorTransform());
    auto draw = rec.callsNamed("glDrawArrays").back();
    EXPECT_NE(draw.state.program, 0u);
    EXPECT_EQ(draw.state.blendSrcRGB, gl::ONE);
    EXPECT_EQ(std::vector<int>(draw.state.viewport, draw.state.viewport + 4),
              (std::vector<int>{0, 0, 100, 100}));

    painter.setClip(platform::Rectangle(10, 20, 30, 40));
    painter.fillTriangles(tri, Matrix(), ColorTransform());
    draw = rec.callsNamed("glDrawArrays").back();
    EXPECT_TRUE(draw.state.scissorTest);
    // GL counts scissor rows from the bottom: 100 - 20 - 40 = 40 is the lower edge of the clip.
    EXPECT_EQ(std::vector<int>(draw.state.scissor, draw.state.scissor + 4),
              (std::vector<int>{10, 40, 30, 40}));
}

TEST(GLPainter, ShaderFailuresAreReported) {
    // One stage fails per round: 0 the vertex shader, 1 the fragment shader, 2 the link.
    for (int which = 0; which < 3; ++which) {
        gl::GLRecorder rec;
        rec.failVertexCompile = which == 0;
        rec.failFragmentCompile = which == 1;
        rec.failLink = which == 2;
        gl::GLPainter painter;
        // Constructing the painter outside the check shows that the failure surfaces in
        // beginFrame, not in the constructor.
        EXPECT_THROW(painter.beginFrame(10, 10, 0), platform::Error);
        EXPECT_EQ(rec.count("glDrawArrays"), 0u);
    }
}

TEST(GLPainter, ReadPixelsAsksForTheRowsCountedFromTheBottom) {
    gl::GLRecorder rec;
    gl::GLPainter painter;
    painter.beginFrame(100, 50, 0);
    rec.readPixelsFill = 0xFF0000FF; // opaque red
    BitmapData px = painter.readPixels(5, 10, 20, 15);
    // The top row 10 becomes 50 - 10 - 15 = 25 when counted from the bottom.
    EXPECT_EQ(rec.callsNamed("glReadPixels")[0].ints,
              (std::vector<std::int64_t>{5, 25, 20, 15, gl::RGBA, gl::UNSIGNED_BYTE}));
    EXPECT_EQ(px.width(), 20);
    // The fill has red in its lowest byte, whereas getPixel32 has it in bits 16 to 23. Without the
    // reordering this would read 0xFF0000FF, opaque blue.
    EXPECT_EQ(px.getPixel32(3, 3), 0xFFFF0000u);
}
