// The recording GL table: each entry appends a GLCall to the active recorder and keeps just enough
// state (bindings, blend mode, textures) to make later calls and queries answer sensibly.
#include "platform/gl/GLRecorder.h"

#include <algorithm>
#include <cstring>

#include "platform/Error.h"

namespace platform::gl {

namespace {

// The info log a recorded shader or program answers: "recorded error", cut to the caller's buffer.
void writeRecordedError(GLsizei n, GLsizei* len, GLchar* log) {
    // The text is 14 characters, so with its terminator it fits the length of 16 that the status
    // queries report after a failure.
    const char msg[] = "recorded error";
    // The count leaves out the terminator: a buffer of 16 takes the whole message (k = 14), one of
    // 5 takes "reco" (k = 4), and a size of zero or less gives 0.
    GLsizei k = n > 0 ? std::min<GLsizei>(n - 1, sizeof msg - 1) : 0;
    // With no room at all the log pointer is not touched, so it need not point anywhere in that
    // case.
    if (n > 0) {
        std::memcpy(log, msg, static_cast<std::size_t>(k));
        log[k] = '\0';
    }
    if (len) *len = k;
}

// The newest living recorder, or null when there is none. The constructor and destructor of
// GLRecorder switch it together with the installed table; every table entry finds its recorder
// through it.
GLRecorder* active = nullptr;

} // namespace

// Copies the bytes instead of casting the pointer, since a byte vector may not be read through a
// float pointer. Bytes left over at the end are dropped: 10 bytes give 2 floats. An upload that
// was not captured gives an empty vector.
std::vector<float> GLCall::dataAsFloats() const {
    std::vector<float> out(data.size() / sizeof(float));
    if (!out.empty()) std::memcpy(out.data(), data.data(), out.size() * sizeof(float));
    return out;
}

// Stores a copy of the state as it stands now, so an entry must call this before it applies its
// own change; that is what makes GLCall::state the state before the call. The returned reference
// points into calls_ and lasts only until the next record() or clear(), because push_back may move
// the elements. Entries fill in the arguments through it at once.
GLCall& GLRecorder::record(const char* name) {
    GLCall call;
    call.name = name;
    call.state = state_;
    calls_.push_back(std::move(call));
    return calls_.back();
}

// Returns copies, which stay valid when more calls are recorded or the list is cleared. References
// taken from calls() do not.
std::vector<GLCall> GLRecorder::callsNamed(std::string_view name) const {
    std::vector<GLCall> out;
    for (const auto& c : calls_)
        if (c.name == name) out.push_back(c);
    return out;
}

std::size_t GLRecorder::count(std::string_view name) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const GLCall& c) { return c.name == name; }));
}

std::vector<std::string> GLRecorder::names() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const auto& c : calls_)
        out.push_back(c.name);
    return out;
}

// Builds the recording table. Entries reach the recorder through `active`, since the table holds
// plain function pointers.
struct RecorderCalls {
    // Throws instead of following a null pointer when someone kept a copy of the table and calls
    // it after the last recorder has gone.
    static GLRecorder& r() {
        if (active == nullptr) throw Error("GL recorder table used with no recorder alive");
        return *active;
    }
    // Gives nothing for a null pointer (storage reserved without contents), for a size of zero or
    // less, or with captureData off. The requested size is still in the call's ints. It records
    // nothing itself, so the caller's GLCall reference stays valid across it.
    static std::vector<std::uint8_t> bytes(const void* p, GLsizeiptr n) {
        if (p == nullptr || n <= 0 || !r().captureData) return {};
        auto b = static_cast<const std::uint8_t*>(p);
        return {b, b + n};
    }
    // Hands out locations per program in the order names are first asked for: the first new name
    // gets 0, the next 1, and asking for the first again gives 0. No shader source is consulted,
    // so a name that no shader declares also gets a location instead of -1.
    static GLint location(std::map<GLuint, std::map<std::string, GLint>>& table, GLuint program,
                          const char* name) {
        auto& names = table[program];
        auto it = names.find(name);
        if (it != names.end()) return it->second;
        GLint loc = static_cast<GLint>(names.size());
        names.emplace(name, loc);
        return loc;
    }
    // Ids come from the one counter that shaders and programs use too, so no two objects share an
    // id, whatever their kind, and 0 stays free to mean no object. With the counter at 5 and n =
    // 2, the caller gets 5 and 6 and the call's ints are 2, 5, 6. Pass live to add n to a count of
    // living objects, or null if the kind is not counted.
    static void genIds(const char* name, GLsizei n, GLuint* ids, std::size_t* live) {
        auto& c = r().record(name);
        c.ints.push_back(n);
        for (GLsizei i = 0; i < n; ++i) {
            ids[i] = r().nextId_++;
            c.ints.push_back(ids[i]);
        }
        if (live) *live += static_cast<std::size_t>(n);
    }

