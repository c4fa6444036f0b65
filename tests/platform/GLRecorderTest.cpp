// The recording GL table: calls carry their arguments and the state they were made in, queries
// answer what the test configured, and the previous table comes back when the recorder goes.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/Error.h"
#include "platform/gl/GL.h"
#include "platform/gl/GLRecorder.h"

namespace gl = platform::gl;
using gl::GLint;
using gl::GLuint;

TEST(GLRecorder, InstallsAndRestoresTheTable) {
    // Removes any table left by earlier tests, so the check for a missing table starts from a
    // known state.
    gl::uninstall();
    EXPECT_THROW(gl::current(), platform::Error);
    {
        // A recorder installs itself when constructed and puts the previous table back when
        // destroyed, so the nested scopes act as a stack.
        gl::GLRecorder outer;
        outer.maxTextureSize = 4095;
        {
            gl::GLRecorder inner;
            inner.maxTextureSize = 2048;
            // The two limits differ, so the answer shows which recorder replied, and the outer one
            // must not have seen the query.
            EXPECT_EQ(gl::getInteger(gl::MAX_TEXTURE_SIZE), 2048);
            EXPECT_EQ(outer.count("glGetIntegerv"), 0u);
        }
        EXPECT_EQ(gl::getInteger(gl::MAX_TEXTURE_SIZE), 4095);
        EXPECT_EQ(outer.count("glGetIntegerv"), 1u);
    }
    // Nothing was installed before the outer recorder, so nothing is left after it.
    EXPECT_FALSE(gl::isInstalled());
}

TEST(GLRecorder, DrawCallsCarryTheBoundState) {
    gl::GLRecorder rec;
    const auto& f = gl::current();
    // The first two ids are textures and the third is a buffer.
    GLuint ids[3];
    f.genTextures(2, ids);
    f.genBuffers(1, ids + 2);
    // The recorder gives out ids that differ even between textures and buffers, which GL itself
    // does not promise; a mixed-up id therefore shows in the checks.
    EXPECT_EQ(std::set<GLuint>(ids, ids + 3).size(), 3u);

    f.bindTexture(gl::TEXTURE_2D, ids[1]);
    // A null pointer reserves storage without contents; the recorder still notes the size.
    f.texImage2D(gl::TEXTURE_2D, 0, gl::RGBA, 64, 32, 0, gl::RGBA, gl::UNSIGNED_BYTE, nullptr);
    f.texParameteri(gl::TEXTURE_2D, gl::TEXTURE_MIN_FILTER, gl::LINEAR);
    f.enable(gl::BLEND);
    f.blendFunc(gl::ONE, gl::ONE_MINUS_SRC_ALPHA);
    f.bindBuffer(gl::ARRAY_BUFFER, ids[2]);
    const float verts[] = {1.5f, 2.5f, 3.5f};
    f.bufferData(gl::ARRAY_BUFFER, sizeof verts, verts, gl::STREAM_DRAW);
    // GL takes the last argument as a byte offset into the index buffer, passed as a pointer. The
    // recorder logs it as the plain number 24.
    f.drawElements(gl::TRIANGLES, 12, gl::UNSIGNED_SHORT, reinterpret_cast<const void*>(24));

    auto draws = rec.callsNamed("glDrawElements");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].ints, (std::vector<std::int64_t>{gl::TRIANGLES, 12, gl::UNSIGNED_SHORT, 24}));
    EXPECT_EQ(draws[0].state.texture, ids[1]);
    EXPECT_EQ(draws[0].state.arrayBuffer, ids[2]);
    EXPECT_TRUE(draws[0].state.blend);
    EXPECT_EQ(draws[0].state.blendSrcRGB, gl::ONE);
    EXPECT_EQ(draws[0].state.blendDstRGB, gl::ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(rec.callsNamed("glBufferData")[0].dataAsFloats(), (std::vector<float>{1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(rec.textures().at(ids[1]).width, 64);
    EXPECT_EQ(rec.textures().at(ids[1]).minFilter, static_cast<GLint>(gl::LINEAR));

    // Deleting the bound texture unbinds it, as GL does.
    f.deleteTextures(1, ids + 1);
    EXPECT_EQ(rec.state().texture, 0u);
    // Two textures were created and one deleted, so the entry for ids[0] remains.
    EXPECT_EQ(rec.textures().size(), 1u);
}

TEST(GLRecorder, CompileAndLinkResultsFollowTheSwitches) {
    struct Case {
        bool failVertex, failFragment, failLink;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    // A new recorder per case keeps the switches of one case from reaching the next.
    for (const auto& c : cases) {
        gl::GLRecorder rec;
        rec.failVertexCompile = c.failVertex;
        rec.failFragmentCompile = c.failFragment;
        rec.failLink = c.failLink;
        const auto& f = gl::current();
        auto status = [&](GLuint shader) {
            // Starts at -1, which is neither success nor failure, so a query that writes nothing
            // is noticed.
            GLint ok = -1;
            f.getShaderiv(shader, gl::COMPILE_STATUS, &ok);
            return ok;
        };
        // No source is given and nothing is compiled: the recorder's status answers depend on the
        // switches alone.
        GLuint vs = f.createShader(gl::VERTEX_SHADER), fs = f.createShader(gl::FRAGMENT_SHADER);
        EXPECT_EQ(status(vs), c.failVertex ? 0 : 1);
        EXPECT_EQ(status(fs), c.failFragment ? 0 : 1);
        GLuint prog = f.createProgram();
        f.linkProgram(prog);
        GLint linked = -1;
        f.getProgramiv(prog, gl::LINK_STATUS, &linked);
        EXPECT_EQ(linked, c.failLink ? 0 : 1);
        // Locations are stable per name and distinct between names.
        GLint a = f.getAttribLocation(prog, "a_xy"), b = f.getAttribLocation(prog, "a_uv");
        EXPECT_NE(a, b);
        EXPECT_EQ(f.getAttribLocation(prog, "a_xy"), a);
    }
}
