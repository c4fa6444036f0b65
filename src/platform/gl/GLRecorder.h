// A stand-in GL for tests: while a GLRecorder lives, the installed function table records every
// call (name, arguments, the bound state at the time) and answers with plausible ids, so the
// painter and the renderer can be checked without a display. Main thread only; one at a time
// (a newer recorder shadows an older one until it is destroyed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gl/GL.h"

namespace platform::gl {

// The GL state a call was made in, as far as drawing depends on it.
struct GLState {
    GLuint program = 0;
    GLenum activeTexture = TEXTURE0;
    GLuint texture = 0; // bound to TEXTURE_2D on the active unit
    GLuint arrayBuffer = 0;
    GLuint elementBuffer = 0;
    GLuint framebuffer = 0;
    bool blend = false;
    bool scissorTest = false;
    bool texture2D = false; // the fixed-function enable, which the game's renderer toggles
    GLenum blendSrcRGB = ONE, blendDstRGB = ZERO, blendSrcAlpha = ONE, blendDstAlpha = ZERO;
    GLint viewport[4] = {0, 0, 0, 0};
    GLint scissor[4] = {0, 0, 0, 0};
};

struct GLCall {
    std::string name;               // the GL name, e.g. "glDrawElements"
    std::vector<std::int64_t> ints; // integer arguments in order (enums, ids, counts, sizes, offsets);
                                    // id arrays (glGenBuffers ...) are expanded after the count
    std::vector<double> floats;     // float arguments in order; uniform arrays and matrices expanded
    std::string text;               // shader source or the attribute / uniform name asked for
    std::vector<std::uint8_t> data; // bytes uploaded by glBufferData / glBufferSubData (if captured)
    GLState state;                  // the state just before the call

    // Reads the captured upload as floats (vertex data).
    std::vector<float> dataAsFloats() const;
};

struct GLTextureInfo {
    GLsizei width = 0, height = 0;
    GLint minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
    bool mipmapped = false;
};

class GLRecorder {
  public:
    GLRecorder();
    ~GLRecorder();
    GLRecorder(const GLRecorder&) = delete;
    GLRecorder& operator=(const GLRecorder&) = delete;

    // Answers to queries. Change them before the code under test runs.
    GLint maxTextureSize = 8192;
    bool failVertexCompile = false;
    bool failFragmentCompile = false;
    bool failLink = false;
    bool captureData = true;          // keep copies of buffer uploads
    std::uint32_t readPixelsFill = 0; // RGBA bytes (r in the low byte) glReadPixels writes

    const std::vector<GLCall>& calls() const { return calls_; }
    std::vector<GLCall> callsNamed(std::string_view name) const;
    std::size_t count(std::string_view name) const;
    // The names of all calls in order (handy for order checks and failure messages).
    std::vector<std::string> names() const;
    void clear() { calls_.clear(); }

    const GLState& state() const { return state_; }
    // Textures that exist now (created and not deleted), with what was set on them.
    const std::map<GLuint, GLTextureInfo>& textures() const { return textures_; }
    std::size_t liveBuffers() const { return buffers_; }
    std::size_t livePrograms() const { return programs_; }

  private:
    friend struct RecorderCalls;
    GLCall& record(const char* name);

    std::vector<GLCall> calls_;
    GLState state_;
    GLuint nextId_ = 1;
    std::map<GLuint, GLenum> shaderTypes_;
    std::map<GLuint, bool> linkedPrograms_;
    std::map<GLuint, std::map<std::string, GLint>> attribs_, uniforms_;
    std::map<GLuint, GLTextureInfo> textures_;
    std::map<GLenum, GLuint> unitTextures_;
    std::size_t buffers_ = 0;
    std::size_t programs_ = 0;

    GLRecorder* previous_ = nullptr;
    Functions previousTable_;
    bool previousInstalled_ = false;
};

} // namespace platform::gl