    // The lambdas capture nothing, which is what lets them convert to plain function pointers.
    // Each records its call first and only then updates the recorder, so a new entry that changes
    // state_ must keep that order or its GLCall would show the state after the call.
    static Functions table() {
        Functions f;
        f.createShader = [](GLenum type) -> GLuint {
            auto& c = r().record("glCreateShader");
            GLuint id = r().nextId_++;
            c.ints = {type, id};
            // Kept so that getShaderiv can tell which of the two compile failure switches applies
            // to this shader.
            r().shaderTypes_[id] = type;
            return id;
        };
        f.shaderSource = [](GLuint s, GLsizei n, const GLchar* const* str, const GLint* len) {
            auto& c = r().record("glShaderSource");
            c.ints = {s, n};
            // As in GL, a null length array or a negative length means that piece ends at its null
            // character. The pieces are joined in order into one text.
            for (GLsizei i = 0; i < n; ++i)
                c.text += (len && len[i] >= 0) ? std::string(str[i], static_cast<std::size_t>(len[i]))
                                               : std::string(str[i]);
        };
        f.compileShader = [](GLuint s) { r().record("glCompileShader").ints = {s}; };
        f.getShaderiv = [](GLuint s, GLenum p, GLint* v) {
            r().record("glGetShaderiv").ints = {s, p};
            // The outcome is worked out here, at the query, not at glCompileShader, so the
            // switches count as they stand when the status is read. An id without a known type
            // reads as type 0 and so as compiled.
            GLenum type = r().shaderTypes_[s];
            bool failed = (type == VERTEX_SHADER && r().failVertexCompile) ||
                          (type == FRAGMENT_SHADER && r().failFragmentCompile);
            if (p == COMPILE_STATUS)
                *v = failed ? 0 : 1;
            else if (p == INFO_LOG_LENGTH)
                *v = failed ? 16 : 0;
            else
                *v = 0;
        };
        f.getShaderInfoLog = [](GLuint s, GLsizei n, GLsizei* len, GLchar* log) {
            r().record("glGetShaderInfoLog").ints = {s, n};
            writeRecordedError(n, len, log);
        };
        f.deleteShader = [](GLuint s) {
            r().record("glDeleteShader").ints = {s};
            r().shaderTypes_.erase(s);
        };
        f.createProgram = []() -> GLuint {
            auto& c = r().record("glCreateProgram");
            GLuint id = r().nextId_++;
            c.ints = {id};
            r().programs_++;
            return id;
        };
        f.attachShader = [](GLuint p, GLuint s) { r().record("glAttachShader").ints = {p, s}; };
        f.detachShader = [](GLuint p, GLuint s) { r().record("glDetachShader").ints = {p, s}; };
        f.linkProgram = [](GLuint p) {
            r().record("glLinkProgram").ints = {p};
            // Unlike the compile result, the link result is fixed now: changing failLink
            // afterwards affects only later links. A program that was never linked reads as failed
            // in getProgramiv.
            r().linkedPrograms_[p] = !r().failLink;
        };
        f.getProgramiv = [](GLuint p, GLenum n, GLint* v) {
            r().record("glGetProgramiv").ints = {p, n};
            bool ok = r().linkedPrograms_[p];
            if (n == LINK_STATUS)
                *v = ok ? 1 : 0;
            else if (n == INFO_LOG_LENGTH)
                *v = ok ? 0 : 16;
            else
                *v = 0;
        };
        f.getProgramInfoLog = [](GLuint p, GLsizei n, GLsizei* len, GLchar* log) {
            r().record("glGetProgramInfoLog").ints = {p, n};
            writeRecordedError(n, len, log);
        };
        f.deleteProgram = [](GLuint p) {
            r().record("glDeleteProgram").ints = {p};
            // Deleting id 0 does nothing in GL, so it is not counted. The check against zero keeps
            // the unsigned count from wrapping round to a huge number.
            if (p != 0 && r().programs_ > 0) r().programs_--;
            if (r().state_.program == p) r().state_.program = 0;
        };
        f.useProgram = [](GLuint p) {
            r().record("glUseProgram").ints = {p};
            r().state_.program = p;
        };
        f.getAttribLocation = [](GLuint p, const GLchar* n) -> GLint {
            auto& c = r().record("glGetAttribLocation");
            GLint loc = location(r().attribs_, p, n);
            c.ints = {p, loc};
            c.text = n;
            return loc;
        };
        f.bindAttribLocation = [](GLuint p, GLuint i, const GLchar* n) {
            auto& c = r().record("glBindAttribLocation");
            c.ints = {p, i};
            c.text = n;
            // Writes to the same map that getAttribLocation reads, so a later query for this name
            // answers the index bound here. It takes effect at once, without waiting for a link.
            r().attribs_[p][n] = static_cast<GLint>(i);
        };
        f.getUniformLocation = [](GLuint p, const GLchar* n) -> GLint {
            auto& c = r().record("glGetUniformLocation");
            GLint loc = location(r().uniforms_, p, n);
            c.ints = {p, loc};
            c.text = n;
            return loc;
        };
        f.uniform1i = [](GLint l, GLint v) { r().record("glUniform1i").ints = {l, v}; };
        f.uniform1f = [](GLint l, GLfloat v) {
            auto& c = r().record("glUniform1f");
            c.ints = {l};
            c.floats = {v};
        };
        f.uniform2f = [](GLint l, GLfloat a, GLfloat b) {
            auto& c = r().record("glUniform2f");
            c.ints = {l};
            c.floats = {a, b};
        };
        f.uniform4f = [](GLint l, GLfloat a, GLfloat b, GLfloat cc, GLfloat d) {
            auto& c = r().record("glUniform4f");
            c.ints = {l};
            c.floats = {a, b, cc, d};
        };
        f.uniform4fv = [](GLint l, GLsizei n, const GLfloat* v) {
            auto& c = r().record("glUniform4fv");
            c.ints = {l, n};
            // Four floats for each vector, so n = 2 stores 8 values. The values are copied because
            // the caller's array may be gone by the time a test looks at them.
            c.floats.assign(v, v + 4 * n);
        };
        f.uniformMatrix4fv = [](GLint l, GLsizei n, GLboolean t, const GLfloat* v) {
            auto& c = r().record("glUniformMatrix4fv");
            c.ints = {l, n, t};
            // Sixteen floats for each matrix, in the order they were passed. The transpose flag is
            // only noted in ints; the values are not rearranged for it.
            c.floats.assign(v, v + 16 * n);
        };

        f.vertexAttribPointer = [](GLuint i, GLint size, GLenum type, GLboolean norm, GLsizei stride,
                                   const void* p) {
            // With a buffer bound, GL takes this pointer as a byte offset into it. It is stored as
            // an integer, so a test can compare it directly: an attribute starting 8 bytes in
            // shows 8 as its last value.
            r().record("glVertexAttribPointer").ints = {
                i, size, type, norm, stride, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(p))};
        };
        f.enableVertexAttribArray = [](GLuint i) { r().record("glEnableVertexAttribArray").ints = {i}; };
        f.disableVertexAttribArray = [](GLuint i) { r().record("glDisableVertexAttribArray").ints = {i}; };

