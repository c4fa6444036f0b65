// Installs the GL function table: either one filled from libepoxy for the current context, or
// whatever a test hands in (the recorder).
#include "platform/gl/GL.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/Error.h"

namespace platform::gl {

namespace {

// Keeps one program-wide table of GL function pointers and hands it out by reference, so callers
// reach GL through its entries. A table arrives either ready-made or built here from forwarding
// lambdas once a context is current, and both routes end in the same copy into the shared
// variable. Something must be installed before the first fetch, which otherwise throws. The table
// and its flag are plain globals without a lock, so swapping tables must not overlap with GL work
// on another thread.
Functions installedTable;
// Kept apart from the table because a default table is made of null pointers; testing this flag
// turns a call through null into a catchable Error.
bool installedFlag = false;

// Each entry is a small forwarding function: epoxy's own pointers re-resolve on every call until
// their first use rewrites them, so calling through them by name is both correct and cheap.
Functions epoxyTable() {
    // The member initialisers start each entry as null, so a pointer added to Functions also needs
    // a line here, or calling it jumps to null. The lambdas must stay without captures, since only
    // those convert to plain function pointers.
    Functions f;
    f.createShader = [](GLenum t) -> GLuint { return glCreateShader(t); };
    f.shaderSource = [](GLuint s, GLsizei n, const GLchar* const* str, const GLint* len) {
        glShaderSource(s, n, str, len);
    };
    f.compileShader = [](GLuint s) { glCompileShader(s); };
    f.getShaderiv = [](GLuint s, GLenum p, GLint* v) { glGetShaderiv(s, p, v); };
    f.getShaderInfoLog = [](GLuint s, GLsizei n, GLsizei* len, GLchar* log) {
        glGetShaderInfoLog(s, n, len, log);
    };
    f.deleteShader = [](GLuint s) { glDeleteShader(s); };
    f.createProgram = []() -> GLuint { return glCreateProgram(); };
    f.attachShader = [](GLuint p, GLuint s) { glAttachShader(p, s); };
    f.detachShader = [](GLuint p, GLuint s) { glDetachShader(p, s); };
    f.linkProgram = [](GLuint p) { glLinkProgram(p); };
    f.getProgramiv = [](GLuint p, GLenum n, GLint* v) { glGetProgramiv(p, n, v); };
    f.getProgramInfoLog = [](GLuint p, GLsizei n, GLsizei* len, GLchar* log) {
        glGetProgramInfoLog(p, n, len, log);
    };
    f.deleteProgram = [](GLuint p) { glDeleteProgram(p); };
    f.useProgram = [](GLuint p) { glUseProgram(p); };
    f.getAttribLocation = [](GLuint p, const GLchar* n) -> GLint { return glGetAttribLocation(p, n); };
    f.bindAttribLocation = [](GLuint p, GLuint i, const GLchar* n) { glBindAttribLocation(p, i, n); };
    f.getUniformLocation = [](GLuint p, const GLchar* n) -> GLint { return glGetUniformLocation(p, n); };
    // The uniform setters act on the program in use, not on one passed in, so useProgram has to
    // come first.
    f.uniform1i = [](GLint l, GLint v) { glUniform1i(l, v); };
    f.uniform1f = [](GLint l, GLfloat v) { glUniform1f(l, v); };
    f.uniform2f = [](GLint l, GLfloat a, GLfloat b) { glUniform2f(l, a, b); };
    f.uniform4f = [](GLint l, GLfloat a, GLfloat b, GLfloat c, GLfloat d) { glUniform4f(l, a, b, c, d); };
    f.uniform4fv = [](GLint l, GLsizei n, const GLfloat* v) { glUniform4fv(l, n, v); };
    f.uniformMatrix4fv = [](GLint l, GLsizei n, GLboolean t, const GLfloat* v) {
        glUniformMatrix4fv(l, n, t, v);
    };

    // While a buffer is bound to ARRAY_BUFFER, p is a byte offset into that buffer rather than an
    // address.
    f.vertexAttribPointer = [](GLuint i, GLint size, GLenum type, GLboolean norm, GLsizei stride,
                               const void* p) { glVertexAttribPointer(i, size, type, norm, stride, p); };
    f.enableVertexAttribArray = [](GLuint i) { glEnableVertexAttribArray(i); };
    f.disableVertexAttribArray = [](GLuint i) { glDisableVertexAttribArray(i); };

    f.genBuffers = [](GLsizei n, GLuint* b) { glGenBuffers(n, b); };
    f.deleteBuffers = [](GLsizei n, const GLuint* b) { glDeleteBuffers(n, b); };
    f.bindBuffer = [](GLenum t, GLuint b) { glBindBuffer(t, b); };
    f.bufferData = [](GLenum t, GLsizeiptr size, const void* d, GLenum u) { glBufferData(t, size, d, u); };
    f.bufferSubData = [](GLenum t, GLintptr o, GLsizeiptr size, const void* d) {
        glBufferSubData(t, o, size, d);
    };

    f.genTextures = [](GLsizei n, GLuint* t) { glGenTextures(n, t); };
    f.deleteTextures = [](GLsizei n, const GLuint* t) { glDeleteTextures(n, t); };
    f.bindTexture = [](GLenum target, GLuint t) { glBindTexture(target, t); };
    f.activeTexture = [](GLenum t) { glActiveTexture(t); };
    f.texImage2D = [](GLenum t, GLint level, GLint ifmt, GLsizei w, GLsizei h, GLint border, GLenum fmt,
                      GLenum type,
                      const void* px) { glTexImage2D(t, level, ifmt, w, h, border, fmt, type, px); };
    f.texSubImage2D = [](GLenum t, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum fmt,
                         GLenum type,
                         const void* px) { glTexSubImage2D(t, level, x, y, w, h, fmt, type, px); };
    f.texParameteri = [](GLenum t, GLenum p, GLint v) { glTexParameteri(t, p, v); };
    f.generateMipmap = [](GLenum t) { glGenerateMipmap(t); };
    f.pixelStorei = [](GLenum p, GLint v) { glPixelStorei(p, v); };

    f.genFramebuffers = [](GLsizei n, GLuint* b) { glGenFramebuffers(n, b); };
    f.deleteFramebuffers = [](GLsizei n, const GLuint* b) { glDeleteFramebuffers(n, b); };
    f.bindFramebuffer = [](GLenum t, GLuint b) { glBindFramebuffer(t, b); };
    f.framebufferTexture2D = [](GLenum t, GLenum a, GLenum tt, GLuint tex, GLint level) {
        glFramebufferTexture2D(t, a, tt, tex, level);
    };
    f.checkFramebufferStatus = [](GLenum t) -> GLenum { return glCheckFramebufferStatus(t); };

    f.drawElements = [](GLenum m, GLsizei n, GLenum t, const void* i) { glDrawElements(m, n, t, i); };
    f.drawArrays = [](GLenum m, GLint first, GLsizei n) { glDrawArrays(m, first, n); };

    f.enable = [](GLenum c) { glEnable(c); };
    f.disable = [](GLenum c) { glDisable(c); };
    f.isEnabled = [](GLenum c) -> GLboolean { return glIsEnabled(c); };
    f.blendFunc = [](GLenum s, GLenum d) { glBlendFunc(s, d); };
    f.blendFuncSeparate = [](GLenum s, GLenum d, GLenum sa, GLenum da) { glBlendFuncSeparate(s, d, sa, da); };
    f.blendEquation = [](GLenum m) { glBlendEquation(m); };
    f.viewport = [](GLint x, GLint y, GLsizei w, GLsizei h) { glViewport(x, y, w, h); };
    f.scissor = [](GLint x, GLint y, GLsizei w, GLsizei h) { glScissor(x, y, w, h); };
    f.clearColor = [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) { glClearColor(r, g, b, a); };
    f.clear = [](GLbitfield m) { glClear(m); };
    f.colorMask = [](GLboolean r, GLboolean g, GLboolean b, GLboolean a) { glColorMask(r, g, b, a); };

    f.readPixels = [](GLint x, GLint y, GLsizei w, GLsizei h, GLenum fmt, GLenum type, void* px) {
        glReadPixels(x, y, w, h, fmt, type, px);
    };
    f.getIntegerv = [](GLenum p, GLint* v) { glGetIntegerv(p, v); };
    // Reading an error also clears it, so a check placed between a call and its handler takes the
    // error away from the handler.
    f.getError = []() -> GLenum { return glGetError(); };
    f.getString = [](GLenum n) -> const GLubyte* { return glGetString(n); };
    f.finish = []() { glFinish(); };
    f.flush = []() { glFlush(); };
    return f;
}

} // namespace

// The reference points at the shared table itself, not at a snapshot. Code that keeps it sees the
// entries change on a later install, and finds them null after uninstall.
const Functions& current() {
    if (!installedFlag) throw Error("No GL function table is installed");
    return installedTable;
}

// Lets teardown code ask first instead of catching the exception from current(); the painter's
// destructor depends on this.
bool isInstalled() {
    return installedFlag;
}

// Copies the table, so the caller's own may go out of scope or change afterwards without effect
// here. Installing over an earlier table simply replaces it, and entries are not checked for null.
void install(const Functions& table) {
    installedTable = table;
    installedFlag = true;
}

// Makes no GL calls, so objects created through the old table must be released before this runs.
void uninstall() {
    installedTable = Functions();
    installedFlag = false;
}

// The context check comes before install, so a failed call leaves any table installed earlier in
// place.
void loadFromCurrentContext() {
    if (SDL_GL_GetCurrentContext() == nullptr) throw Error("No GL context is current");
    install(epoxyTable());
}

// Use it only for queries with a single result: VIEWPORT, for instance, writes four integers and
// would run past value. Starting from 0 gives a defined result when GL rejects the name and writes
// nothing.
GLint getInteger(GLenum pname) {
    GLint value = 0;
    current().getIntegerv(pname, &value);
    return value;
}

} // namespace platform::gl
