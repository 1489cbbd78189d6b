/*
 * Creates GL objects, compiles shaders and uploads textures, and hands each result out in a handle
 * that deletes it. The Delete functions are what those handles call, and Generated wraps each
 * fresh name at once. BuildProgram sends both stages through Compile and links them; a failure is
 * logged and yields an empty handle.
 */
#include "platform/render/GlUtil.h"

#include <vector>

#include "platform/core/Log.h"

namespace hw::gl {

// Most GL delete calls take a count and an array, but Name wants a function of a single id, hence
// these adapters.
void DeleteBuffer(GLuint id) { glDeleteBuffers(1, &id); }
void DeleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
void DeleteTexture(GLuint id) { glDeleteTextures(1, &id); }
void DeleteFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
void DeleteProgram(GLuint id) { glDeleteProgram(id); }
void DeleteRenderbuffer(GLuint id) { glDeleteRenderbuffers(1, &id); }

namespace {

// One new name from a glGen* call, owned by its handle.
template <class Handle, class Gen>
Handle Generated(Gen gen) {
    GLuint id = 0;
    gen(1, &id);
    return Handle(id);
}

}  // namespace

Buffer MakeBuffer() { return Generated<Buffer>(glGenBuffers); }
VertexArray MakeVertexArray() { return Generated<VertexArray>(glGenVertexArrays); }
Texture MakeTexture() { return Generated<Texture>(glGenTextures); }
Framebuffer MakeFramebuffer() { return Generated<Framebuffer>(glGenFramebuffers); }
Renderbuffer MakeRenderbuffer() { return Generated<Renderbuffer>(glGenRenderbuffers); }

namespace {

// Returns 0 on failure, which GL never uses for a real shader. On success the caller has to delete
// the shader.
GLuint Compile(const char* label, GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_FALSE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // GL's length includes the closing null and may be 0; one character at the least keeps the
        // buffer valid. Logging through c_str() drops the null again.
        std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        Log::Error(std::string("render: shader ") + label +
                   (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + " does not compile: " +
                   text.c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Program BuildProgram(const char* label, const char* vertexSource, const char* fragmentSource) {
    // Both stages are compiled before either is tested, so errors in both show up in one run.
    GLuint vs = Compile(label, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(label, GL_FRAGMENT_SHADER, fragmentSource);
    if (vs == 0 || fs == 0) {
        if (vs != 0) glDeleteShader(vs);
        if (fs != 0) glDeleteShader(fs);
        return {};
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion and goes away with the program, so the
    // program's handle is all that needs owning.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_FALSE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, length, nullptr, text.data());
        Log::Error(std::string("render: shader ") + label + " does not link: " + text.c_str());
        glDeleteProgram(program);
        return {};
    }
    return Program(program);
}

Texture UploadTexture(const PixelImage& image, bool repeat, bool mipmaps) {
    Texture tex = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, tex.Get());
    // Unpack alignment is context-wide state, so it is set here rather than assumed. RGBA8 rows
    // are multiples of 4 bytes (3 pixels take 12), so 4 means no padding between rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        // Has to follow the upload, as the smaller levels are computed from level 0.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter expects mipmaps; without this line a texture with only
        // level 0 would be incomplete and not sample properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return tex;
}

}  // namespace hw::gl