        f.genBuffers = [](GLsizei n, GLuint* b) { genIds("glGenBuffers", n, b, &r().buffers_); };
        f.deleteBuffers = [](GLsizei n, const GLuint* b) {
            auto& c = r().record("glDeleteBuffers");
            c.ints.push_back(n);
            for (GLsizei i = 0; i < n; ++i) {
                c.ints.push_back(b[i]);
                if (b[i] != 0 && r().buffers_ > 0) r().buffers_--;
                // GL resets a binding to 0 when the bound buffer is deleted, and the state
                // follows. A buffer may be bound to both targets, so both are checked.
                if (r().state_.arrayBuffer == b[i]) r().state_.arrayBuffer = 0;
                if (r().state_.elementBuffer == b[i]) r().state_.elementBuffer = 0;
            }
        };
        f.bindBuffer = [](GLenum t, GLuint b) {
            r().record("glBindBuffer").ints = {t, b};
            // Other targets are recorded but leave the state as it is.
            if (t == ARRAY_BUFFER) r().state_.arrayBuffer = b;
            if (t == ELEMENT_ARRAY_BUFFER) r().state_.elementBuffer = b;
        };
        f.bufferData = [](GLenum t, GLsizeiptr size, const void* d, GLenum u) {
            auto& c = r().record("glBufferData");
            c.ints = {t, size, u};
            c.data = bytes(d, size);
        };
        f.bufferSubData = [](GLenum t, GLintptr o, GLsizeiptr size, const void* d) {
            auto& c = r().record("glBufferSubData");
            c.ints = {t, o, size};
            // Holds just the replaced piece, not the whole buffer; where it belongs is the offset,
            // the second value in ints.
            c.data = bytes(d, size);
        };

