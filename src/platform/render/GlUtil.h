#pragma once
// Internal to the renderer: thin RAII owners of GL names and shader compilation.
// Every call here needs the window's GL context current on this thread.
#include <epoxy/gl.h>

#include <string>
#include <utility>

#include "platform/render/PixelImage.h"

namespace hw::gl {

// One GL name with its delete function; moves, never copies.
template <void (*Delete)(GLuint)>
class Name {
public:
    Name() = default;
    explicit Name(GLuint id) : id_(id) {}
    ~Name() { Reset(); }
    Name(Name&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    Name& operator=(Name&& o) noexcept {
        if (this != &o) {
            Reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;

    GLuint Get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    // Hands the name over to the caller, who deletes it.
    GLuint Release() { return std::exchange(id_, 0); }
    void Reset() {
        if (id_ != 0) Delete(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

void DeleteBuffer(GLuint id);
void DeleteVertexArray(GLuint id);
void DeleteTexture(GLuint id);
void DeleteFramebuffer(GLuint id);
void DeleteProgram(GLuint id);
void DeleteRenderbuffer(GLuint id);

using Buffer = Name<DeleteBuffer>;
using VertexArray = Name<DeleteVertexArray>;
using Texture = Name<DeleteTexture>;
using Framebuffer = Name<DeleteFramebuffer>;
using Program = Name<DeleteProgram>;
using Renderbuffer = Name<DeleteRenderbuffer>;

Buffer MakeBuffer();
VertexArray MakeVertexArray();
Texture MakeTexture();
Framebuffer MakeFramebuffer();
Renderbuffer MakeRenderbuffer();

// Compiles and links; on failure logs the compiler's message with `label` and returns an empty
// program (drawing with it then does nothing, so the game keeps running).
Program BuildProgram(const char* label, const char* vertexSource, const char* fragmentSource);

// An RGBA8 texture with mipmaps, repeat wrap (the 3D textures tile) or clamp (UI sprites).
Texture UploadTexture(const PixelImage& image, bool repeat, bool mipmaps);

}  // namespace hw::gl