        f.genTextures = [](GLsizei n, GLuint* t) {
            genIds("glGenTextures", n, t, nullptr);
            // The entry exists from here on, before the first bind, because the upload and
            // parameter entries only look textures up and never add them.
            for (GLsizei i = 0; i < n; ++i)
                r().textures_[t[i]] = GLTextureInfo{};
        };
        f.deleteTextures = [](GLsizei n, const GLuint* t) {
            auto& c = r().record("glDeleteTextures");
            c.ints.push_back(n);
            for (GLsizei i = 0; i < n; ++i) {
                c.ints.push_back(t[i]);
                r().textures_.erase(t[i]);
                // A texture can be bound on several units at once. Clearing all of them keeps a
                // later glActiveTexture from bringing back the deleted id.
                for (auto& [unit, tex] : r().unitTextures_)
                    if (tex == t[i]) tex = 0;
                if (r().state_.texture == t[i]) r().state_.texture = 0;
            }
        };
        f.bindTexture = [](GLenum target, GLuint t) {
            r().record("glBindTexture").ints = {target, t};
            if (target == TEXTURE_2D) {
                // state_.texture mirrors the binding of the active unit, while unitTextures_
                // remembers one for each unit. Both must change together, or switching units would
                // restore an outdated id.
                r().state_.texture = t;
                r().unitTextures_[r().state_.activeTexture] = t;
            }
        };
        f.activeTexture = [](GLenum t) {
            r().record("glActiveTexture").ints = {t};
            r().state_.activeTexture = t;
            // Brings up what the new unit has bound. With texture 7 bound on the first unit,
            // switching to an unused one shows 0, and switching back shows 7 again.
            r().state_.texture = r().unitTextures_[t];
        };
        f.texImage2D = [](GLenum t, GLint level, GLint ifmt, GLsizei w, GLsizei h, GLint border, GLenum fmt,
                          GLenum type, const void* px) {
            // The pixels are not kept, only whether there were any: the last value is 0 when
            // storage is allocated without contents and 1 for an upload.
            r().record("glTexImage2D").ints = {t, level, ifmt, w, h, border, fmt, type, px != nullptr};
            // Acts on the texture bound on the active unit. With none bound, or one this recorder
            // did not create, find() fails and only the call is recorded; indexing the map would
            // instead make textures() list a texture that does not exist.
            auto it = r().textures_.find(r().state_.texture);
            // Level 0 alone sets the size, so uploading smaller levels afterwards does not shrink
            // the recorded texture.
            if (it != r().textures_.end() && level == 0) {
                it->second.width = w;
                it->second.height = h;
            }
            // Levels uploaded down to one pixel make the texture as whole as generating them would.
            if (it != r().textures_.end() && level > 0 && w == 1 && h == 1) it->second.mipmapped = true;
        };
        f.texSubImage2D = [](GLenum t, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum fmt,
                             GLenum type, const void* px) {
            r().record("glTexSubImage2D").ints = {t, level, x, y, w, h, fmt, type, px != nullptr};
        };
        f.texParameteri = [](GLenum t, GLenum p, GLint v) {
            r().record("glTexParameteri").ints = {t, p, v};
            auto it = r().textures_.find(r().state_.texture);
            if (it == r().textures_.end()) return;
            if (p == TEXTURE_MIN_FILTER) it->second.minFilter = v;
            if (p == TEXTURE_MAG_FILTER) it->second.magFilter = v;
            if (p == TEXTURE_WRAP_S) it->second.wrapS = v;
            if (p == TEXTURE_WRAP_T) it->second.wrapT = v;
        };
        f.generateMipmap = [](GLenum t) {
            r().record("glGenerateMipmap").ints = {t};
            auto it = r().textures_.find(r().state_.texture);
            if (it != r().textures_.end()) it->second.mipmapped = true;
        };
        f.pixelStorei = [](GLenum p, GLint v) { r().record("glPixelStorei").ints = {p, v}; };

        f.genFramebuffers = [](GLsizei n, GLuint* b) { genIds("glGenFramebuffers", n, b, nullptr); };
        f.deleteFramebuffers = [](GLsizei n, const GLuint* b) {
            auto& c = r().record("glDeleteFramebuffers");
            c.ints.push_back(n);
            for (GLsizei i = 0; i < n; ++i) {
                c.ints.push_back(b[i]);
                // Deleting the bound framebuffer returns drawing to the default one, as in GL.
                if (r().state_.framebuffer == b[i]) r().state_.framebuffer = 0;
            }
        };
        f.bindFramebuffer = [](GLenum t, GLuint b) {
            r().record("glBindFramebuffer").ints = {t, b};
            r().state_.framebuffer = b;
        };
        f.framebufferTexture2D = [](GLenum t, GLenum a, GLenum tt, GLuint tex, GLint level) {
            r().record("glFramebufferTexture2D").ints = {t, a, tt, tex, level};
        };
        // Attachments are recorded but not checked, so every framebuffer answers as complete.
        f.checkFramebufferStatus = [](GLenum t) -> GLenum {
            r().record("glCheckFramebufferStatus").ints = {t};
            return FRAMEBUFFER_COMPLETE;
        };

        f.drawElements = [](GLenum m, GLsizei n, GLenum t, const void* i) {
            r().record("glDrawElements").ints = {
                m, n, t, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(i))};
        };
        f.drawArrays = [](GLenum m, GLint first, GLsizei n) {
            r().record("glDrawArrays").ints = {m, first, n};
        };

        f.enable = [](GLenum cap) {
            r().record("glEnable").ints = {cap};
            setCap(cap, true);
        };
        f.disable = [](GLenum cap) {
            r().record("glDisable").ints = {cap};
            setCap(cap, false);
        };
        // Knows only the three capabilities that setCap tracks. Any other reads as disabled, even
        // just after glEnable was called for it.
        f.isEnabled = [](GLenum cap) -> GLboolean {
            r().record("glIsEnabled").ints = {cap};
            const GLState& s = r().state_;
            return (cap == BLEND && s.blend) || (cap == SCISSOR_TEST && s.scissorTest) ||
                   (cap == TEXTURE_2D && s.texture2D);
        };
        f.blendFunc = [](GLenum s, GLenum d) {
            r().record("glBlendFunc").ints = {s, d};
            GLState& st = r().state_;
            // Sets the colour and alpha factors alike, so a test can read the same four fields
            // whether the code used this call or glBlendFuncSeparate.
            st.blendSrcRGB = st.blendSrcAlpha = s;
            st.blendDstRGB = st.blendDstAlpha = d;
        };
        f.blendFuncSeparate = [](GLenum s, GLenum d, GLenum sa, GLenum da) {
            r().record("glBlendFuncSeparate").ints = {s, d, sa, da};
            GLState& st = r().state_;
            st.blendSrcRGB = s;
            st.blendDstRGB = d;
            st.blendSrcAlpha = sa;
            st.blendDstAlpha = da;
        };
        f.blendEquation = [](GLenum m) { r().record("glBlendEquation").ints = {m}; };
        f.viewport = [](GLint x, GLint y, GLsizei w, GLsizei h) {
            r().record("glViewport").ints = {x, y, w, h};
            GLint* v = r().state_.viewport;
            v[0] = x, v[1] = y, v[2] = w, v[3] = h;
        };
        f.scissor = [](GLint x, GLint y, GLsizei w, GLsizei h) {
            r().record("glScissor").ints = {x, y, w, h};
            GLint* v = r().state_.scissor;
            v[0] = x, v[1] = y, v[2] = w, v[3] = h;
        };
        f.clearColor = [](GLfloat rr, GLfloat g, GLfloat b, GLfloat a) {
            r().record("glClearColor").floats = {rr, g, b, a};
        };
        f.clear = [](GLbitfield m) { r().record("glClear").ints = {m}; };
        f.colorMask = [](GLboolean rr, GLboolean g, GLboolean b, GLboolean a) {
            r().record("glColorMask").ints = {rr, g, b, a};
        };

        // Writes four bytes for each pixel with no gaps between rows, whatever format and type
        // were asked for, so the caller's buffer must hold w * h * 4 bytes.
        f.readPixels = [](GLint x, GLint y, GLsizei w, GLsizei h, GLenum fmt, GLenum type, void* px) {
            r().record("glReadPixels").ints = {x, y, w, h, fmt, type};
            auto out = static_cast<std::uint8_t*>(px);
            std::uint32_t fill = r().readPixelsFill;
            // The sizes are widened before multiplying so that the product is not computed in int,
            // where a large area could overflow.
            for (std::size_t i = 0; i < static_cast<std::size_t>(w) * static_cast<std::size_t>(h); ++i)
                for (int k = 0; k < 4; ++k)
                    out[i * 4 + k] = static_cast<std::uint8_t>(fill >> (8 * k));
        };
        f.getIntegerv = [](GLenum p, GLint* v) {
            r().record("glGetIntegerv").ints = {p};
            const GLState& s = r().state_;
            if (p == MAX_TEXTURE_SIZE)
                *v = r().maxTextureSize;
            else if (p == VIEWPORT)
                std::copy(s.viewport, s.viewport + 4, v);
            else
                *v = 0;
        };
        f.getError = []() -> GLenum {
            // The query is recorded as well, so error checks in the code under test show up in
            // names() and must be allowed for when comparing call orders.
            r().record("glGetError");
            return NO_ERROR;
        };
        f.getString = [](GLenum n) -> const GLubyte* {
            r().record("glGetString").ints = {n};
            // Static, because the caller receives a bare pointer that must outlive this call. The
            // version string starts with its number, as GL requires, so code that parses it works.
            static const char recorder[] = "GL recorder";
            static const char version[] = "2.1 GL recorder";
            return reinterpret_cast<const GLubyte*>(n == VERSION ? version : recorder);
        };
        f.finish = []() { r().record("glFinish"); };
        f.flush = []() { r().record("glFlush"); };
        return f;
    }

    // Keeps the three switches that GLState has a field for and ignores the rest, which then
    // appear only as recorded calls.
    static void setCap(GLenum cap, bool on) {
        GLState& s = r().state_;
        if (cap == BLEND) s.blend = on;
        if (cap == SCISSOR_TEST) s.scissorTest = on;
        if (cap == TEXTURE_2D) s.texture2D = on;
    }
};

GLRecorder::GLRecorder() {
    // Everything needed to undo the installation is saved before active and the table are
    // replaced. The old table may belong to an older recorder or be a real one; it is read only if
    // one is installed.
    previous_ = active;
    previousInstalled_ = isInstalled();
    if (previousInstalled_) previousTable_ = current();
    active = this;
    install(RecorderCalls::table());
}

// Puts back the recorder and the table that were in place at construction. Recorders must
// therefore be destroyed in the reverse order of their creation: if B was made while A lived,
// ending B makes A active again with its recorded calls intact. The pointer and the table go back
// together, since an older recorder's table also reaches it through active.
GLRecorder::~GLRecorder() {
    active = previous_;
    if (previousInstalled_)
        install(previousTable_);
    else
        uninstall();
}

} // namespace platform::gl
