/*
 * Draws a RenderFrame with OpenGL in a fixed order: static merge, shadow map, opaque pieces, sky,
 * blended pieces, then a copy into the window's buffer if the scene was drawn offscreen.
 * UpdateStatic joins static items into cells of the map and redoes that only when their hash
 * changes or a merged material was edited; moving items are drawn one by one from meshes uploaded
 * on first use. The passes share the settings, statistics and cell list held in Impl. The public
 * methods forward to Impl, which needs a current GL context from its constructor on.
 */
#include "platform/render/Renderer.h"

// Index
// [SECTION] Shaders
// [SECTION] GPU meshes
// [SECTION] Static batches
// [SECTION] Passes

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/AssetDir.h"
#include "platform/core/Log.h"
#include "platform/render/GlUtil.h"
#include "platform/render/TextureLibrary.h"

namespace hw {

namespace {

// [SECTION] Shaders

constexpr const char* kSceneVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uTiling;
uniform vec2 uOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLight;
out vec4 vColour;
#ifdef ARRAY_TEX
layout(location = 4) in float aLayer;
flat out float vLayer;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vColour = aColour;
#ifdef ARRAY_TEX
    vLayer = aLayer;
#endif
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv * uTiling + uOffset;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

// Built twice: with ARRAY_TEX it reads a texture array and leaves out the ground cover. In Cover,
// the weights for gravel and earth are steepened about 0.5: with neutral grain, a weight of 1/3
// gives none and 2/3 gives full cover. In Lit, points outside the shadow map count as lit. The
// depth bias falls from 0.0025 on faces edge-on to the light to 0.0006 on faces square to it, and
// grows with the texel: the factor is 1 for a 2048 map and 2 for a 1024 one.
constexpr const char* kSceneFs = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
in vec4 vColour;
uniform vec4 uColour;
#ifdef ARRAY_TEX
// The merged static pieces of many textures: each piece's texture is a layer of one array.
flat in float vLayer;
uniform sampler2DArray uTex;
#define BASE_TEXEL texture(uTex, vec3(vUv, vLayer))
#else
uniform sampler2D uTex;
#define BASE_TEXEL texture(uTex, vUv)
#endif
uniform sampler2DShadow uShadow;
uniform int uShadows;
uniform float uShadowTexel;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uGroundBounce;
uniform vec3 uCameraPos;
uniform int uFogOn;
uniform vec3 uFogColour;
uniform vec2 uFogRange;
uniform int uEmissive;
uniform int uSoftShadows;
uniform int uCover;
uniform sampler2D uCoverMap;
uniform sampler2D uCoverTex;
uniform vec4 uCoverRect;
uniform float uCoverTiling;
uniform int uCoverDetail;
uniform float uCoverFar;
out vec4 fragColour;

// Gravel, bare earth and rough verge grass laid over the grass by the ground's cover map. The
// earth's grain breaks each edge up, so a part weight shows as patches, not as a smooth fade.
vec3 Cover(vec3 grass, float fade) {
    vec3 w = texture(uCoverMap, (vWorld.xz - uCoverRect.xy) * uCoverRect.zw).rgb * fade;
    vec4 s;
    if (uCoverDetail != 0) {
        s = texture(uCoverTex, vUv * uCoverTiling);
    } else {
        // Stones and grain from the grass's own light and dark, for one texture fetch fewer.
        float t = clamp((grass.g - 0.34) * 5.5, 0.0, 1.0);
        s = vec4(vec3(0.55, 0.52, 0.47) * (0.72 + 0.5 * t), t);
    }
    float grain = s.a - 0.5;
    vec3 c = mix(grass, grass * vec3(1.16, 1.08, 0.7), clamp(w.b + grain * 0.5, 0.0, 1.0));
    vec3 earth = vec3(0.50, 0.39, 0.27) * (0.7 + 0.6 * s.a);
    c = mix(c, earth, clamp((w.g - 0.5) * 3.0 + 0.5 + grain * 0.9, 0.0, 1.0));
    return mix(c, s.rgb, clamp((w.r - 0.5) * 3.0 + 0.5 + grain * 1.4, 0.0, 1.0));
}

float Lit(float ndl) {
    if (uShadows == 0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = mix(0.0025, 0.0006, ndl) * uShadowTexel * 2048.0;
    if (uSoftShadows == 0) return texture(uShadow, vec3(p.xy, p.z - bias));
    float d = uShadowTexel * 0.75;
    // Four taps of the hardware 2x2 compare: a soft 4x4 footprint for the cost of four fetches.
    float s = texture(uShadow, vec3(p.xy + vec2(-d, -d), p.z - bias))
            + texture(uShadow, vec3(p.xy + vec2( d, -d), p.z - bias))
            + texture(uShadow, vec3(p.xy + vec2(-d,  d), p.z - bias))
            + texture(uShadow, vec3(p.xy + vec2( d,  d), p.z - bias));
    return s * 0.25;
}

void main() {
    vec4 base = uColour * vColour * BASE_TEXEL;
    float eyeDistance = distance(vWorld, uCameraPos);
#ifndef ARRAY_TEX
    if (uCover != 0 && eyeDistance < uCoverFar) base.rgb = Cover(base.rgb, 1.0 - smoothstep(uCoverFar * 0.65, uCoverFar, eyeDistance));
#endif
    vec3 colour;
    float haze = 1.0;
    if (uEmissive != 0) {
        // A light outshines the paint round it: brighter than any lit face, and brighter still
        // toward its outline (a glow without a blur pass). Lights carry through the haze.
        vec3 toEye = normalize(uCameraPos - vWorld);
        float rim = 1.0 - abs(dot(normalize(vNormal), toEye));
        colour = base.rgb * (1.3 + 0.6 * rim * rim) + vec3(0.06);
        haze = 0.45;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float ndl = max(dot(n, uToLight), 0.0);
        // Light from the sky above and the ground's bounce below (a hemisphere): faces that look
        // down are lit warm and dim, not grey.
        vec3 ambient = mix(uAmbient * uGroundBounce, uAmbient * 1.08, 0.5 + 0.5 * n.y);
        colour = base.rgb * (ambient + uLightColour * ndl * Lit(ndl));
    }
    if (uFogOn != 0) {
        float f = clamp((eyeDistance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        colour = mix(colour, uFogColour, f * haze);
    }
    fragColour = vec4(colour, base.a);
}
)";

// Reads only the position at location 0, where Upload puts it, so the vertex arrays made for the
// scene serve the shadow pass too.
constexpr const char* kShadowVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

// Empty, because the shadow framebuffer has no colour attachment; depth is written without the
// shader's help.
constexpr const char* kShadowFs = R"(#version 330 core
void main() {}
)";

// One triangle covering the screen; the direction of each pixel picks the gradient colour.
constexpr const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn last, only where nothing else is
}
)";

// The pixel's direction comes from unprojecting its points on the near and far planes and joining
// them. The power of 0.55 makes the sky deepen quickly above the horizon: at dir.y = 0.25 the mix
// toward uTop is already about 0.47. The hills are painted far range first, then middle, then
// near, so that the nearer ones cover the others.
constexpr const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColour;
uniform int uClouds;
out vec4 fragColour;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(dir.y, 0.0, 1.0), 0.55))
                          : mix(uHorizon, uGround, clamp(-dir.y * 6.0, 0.0, 1.0));
    float sun = max(dot(dir, uToSun), 0.0);
    c += uSunColour * (pow(sun, 10.0) * 0.18);  // the glow round the sun, under the clouds
    if (uClouds != 0 && dir.y > 0.0) {
        // Clouds on a flat layer overhead: two octaves of value noise, thinning to the horizon.
        vec2 uv = dir.xz / (dir.y + 0.12) * 1.7;
        float n = Noise(uv) * 0.62 + Noise(uv * 2.7 + 5.3) * 0.38;
        float cover = smoothstep(0.52, 0.78, n) * smoothstep(0.02, 0.22, dir.y);
        vec3 cloud = mix(vec3(0.97, 0.97, 0.99), uHorizon * 0.92, smoothstep(0.62, 0.95, n) * 0.45);
        c = mix(c, cloud, cover * 0.9);
    }
    // Three ranges of hills and mountains round the whole horizon, each hazed toward the
    // horizon's colour by its distance: a pale far range with snow on its peaks, a bluer middle
    // one and a dark green line of near hills. Their outline is a function of the heading
    // alone (whole waves round the circle, so it closes without a seam): they never come nearer.
    if (dir.y < 0.16 && dir.y > -0.05) {
        float az = atan(dir.z, dir.x);
        float peaks = 1.0 - abs(sin(az * 3.0 + 0.7) * 0.6 + sin(az * 8.0 + 2.1) * 0.4);
        float farTop = 0.03 + 0.06 * peaks * peaks + 0.008 * sin(az * 23.0 + 1.3);
        float midTop = 0.026 + 0.014 * sin(az * 5.0 + 4.0) + 0.01 * abs(sin(az * 13.0 + 0.5));
        float nearTop = 0.016 + 0.007 * sin(az * 9.0 + 1.9) + 0.004 * sin(az * 29.0 + 0.2);
        vec3 hill = uHorizon * vec3(0.78, 0.84, 0.92);
        if (dir.y < farTop) {
            c = mix(uHorizon, hill * vec3(0.92, 0.95, 1.0), 0.42 + 0.25 * clamp(dir.y / farTop, 0.0, 1.0));
            // Snow above a line the tallest peaks rise through.
            c = mix(c, vec3(0.95, 0.96, 0.99), 0.6 * smoothstep(0.066, 0.07, dir.y));
        }
        if (dir.y < midTop) c = mix(uHorizon, hill * vec3(0.8, 0.86, 0.92), 0.55 + 0.25 * clamp(dir.y / midTop, 0.0, 1.0));
        if (dir.y < nearTop) c = mix(uHorizon, vec3(0.30, 0.40, 0.34), 0.55 + 0.2 * clamp(dir.y / nearTop, 0.0, 1.0));
    }
    c += uSunColour * (pow(sun, 900.0) * 3.0);  // the sun's disc
    fragColour = vec4(c, 1.0);
}
)";

// `source` with `define` put in after its #version line.
std::string WithDefine(const char* source, const char* define) {
    // GLSL wants #version ahead of other code, so the define cannot simply go in front. "#version
    // 330 core" is followed by "#define ARRAY_TEX" on a line of its own, then the rest of the
    // shader.
    std::string s(source);
    const std::size_t eol = s.find('\n');
    return s.insert(eol == std::string::npos ? s.size() : eol + 1, std::string("#define ") + define + "\n");
}

// Locations of the scene shader's uniforms in one program. The Impl constructor fills this by
// position, and the members share one type, so a new member must be put at the same place in both
// lists; the compiler does not notice a swap.
struct SceneUniforms {
    GLint model, normalMat, viewProj, lightViewProj, tiling, offset, colour, tex, shadow, shadows,
        shadowTexel, toLight, lightColour, ambient, groundBounce, cameraPos, fogOn, fogColour, fogRange, emissive, softShadows,
        cover, coverMap, coverTex, coverRect, coverTiling, coverDetail, coverFar;
};

// [SECTION] GPU meshes

struct GpuMesh {
    // Stays empty for a mesh without indices. The passes test it before drawing.
    gl::VertexArray vao;
    gl::Buffer vbo;
    gl::Buffer ibo;
    gl::Buffer layers;  // the texture layer of each vertex, for the merged static pieces of many textures
    GLsizei indexCount = 0;
    // 0 means nothing was uploaded yet; Impl::Mesh compares it with the library's version to
    // decide on a new upload.
    std::uint32_t version = 0;  // of the library's mesh this was uploaded from
    glm::vec3 centre{0.0f};     // bounding sphere in mesh space, for culling
    float radius = 0.0f;
};

// Makes fresh buffers and a vertex array for one mesh. The attribute locations 0 to 3 must match
// the layout lines of kSceneVs. Assigning the new handles replaces the ones `g` held before.
void Upload(GpuMesh& g, const std::vector<MeshVertex>& vertices, const std::vector<std::uint32_t>& indices) {
    g.vao = gl::MakeVertexArray();
    g.vbo = gl::MakeBuffer();
    g.ibo = gl::MakeBuffer();
    glBindVertexArray(g.vao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    // Bound while the vertex array is bound, since that object remembers the index buffer.
    // DrawMesh then needs to bind only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    // Each of these calls also records the buffer now bound to GL_ARRAY_BUFFER, so the vertex
    // buffer has to be bound first. The offsets follow MeshVertex, and the counts (3, 3, 2, 4) are
    // the floats in each member.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, colour)));
    // Unbound before anything else binds an index buffer, which would otherwise be recorded in
    // this mesh.
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(indices.size());
}

// As Upload, with a texture layer per vertex at attribute 4.
void UploadLayered(GpuMesh& g, const std::vector<MeshVertex>& vertices, const std::vector<std::uint32_t>& indices,
                   const std::vector<float>& layers) {
    // Upload has made and released the vertex array, so it is bound again below to add the fifth
    // attribute. `layers` needs one entry per vertex, or the GPU reads past the buffer's end.
    Upload(g, vertices, indices);
    g.layers = gl::MakeBuffer();
    glBindVertexArray(g.vao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, g.layers.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(layers.size() * sizeof(float)), layers.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, sizeof(float), nullptr);
    glBindVertexArray(0);
}

// [SECTION] Static batches

// Merged geometry: every piece moved into world space, its tint multiplied into its vertices.
// Pieces of many textures merge with their material's tiling and offset laid into their texture
// coordinates and their texture's layer of the array beside each vertex.
struct Merge {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // Kept as long as `vertices` in a layered merge: Layer must follow each append before the next
    // piece comes in.
    std::vector<float> layers;  // only for the merges of many textures
    void Append(const MeshData& d, const glm::mat4& world, const glm::mat3& nm, const Color& tint) {
        // The piece's indices count from its own first vertex, so they move up by what is already
        // here. With 24 vertices present, index 3 becomes 27.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        const glm::vec4 t(tint.r, tint.g, tint.b, tint.a);
        for (const MeshVertex& v : d.vertices) {
            // `nm` is the inverse transpose of the world matrix, which keeps normals square to the
            // surface under uneven scale but changes their length. Below, a zero length, or a NaN,
            // fails the > 0 test and gives straight up instead of a bad normal.
            glm::vec3 n = nm * v.normal;
            const float len = glm::length(n);
            vertices.push_back({glm::vec3(world * glm::vec4(v.position, 1.0f)),
                                len > 0.0f ? n / len : glm::vec3(0, 1, 0), v.uv, v.colour * t});
        }
        for (std::uint32_t i : d.indices) indices.push_back(base + i);
    }
    void AppendLayered(const MeshData& d, const glm::mat4& world, const glm::mat3& nm, const Color& tint, const Material& m,
                       int layer) {
        // Taken before Append, so that Layer touches just the vertices this piece adds.
        const std::size_t first = vertices.size();
        Append(d, world, nm, tint);
        Layer(first, m, layer);
    }
    // The triangles of `d` numbered in `triangles` only, each vertex once (`remap`: scratch).
    void AppendTriangles(const MeshData& d, const std::vector<std::uint32_t>& triangles, const glm::mat4& world,
                         const glm::mat3& nm, const Color& tint, std::vector<std::uint32_t>& remap) {
        constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
        // Maps a vertex of `d` to its place in this merge, kNone until it is copied. Two triangles
        // that share an edge then add four vertices, not six. The caller passes the vector in so
        // its memory is used again from call to call.
        remap.assign(d.vertices.size(), kNone);
        const glm::vec4 t(tint.r, tint.g, tint.b, tint.a);
        for (std::uint32_t tri : triangles)
            for (std::uint32_t k = 0; k < 3; ++k) {
                // `triangles` holds triangle numbers, not index positions: triangle 5 uses indices
                // 15, 16 and 17.
                const std::uint32_t i = d.indices[tri * 3 + k];
                if (remap[i] == kNone) {
                    const MeshVertex& v = d.vertices[i];
                    glm::vec3 n = nm * v.normal;
                    const float len = glm::length(n);
                    remap[i] = static_cast<std::uint32_t>(vertices.size());
                    vertices.push_back({glm::vec3(world * glm::vec4(v.position, 1.0f)),
                                        len > 0.0f ? n / len : glm::vec3(0, 1, 0), v.uv, v.colour * t});
                }
                indices.push_back(remap[i]);
            }
    }
    // The tiling and offset of `m` laid into the texture coordinates of the vertices from
    // `first` on, and their layer set.
    void Layer(std::size_t first, const Material& m, int layer) {
        // The tiling is baked in because one draw covers pieces of many materials; DrawScene
        // therefore sets the layered program's tiling to 1 and its offset to 0.
        for (std::size_t i = first; i < vertices.size(); ++i) vertices[i].uv = vertices[i].uv * m.textureTiling + m.textureOffset;
        // resize fills only the new places, so earlier pieces keep their layer. With 4 entries
        // present and 10 vertices, entries 4 to 9 get this layer.
        layers.resize(vertices.size(), static_cast<float>(layer));
    }
};

// One material's pieces in one cell, at full and at coarse detail.
struct StaticBatch {
    MaterialId material = kNoMaterial;  // kNoMaterial: the pieces of many textures, drawn from the array
    // No material id is needed for these: their colour is white times the vertex tint, and the
    // texture is picked by each vertex's layer.
    bool layered() const { return material == kNoMaterial; }
    GpuMesh fine, coarse;
    long long fineTriangles = 0, coarseTriangles = 0;
};

// A square of the map (or, for pieces larger than a cell, that piece's own bounds).
struct StaticCell {
    // Starts inside out, the lowest corner at the top of the range, so the first piece merged in
    // sets both corners.
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};
    std::vector<StaticBatch> batches;
    // One draw per cell in the shadow pass, which needs no colour or texture and so can ignore
    // material borders.
    GpuMesh casters;  // every shadow caster of the cell, coarse, whatever its material
    long long casterTriangles = 0;
    glm::vec3 Centre() const { return (min + max) * 0.5f; }
    // Half the diagonal: the sphere round the box, used for culling. It is larger than the box, so
    // a cell may be drawn when only the sphere reaches into view, but one that is in view is kept.
    float Radius() const { return glm::length(max - min) * 0.5f; }
    // Distance from p to the nearest point of the cell's box.
    float DistanceTo(glm::vec3 p) const { return glm::length(glm::max(glm::max(min - p, p - max), glm::vec3(0.0f))); }
};

// Side of a cell in world units. It is also the size above which UpdateStatic cuts a piece up or
// gives it a cell of its own.
constexpr float kCellSize = 128.0f;

// FNV-1a over the bytes that decide a merge; a changed static set changes it.
struct Signature {
    std::uint64_t h = 1469598103934665603ull;
    // Each byte is mixed in before the multiplication, so order counts: the same items in another
    // order give another hash, and the merge runs again.
    void Add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
};

// Planes of a view-projection matrix, for sphere tests (normals point inwards).
struct Frustum {
    std::array<glm::vec4, 6> planes{};
    explicit Frustum(const glm::mat4& m) {
        // glm stores columns; after the transpose, t[i] is row i of the matrix. A point is inside
        // when -w <= x <= w, and likewise for y and z, so each plane is the last row plus or minus
        // one of the others.
        const glm::mat4 t = glm::transpose(m);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        // Scaled to a unit normal, so that the dot product in Sees is a true distance that can be
        // compared with a radius.
        for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
    }
    bool Sees(glm::vec3 c, float r) const {
        // Outside only when the whole sphere lies behind one plane: a centre 1 unit behind with
        // radius 2 still counts as seen. Near the corners of the view this lets some unseen
        // spheres through, which costs a draw but loses nothing.
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

}  // namespace

struct Renderer::Impl {
    MeshLibrary meshes;
    std::vector<GpuMesh> gpuMeshes;  // index = MeshId; uploaded lazily
    // Index = MaterialId. The list only grows, so an id stays good for as long as the renderer
    // lives.
    std::vector<Material> materials;
    TextureLibrary textures;
    RenderStats stats;
    RenderSettings settings;
    std::string glRenderer;
    bool software = false;
    bool windowMultisampled = false;
    // Kept apart from `stats`, which Draw clears each frame, and copied into it at the end.
    int rebuilds = 0;

    gl::Program scene, sceneLayered, shadow, sky;
    SceneUniforms su{}, sul{};  // of scene and of sceneLayered
    GLint shadowModel = -1, shadowLvp = -1;
    GLint skyInv = -1, skyTop = -1, skyHorizon = -1, skyGround = -1, skyToSun = -1, skySunColour = -1, skyClouds = -1;
    // Holds no attributes. The core profile still wants a vertex array bound for the sky's
    // triangle, whose corners come from gl_VertexID.
    gl::VertexArray emptyVao;
    gl::Framebuffer shadowFbo;
    gl::Texture shadowTex;
    int shadowSize = 0;  // of shadowTex; 0 before it is made

    // The multisampled picture, resolved into the window's buffer at the end of Draw.
    gl::Framebuffer msaaFbo;
    gl::Renderbuffer msaaColour, msaaDepth;
    // Size and sample count of the offscreen buffers as last made, compared in SceneTarget to
    // decide whether they can be used again.
    glm::ivec2 msaaSizeMade{0};
    int msaaSamplesMade = 0;

    std::vector<StaticCell> cells;
    // Hash of the static items at the last merge. A frame without static items hashes to a number
    // other than 0, so even an empty first frame runs the merge once.
    std::uint64_t staticSignature = 0;
    bool haveStatic = false;
    // Plain white, opaque, unlit-by-nothing static materials merge across textures, one layer of
    // the array each. A material changed after its first use never does (its changes stay a
    // uniform); changing one that did redoes the merge once.
    std::vector<bool> edited, folded;  // by material id
    bool foldedEdited = false;
    // The position of a name is its layer number. Empty when no material could be merged this way,
    // and then the layered pass is skipped.
    std::vector<std::string> layerNames;  // of the last merge

    // The ids already warned about, so a bad item that comes back each frame is logged once and
    // does not flood the log.
    std::set<MeshId> loggedMeshes;
    std::set<MaterialId> loggedMaterials;

    // Builds the programs, looks up their uniforms and asks the driver what it is. The GL context
    // must be current here. The settings come last, because the default level depends on whether
    // the driver is a software renderer.
    explicit Impl(std::string textureDir) : textures(std::move(textureDir)) {
        scene = gl::BuildProgram("scene", kSceneVs, kSceneFs);
        sceneLayered = gl::BuildProgram("scene of layered textures", WithDefine(kSceneVs, "ARRAY_TEX").c_str(),
                                        WithDefine(kSceneFs, "ARRAY_TEX").c_str());
        shadow = gl::BuildProgram("shadow", kShadowVs, kShadowFs);
        sky = gl::BuildProgram("sky", kSkyVs, kSkyFs);
        auto uniforms = [](GLuint p) {
            // A uniform that the linked program does not use gives -1, and GL ignores a value set
            // at -1. The two scene programs can therefore share one struct and one
            // SetFrameUniforms.
            auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
            return SceneUniforms{u("uModel"), u("uNormalMat"), u("uViewProj"), u("uLightViewProj"), u("uTiling"),
                                 u("uOffset"), u("uColour"), u("uTex"), u("uShadow"), u("uShadows"),
                                 u("uShadowTexel"), u("uToLight"), u("uLightColour"), u("uAmbient"), u("uGroundBounce"),
                                 u("uCameraPos"), u("uFogOn"), u("uFogColour"), u("uFogRange"), u("uEmissive"), u("uSoftShadows"),
                                 u("uCover"), u("uCoverMap"), u("uCoverTex"), u("uCoverRect"), u("uCoverTiling"),
                                 u("uCoverDetail"), u("uCoverFar")};
        };
        su = uniforms(scene.Get());
        sul = uniforms(sceneLayered.Get());
        shadowModel = glGetUniformLocation(shadow.Get(), "uModel");
        shadowLvp = glGetUniformLocation(shadow.Get(), "uLightViewProj");
        skyInv = glGetUniformLocation(sky.Get(), "uInvViewProj");
        skyTop = glGetUniformLocation(sky.Get(), "uTop");
        skyHorizon = glGetUniformLocation(sky.Get(), "uHorizon");
        skyGround = glGetUniformLocation(sky.Get(), "uGround");
        skyToSun = glGetUniformLocation(sky.Get(), "uToSun");
        skySunColour = glGetUniformLocation(sky.Get(), "uSunColour");
        skyClouds = glGetUniformLocation(sky.Get(), "uClouds");
        emptyVao = gl::MakeVertexArray();
        shadowFbo = gl::MakeFramebuffer();

        const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        // glGetString can return null, and a string may not be built from that.
        glRenderer = name ? name : "";
        software = IsSoftwareRenderer(glRenderer);
        GLint samples = 0;
        // The sample count is read from the framebuffer that is bound, so the window's is bound
        // first.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetIntegerv(GL_SAMPLES, &samples);
        windowMultisampled = samples > 0;
        Apply(SettingsFor(software ? RenderQuality::Low : RenderQuality::High, software));
    }

    // Takes the wanted settings and brings them into the range the passes rely on. Settings()
    // hands back these adjusted values, so it can differ from what was passed to SetSettings.
    void Apply(const RenderSettings& s) {
        settings = s;
        settings.msaaSamples = std::clamp(settings.msaaSamples, 0, 16);
        // clamp would let a NaN through, hence the isfinite test, which makes it full size.
        settings.renderScale = std::isfinite(settings.renderScale) ? std::clamp(settings.renderScale, 0.25f, 1.0f) : 1.0f;
        // 0 or less means no shadows; other sizes are held to 256..4096, so a request for 100
        // gives 256.
        settings.shadowMapSize = settings.shadowMapSize <= 0 ? 0 : std::clamp(settings.shadowMapSize, 256, 4096);
        if (software) settings.anisotropy = 1;  // it stalls the software samplers
        textures.SetFiltering(settings.trilinear, settings.anisotropy);
    }

    // Makes the shadow texture again when the wanted size changed. With a size of 0 it returns
    // early and keeps the old texture, so turning shadows back on at the same size costs nothing.
    void EnsureShadowMap() {
        const int size = settings.shadowMapSize;
        if (size == shadowSize || size <= 0) return;
        shadowTex = gl::MakeTexture();
        glBindTexture(GL_TEXTURE_2D, shadowTex.Get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        // Linear filtering together with the compare mode set below makes one fetch compare four
        // texels and blend the results, which is what sampler2DShadow reads in the scene shader.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo.Get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex.Get(), 0);
        // There is no colour attachment, so GL is told not to draw to or read from one; some
        // drivers call the framebuffer incomplete otherwise.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("render: the shadow map framebuffer is incomplete; shadows are off");
            // Draw tests this handle and goes on without shadows. shadowSize is still set below,
            // so the same size is not tried, and logged, again each frame.
            shadowTex.Reset();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        shadowSize = size;
    }

    // The framebuffer the scene is drawn into and its size: an offscreen one when multisampling
    // or a render scale below 1 asks for it (resolved or scaled into the window's by Draw), else
    // the window's. A render scale needs single-sampled buffers: with multisampling it is 1.
    struct Target {
        GLuint fbo = 0;
        glm::ivec2 size{1};
    };
    // Picks where the scene goes and makes the offscreen buffers when needed. They are kept from
    // frame to frame and made again only when the size or the sample count changes.
    Target SceneTarget(glm::ivec2 vp) {
        const int samples = windowMultisampled ? 0 : settings.msaaSamples;
        // No scaled blit into a multisampled window either: GL refuses any blit into one.
        const float scale = samples > 0 || windowMultisampled ? 1.0f : settings.renderScale;
        // The added 0.5 rounds to the nearest pixel: 1280 x 720 at 0.75 gives 960 x 540. The lower
        // bound of 1 keeps a tiny window from asking for a buffer of size 0.
        const glm::ivec2 size = scale < 1.0f ? glm::max(glm::ivec2(glm::vec2(vp) * scale + 0.5f), glm::ivec2(1)) : vp;
        // Nothing to gain from an offscreen buffer, so its memory is given back and framebuffer 0,
        // the window's, is used.
        if (samples <= 0 && size == vp) {
            msaaFbo.Reset();
            msaaColour.Reset();
            msaaDepth.Reset();
            msaaSamplesMade = 0;
            return {0, vp};
        }
        if (msaaFbo && msaaSizeMade == size && msaaSamplesMade == samples) return {msaaFbo.Get(), size};
        msaaFbo = gl::MakeFramebuffer();
        msaaColour = gl::MakeRenderbuffer();
        msaaDepth = gl::MakeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColour.Get());
        // With a count of 0 this makes an ordinary single-sampled buffer, so one path serves both
        // multisampling and a smaller scene.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth.Get());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo.Get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColour.Get());
        // The format also carries stencil bits, so it goes on the combined attachment point and
        // not on the depth one.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth.Get());
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            Log::Warning("render: the driver refuses an offscreen target of " + std::to_string(size.x) + "x" +
                         std::to_string(size.y) + " with " + std::to_string(samples) +
                         " samples; drawing into the window at full size");
            // Lowered in the settings themselves, so the next frames take the window path at once
            // instead of failing and warning again. Settings() shows the lowered values until
            // Apply is called with new ones.
            settings.msaaSamples = 0;
            settings.renderScale = 1.0f;
            msaaFbo.Reset();
            return {0, vp};
        }
        msaaSizeMade = size;
        msaaSamplesMade = samples;
        return {msaaFbo.Get(), size};
    }

    // Gives the GPU copy of a library mesh, uploading it on first use and again when the library's
    // version moved on. Null only for an unknown id; a mesh without indices comes back with an
    // empty vao, which callers must test.
    const GpuMesh* Mesh(MeshId id) {
        const MeshData* data = meshes.Find(id);
        if (data == nullptr) {
            if (loggedMeshes.insert(id).second)
                Log::Warning("render: draw item with unknown mesh id " + std::to_string(id) + " skipped");
            return nullptr;
        }
        if (gpuMeshes.size() < meshes.Count()) gpuMeshes.resize(meshes.Count());
        GpuMesh& g = gpuMeshes[static_cast<std::size_t>(id)];
        const std::uint32_t version = meshes.Version(id);
        if (g.version != version) {
            // Dropping the old copy first means that a mesh that has lost its triangles ends up
            // without a vao, and does not go on showing its old shape.
            g = GpuMesh();
            if (!data->indices.empty()) Upload(g, data->vertices, data->indices);
            g.centre = (data->boundsMin + data->boundsMax) * 0.5f;
            // Half the box's diagonal, in mesh space. Users multiply it by the item's scale.
            g.radius = glm::length(data->boundsMax - data->boundsMin) * 0.5f;
            g.version = version;
        }
        return &g;
    }

    // Like Mesh, null and one warning per id when the id is unknown. Draw and UpdateStatic call it
    // on bad items just for that warning.
    const Material* Mat(MaterialId id) {
        if (id >= 0 && static_cast<std::size_t>(id) < materials.size())
            return &materials[static_cast<std::size_t>(id)];
        if (loggedMaterials.insert(id).second)
            Log::Warning("render: draw item with unknown material id " + std::to_string(id) + " skipped");
        return nullptr;
    }

    // The quiet form of the two checks above. Code that passed it may index `materials` directly.
    bool Valid(const DrawItem& item) {
        return meshes.Find(item.mesh) != nullptr && item.material >= 0 &&
               static_cast<std::size_t>(item.material) < materials.size();
    }

    // Hashes the static items and, when the hash is new, builds the cells afresh: pieces are
    // sorted into CellMerge objects on the CPU, then uploaded. A frame with the same static items
    // stops after the hash, so the cost of the merge is paid only on a change.
    void UpdateStatic(const RenderFrame& frame) {
        Signature sig;
        bool any = false;
        for (const DrawItem& it : frame.items) {
            if (!it.isStatic) continue;
            any = true;
            sig.Add(&it.mesh, sizeof it.mesh);
            sig.Add(&it.material, sizeof it.material);
            sig.Add(glm::value_ptr(it.world), sizeof(float) * 16);
            sig.Add(&it.tint, sizeof it.tint);
            // Put into a byte of its own, so the hash sees exactly 0 or 1.
            const unsigned char cast = it.castShadow ? 1 : 0;
            sig.Add(&cast, 1);
        }
        // `any` is compared as well as the hash, and foldedEdited catches an edited material whose
        // old values are baked into vertices. None of the hashed items would show that change.
        if (any == haveStatic && sig.h == staticSignature && !foldedEdited) return;
        haveStatic = any;
        staticSignature = sig.h;
        ++rebuilds;

        // Pieces go to the cell of their centre; a piece larger than a cell is cut along the
        // cells it crosses when it merges across textures (a long road), else (the ground's
        // squares, with their cover) gets a cell of its own, so it does not stretch a cell over
        // the whole map.
        struct CellMerge {
            glm::vec3 min{std::numeric_limits<float>::max()}, max{std::numeric_limits<float>::lowest()};
            std::map<MaterialId, std::pair<Merge, Merge>> byMaterial;  // fine, coarse
            Merge layeredFine, layeredCoarse;
            Merge casters;
        };
        std::vector<std::string> names;  // the array's layers
        std::map<std::string, int> layerOf;
        // Starts from nothing each time: a material that has since been edited is refused by
        // Foldable and must not stay marked.
        folded.assign(materials.size(), false);
        foldedEdited = false;
        std::map<std::pair<int, int>, CellMerge> byCell;
        std::vector<CellMerge> large;
        auto keyOf = [](glm::vec3 p) {
            // Adding 0.5 centres the cells on multiples of 128: x from -64 up to, but not
            // including, 64 is cell 0, x = 64 is cell 1 and x = -65 is cell -1. Height plays no
            // part, so a cell is a column of the map.
            return std::make_pair(static_cast<int>(std::floor(p.x / kCellSize + 0.5f)),
                                  static_cast<int>(std::floor(p.z / kCellSize + 0.5f)));
        };
        std::map<std::pair<int, int>, std::vector<std::uint32_t>> trianglesByCell;
        std::vector<std::uint32_t> remap;
        // A large piece's triangles go each to the cell of its centre, there to join what else
        // merges across textures (a road through the town is then no draw of its own).
        auto split = [&](const MeshData& d, const DrawItem& it, const glm::mat3& nm, int layer, bool fine, bool casters) {
            trianglesByCell.clear();
            // Whole triangles only; the test on t + 2 leaves out one or two left-over indices at
            // the end.
            for (std::size_t t = 0; t + 2 < d.indices.size(); t += 3) {
                glm::vec3 sum(0.0f);
                for (std::size_t k = 0; k < 3; ++k) sum += glm::vec3(it.world * glm::vec4(d.vertices[d.indices[t + k]].position, 1.0f));
                trianglesByCell[keyOf(sum / 3.0f)].push_back(static_cast<std::uint32_t>(t / 3));
            }
            const Material& mat = materials[static_cast<std::size_t>(it.material)];
            for (const auto& [key, triangles] : trianglesByCell) {
                CellMerge& cell = byCell[key];
                // The same cutting serves three merges: full detail, coarse detail and shadow
                // casters. The casters stop before Layer, as their pass reads no texture.
                Merge& into = casters ? cell.casters : fine ? cell.layeredFine : cell.layeredCoarse;
                const std::size_t first = into.vertices.size();
                into.AppendTriangles(d, triangles, it.world, nm, it.tint, remap);
                if (casters) continue;
                into.Layer(first, mat, layer);
                for (std::size_t v = first; v < into.vertices.size(); ++v) {
                    // A triangle is not cut at the border, so it may reach out of its cell. The
                    // bounds grow to its corners, so culling and distance still take in the whole
                    // of it.
                    cell.min = glm::min(cell.min, into.vertices[v].position);
                    cell.max = glm::max(cell.max, into.vertices[v].position);
                }
            }
        };
        for (const DrawItem& it : frame.items) {
            if (!it.isStatic) continue;
            if (!Valid(it)) {
                Mesh(it.mesh);  // logs once
                Mat(it.material);
                continue;
            }
            const MeshData& d = *meshes.Find(it.mesh);
            const MeshData& coarse = *meshes.Find(meshes.Coarse(it.mesh));
            // World bounds of the piece: its box's eight corners moved.
            glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
            // The three bits of c choose the low or high side of x, y and z: c = 5 (binary 101) is
            // max x, min y, max z. All eight are needed because a turned box can have its world
            // limits at any corner.
            for (int c = 0; c < 8; ++c) {
                const glm::vec3 corner((c & 1) ? d.boundsMax.x : d.boundsMin.x, (c & 2) ? d.boundsMax.y : d.boundsMin.y,
                                       (c & 4) ? d.boundsMax.z : d.boundsMin.z);
                const glm::vec3 w(it.world * glm::vec4(corner, 1.0f));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
            const glm::vec3 centre = (lo + hi) * 0.5f;
            CellMerge* cell = nullptr;
            if (std::max(hi.x - lo.x, hi.z - lo.z) > kCellSize) {
                if (Foldable(it.material)) {
                    const Material& mat = materials[static_cast<std::size_t>(it.material)];
                    folded[static_cast<std::size_t>(it.material)] = true;
                    // emplace leaves an existing entry alone and returns it. Textures "road",
                    // "grass", "road" therefore get layers 0, 1 and 0, and `names` grows only for
                    // the first two.
                    auto [at, added] = layerOf.emplace(mat.texture, static_cast<int>(names.size()));
                    if (added) names.push_back(mat.texture);
                    const glm::mat3 nm = glm::inverseTranspose(glm::mat3(it.world));
                    split(d, it, nm, at->second, true, false);
                    split(coarse, it, nm, at->second, false, false);
                    // No test for emissive here, as Foldable has already refused such materials.
                    if (it.castShadow) split(coarse, it, nm, at->second, false, true);
                    continue;
                }
                // The pointer is used only within this turn of the loop, so later growth of
                // `large` cannot leave it dangling.
                cell = &large.emplace_back();
            } else {
                cell = &byCell[keyOf(centre)];
            }
            cell->min = glm::min(cell->min, lo);
            cell->max = glm::max(cell->max, hi);
            const glm::mat3 nm = glm::inverseTranspose(glm::mat3(it.world));
            const Material& mat = materials[static_cast<std::size_t>(it.material)];
            if (Foldable(it.material)) {
                folded[static_cast<std::size_t>(it.material)] = true;
                auto [at, added] = layerOf.emplace(mat.texture, static_cast<int>(names.size()));
                if (added) names.push_back(mat.texture);
                cell->layeredFine.AppendLayered(d, it.world, nm, it.tint, mat, at->second);
                cell->layeredCoarse.AppendLayered(coarse, it.world, nm, it.tint, mat, at->second);
            } else {
                auto& [fine, far] = cell->byMaterial[it.material];
                fine.Append(d, it.world, nm, it.tint);
                far.Append(coarse, it.world, nm, it.tint);
            }
            // Lamps cast no shadow; ShadowPass applies the same rule to moving items. The coarse
            // shape is used at any distance, which keeps the pass cheap.
            if (it.castShadow && !materials[static_cast<std::size_t>(it.material)].emissive)
                cell->casters.Append(coarse, it.world, nm, it.tint);
        }
        // Frees the old cells and their buffers. visibleCells points into this vector, which is
        // why Draw merges before it collects the cells in view.
        cells.clear();
        auto build = [this](CellMerge& m) {
            StaticCell& c = cells.emplace_back();
            c.min = m.min;
            c.max = m.max;
            // The layered batch keeps material at kNoMaterial, the default, and that is what marks
            // it for the array program.
            if (!m.layeredFine.indices.empty()) {
                StaticBatch& b = c.batches.emplace_back();
                UploadLayered(b.fine, m.layeredFine.vertices, m.layeredFine.indices, m.layeredFine.layers);
                UploadLayered(b.coarse, m.layeredCoarse.vertices, m.layeredCoarse.indices, m.layeredCoarse.layers);
                b.fineTriangles = static_cast<long long>(m.layeredFine.indices.size() / 3);
                b.coarseTriangles = static_cast<long long>(m.layeredCoarse.indices.size() / 3);
            }
            for (auto& [material, merges] : m.byMaterial) {
                if (merges.first.indices.empty()) continue;
                StaticBatch& b = c.batches.emplace_back();
                b.material = material;
                Upload(b.fine, merges.first.vertices, merges.first.indices);
                Upload(b.coarse, merges.second.vertices, merges.second.indices);
                b.fineTriangles = static_cast<long long>(merges.first.indices.size() / 3);
                b.coarseTriangles = static_cast<long long>(merges.second.indices.size() / 3);
            }
            c.casterTriangles = static_cast<long long>(m.casters.indices.size() / 3);
            // Without casters the vao stays empty, and ShadowPass skips the cell.
            if (!m.casters.indices.empty()) Upload(c.casters, m.casters.vertices, m.casters.indices);
        };
        // Cells of the grid come first, in key order, then the large pieces. The order has no
        // meaning for drawing: DrawScene sorts by distance.
        for (auto& [key, m] : byCell) build(m);
        for (CellMerge& m : large) build(m);
        layerNames = std::move(names);
        if (!layerNames.empty()) textures.Array(layerNames);
    }

    // Whether a static material's pieces merge with those of other textures: plain white (the
    // pieces' colours are their tints), opaque, lit, without a cover map, and never changed.
    bool Foldable(MaterialId id) const {
        // If the layered program failed to build, each material gets its own batch and the scene
        // still draws in full.
        if (!sceneLayered) return false;
        const auto i = static_cast<std::size_t>(id);
        // `edited` grows only when something is edited, so an id past its end counts as not
        // edited.
        if (i < edited.size() && edited[i]) return false;
        const Material& m = materials[i];
        // The layered draw sets one white colour, no glow and no cover for everything in it, so a
        // material that differs in one of these cannot take part.
        return m.colour == Color::White() && !m.emissive && m.coverMap.empty();
    }

    void MarkEdited(MaterialId id) {
        const auto i = static_cast<std::size_t>(id);
        if (edited.size() <= i) edited.resize(i + 1, false);
        edited[i] = true;
        // A rebuild is asked for only if the present merge has this material baked in. An edit to
        // another material reaches the screen through its uniforms in the same frame.
        if (i < folded.size() && folded[i]) foldedEdited = true;
    }

    // Adds to the total count alone. Callers add to their own pass's count and to the triangles,
    // and must have set the program and its uniforms.
    void DrawMesh(const GpuMesh& m) {
        glBindVertexArray(m.vao.Get());
        glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }

    // [SECTION] Passes

    struct VisibleCell {
        float distance;
        const StaticCell* cell;
    };
    std::vector<VisibleCell> visibleCells;  // of the frame being drawn, kept for its capacity

    // Renders depth as seen from the light and returns the matrix from world to light clip space,
    // which the scene shader uses to look a point up in the map. `toLight` must be of unit length.
    glm::mat4 ShadowPass(const RenderFrame& frame, glm::vec3 toLight, glm::vec3 focus) {
        const int size = shadowSize;
        const float extent = std::max(frame.light.shadowExtent, 1.0f);
        // The light's camera stands half the depth away from the focus. With an extent of 40 the
        // depth is 160, so casters up to about 80 units toward the light still land in the map.
        const float depth = extent * 4.0f;
        // lookAt needs an up direction that is not parallel to the view; with the light almost
        // straight overhead, Z takes the place of Y.
        const glm::vec3 up = std::abs(toLight.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        glm::mat4 view = glm::lookAt(focus + toLight * depth * 0.5f, focus, up);
        // Move the map in whole texels only, so shadows do not crawl while the camera moves.
        const float texel = 2.0f * extent / static_cast<float>(size);
        const glm::vec4 origin = view * glm::vec4(focus, 1.0f);
        const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
        view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * view;
        const glm::mat4 lvp = glm::ortho(-extent, extent, -extent, extent, 0.1f, depth) * view;

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo.Get());
        glViewport(0, 0, size, size);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(shadow.Get());
        glUniformMatrix4fv(shadowLvp, 1, GL_FALSE, glm::value_ptr(lvp));
        glDisable(GL_CULL_FACE);  // planes and ribbons are one-sided but still cast
        // Pushes the stored depth a little away from the light, so that a lit surface does not
        // shade itself through rounding.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        const glm::mat4 identity(1.0f);
        const Frustum lightFrustum(lvp);
        // The merged casters are already in world space, so one identity matrix serves each cell.
        // They must be drawn before the loop below, which changes this uniform for each item.
        glUniformMatrix4fv(shadowModel, 1, GL_FALSE, glm::value_ptr(identity));
        for (const StaticCell& c : cells) {
            if (!c.casters.vao || !lightFrustum.Sees(c.Centre(), c.Radius())) continue;
            DrawMesh(c.casters);
            ++stats.shadowDrawCalls;
            stats.triangles += c.casterTriangles;
            stats.shadowTriangles += c.casterTriangles;
        }
        for (const DrawItem& it : frame.items) {
            // Static items are skipped because the cells' casters have already drawn them.
            if (it.isStatic || !it.castShadow || !Valid(it)) continue;
            if (materials[static_cast<std::size_t>(it.material)].emissive) continue;
            const GpuMesh* m = Mesh(meshes.Coarse(it.mesh));
            if (m == nullptr || !m->vao || !Sees(lightFrustum, *m, it.world)) continue;
            glUniformMatrix4fv(shadowModel, 1, GL_FALSE, glm::value_ptr(it.world));
            DrawMesh(*m);
            ++stats.shadowDrawCalls;
            stats.triangles += m->indexCount / 3;
            stats.shadowTriangles += m->indexCount / 3;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        return lvp;
    }

    static float Scale(const glm::mat4& world) {
        // The longest of the three axes. A mesh stretched 1, 1, 5 has its sphere grown by 5, which
        // still encloses it.
        return std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))});
    }

    static bool Sees(const Frustum& f, const GpuMesh& m, const glm::mat4& world) {
        const glm::vec3 c(world * glm::vec4(m.centre, 1.0f));
        return f.Sees(c, m.radius * Scale(world));
    }

    // Sets what differs from item to item. It writes through `su`, so the plain scene program must
    // be current. The texture units used must agree with SetFrameUniforms: 0 base, 2 cover map, 3
    // cover texture.
    void SetMaterialUniforms(const Material& mat, const Color& tint) {
        glUniform4f(su.colour, mat.colour.r * tint.r, mat.colour.g * tint.g, mat.colour.b * tint.b, mat.colour.a * tint.a);
        glUniform2f(su.tiling, mat.textureTiling.x, mat.textureTiling.y);
        glUniform2f(su.offset, mat.textureOffset.x, mat.textureOffset.y);
        glUniform1i(su.emissive, mat.emissive ? 1 : 0);
        const bool cover = !mat.coverMap.empty();
        // Set for each material, also when there is none: a uniform keeps its value, and the next
        // item would otherwise be drawn with the last ground's cover.
        glUniform1i(su.cover, cover ? 1 : 0);
        if (cover) {
            glUniform4fv(su.coverRect, 1, glm::value_ptr(mat.coverRect));
            glUniform1f(su.coverTiling, mat.coverTiling);
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, textures.Get(mat.coverMap));
            // Where the cover fades out near (Low) its map is never seen small: plain bilinear
            // spares a software sampler the level of detail of every pixel.
            const bool near = settings.groundCoverDistance < 1000.0f;
            // The filter belongs to the texture object and not to the draw, so it is stated again
            // at each bind and follows a change of settings.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                            near ? GL_LINEAR : (settings.trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST));
            if (settings.groundDetail) {
                glActiveTexture(GL_TEXTURE3);
                glBindTexture(GL_TEXTURE_2D, textures.Get(mat.coverTexture));
            }
        }
        // Leaves unit 0 active, with the material's own texture on it.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures.Get(mat.texture));
    }

    // One frame from start to end. The merge comes first because both passes draw its cells, and
    // the shadow map comes before the scene target is bound because ShadowPass binds its own
    // framebuffer and viewport.
    void Draw(const RenderFrame& frame) {
        stats = RenderStats{};
        UpdateStatic(frame);
        for (const DrawItem& it : frame.items) {
            if (!Valid(it)) {
                Mesh(it.mesh);
                Mat(it.material);
                ++stats.skippedItems;
            }
        }

        const Camera& cam = frame.camera;
        // A minimised window can report 0 pixels, which would make the aspect ratio a division by
        // zero.
        const glm::ivec2 vp = glm::max(cam.viewport, glm::ivec2(1));
        const glm::mat4 view = cam.view ? *cam.view : glm::lookAt(cam.position, cam.target, cam.up);
        const float aspect = static_cast<float>(vp.x) / static_cast<float>(vp.y);
        // Held to values that give a usable matrix: an angle between 1 and 179 degrees, a near
        // plane above 0 and a far plane beyond it.
        const glm::mat4 proj = glm::perspective(glm::radians(std::clamp(cam.fovYDegrees, 1.0f, 179.0f)), aspect,
                                                std::max(cam.nearPlane, 1e-3f), std::max(cam.farPlane, cam.nearPlane + 1e-2f));
        const glm::mat4 viewProj = proj * view;
        glm::vec3 toLight = -frame.light.direction;
        // A light direction of length 0 cannot be normalised, so the light then comes from
        // straight above.
        toLight = glm::dot(toLight, toLight) > 1e-12f ? glm::normalize(toLight) : glm::vec3(0, 1, 0);
        glm::vec3 focus = cam.target;
        if (cam.view) {
            const glm::mat4 inv = glm::inverse(*cam.view);
            // The inverse of a view holds the camera's position in column 3 and its backward axis
            // in column 2. Without a target to centre on, the map goes half an extent ahead of the
            // eye: 20 units for an extent of 40.
            focus = glm::vec3(inv[3]) - glm::vec3(inv[2]) * frame.light.shadowExtent * 0.5f;
        }
        const glm::vec3 eye = cam.view ? glm::vec3(glm::inverse(*cam.view)[3]) : cam.position;

        glEnable(GL_DEPTH_TEST);
        // glClear obeys the depth mask, and clears and blits obey the scissor box, so what other
        // drawing code left set could keep parts of the buffers from being cleared.
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        EnsureShadowMap();
        // The texture handle is empty when its framebuffer was refused, and the program when it
        // did not build. In either case the scene is drawn fully lit.
        const bool shadows = frame.light.shadows && shadow && settings.shadowMapSize > 0 && shadowTex;
        glm::mat4 lvp(1.0f);
        if (shadows) lvp = ShadowPass(frame, toLight, focus);

        const Target target = SceneTarget(vp);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glViewport(0, 0, target.size.x, target.size.y);
        // The horizon's colour, so that without the sky program the background still goes with the
        // fog and the far ground.
        glClearColor(frame.sky.horizon.r, frame.sky.horizon.g, frame.sky.horizon.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        if (scene)
            DrawScene(frame, view, viewProj, lvp, toLight, eye, shadows);
        else
            DrawSky(frame, viewProj, toLight);

        if (target.fbo != 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // At equal size this also resolves the samples, which GL allows only without scaling.
            // A smaller scene is stretched with linear filtering; its buffer is single-sampled,
            // which SceneTarget sees to.
            glBlitFramebuffer(0, 0, target.size.x, target.size.y, 0, 0, vp.x, vp.y, GL_COLOR_BUFFER_BIT,
                              target.size == vp ? GL_NEAREST : GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            // On either path the window's framebuffer is left bound with the full viewport, ready
            // for what is drawn over the scene.
            glViewport(0, 0, vp.x, vp.y);
        }
        stats.staticCells = static_cast<int>(cells.size());
        stats.staticRebuilds = rebuilds;
        // Added up from 0, as `stats` was cleared at the start of this call.
        for (const StaticCell& c : cells) stats.staticBatches += static_cast<int>(c.batches.size());
    }

    // The sky after the opaque scene, on the far plane under a depth test: only the pixels that
    // nothing covers are shaded. Drawn first it shaded the whole screen, which costs a software
    // renderer a pass of the screen's fill. Leaves the depth test on and depth writes on.
    void DrawSky(const RenderFrame& frame, const glm::mat4& viewProj, glm::vec3 toLight) {
        if (!sky) return;
        glEnable(GL_DEPTH_TEST);
        // The sky lies at depth 1, the value the buffer was cleared to. With GL_LESS it would fail
        // on the very pixels it has to fill.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        // Under a mirroring view the front face is turned round, which would cull the one
        // triangle. DrawScene turns culling on again afterwards.
        glDisable(GL_CULL_FACE);
        glUseProgram(sky.Get());
        const glm::mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(skyInv, 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3fv(skyTop, 1, glm::value_ptr(frame.sky.top));
        glUniform3fv(skyHorizon, 1, glm::value_ptr(frame.sky.horizon));
        glUniform3fv(skyGround, 1, glm::value_ptr(frame.sky.ground));
        glUniform3fv(skyToSun, 1, glm::value_ptr(toLight));
        glUniform3fv(skySunColour, 1, glm::value_ptr(frame.light.colour));
        glUniform1i(skyClouds, 1);
        glBindVertexArray(emptyVao.Get());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        stats.triangles += 1;
        // Back to the state the blended items and the next frame's passes expect.
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
    }

    // Sets what stays the same for the whole frame in one scene program, which must be current. It
    // runs once for each of the two programs, as uniforms belong to a program and are not shared.
    void SetFrameUniforms(const SceneUniforms& u, const RenderFrame& frame, const glm::mat4& viewProj, const glm::mat4& lvp,
                          glm::vec3 toLight, glm::vec3 eye, bool shadows) {
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(lvp));
        // Samplers of different types may not share a texture unit, or GL refuses the draw. So the
        // shadow map has its own unit even in a frame without shadows.
        glUniform1i(u.tex, 0);
        glUniform1i(u.shadow, 1);
        glUniform1i(u.coverMap, 2);
        glUniform1i(u.coverTex, 3);
        glUniform1i(u.coverDetail, settings.groundDetail ? 1 : 0);
        glUniform1f(u.coverFar, settings.groundCoverDistance);
        glUniform1i(u.shadows, shadows ? 1 : 0);
        glUniform1i(u.softShadows, settings.softShadows ? 1 : 0);
        // One texel as a part of the map's width, used for the bias and the spacing of the four
        // taps. The lower bound of 1 covers the time before a map is made.
        glUniform1f(u.shadowTexel, 1.0f / static_cast<float>(std::max(shadowSize, 1)));
        glUniform3fv(u.toLight, 1, glm::value_ptr(toLight));
        glUniform3fv(u.lightColour, 1, glm::value_ptr(frame.light.colour));
        glUniform3fv(u.ambient, 1, glm::value_ptr(frame.light.ambient));
        // The light thrown back by the ground, tinted by its colour: with the default ground of
        // 0.45, 0.47, 0.45 it is 0.63, 0.638, 0.63. The shader multiplies the ambient light by it
        // on faces that look down.
        const glm::vec3 bounce = 0.45f + 0.4f * frame.sky.ground;
        glUniform3fv(u.groundBounce, 1, glm::value_ptr(bounce));
        glUniform3fv(u.cameraPos, 1, glm::value_ptr(eye));
        glUniform1i(u.fogOn, frame.fog.enabled ? 1 : 0);
        glUniform3fv(u.fogColour, 1, glm::value_ptr(frame.fog.colour));
        glUniform2f(u.fogRange, frame.fog.start, frame.fog.end);
    }

    // Draws layered static batches, the other static batches, moving items, the sky and then what
    // is see-through. The opaque pieces go first so that depth can reject hidden pixels; the
    // blended ones need everything behind them, the sky included, to be there already.
    void DrawScene(const RenderFrame& frame, const glm::mat4& view, const glm::mat4& viewProj, const glm::mat4& lvp,
                   glm::vec3 toLight, glm::vec3 eye, bool shadows) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // A mirroring view (the scene view's, for its +X-right world) turns every winding round.
        glFrontFace(glm::determinant(glm::mat3(view)) < 0.0f ? GL_CW : GL_CCW);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex.Get() : 0);

        const glm::mat4 identity(1.0f);
        const glm::mat3 identity3(1.0f);
        const Frustum frustum(viewProj);
        // Beyond the fog's end everything is the fog's colour: against a sky of nearly that
        // colour, not worth drawing.
        const glm::vec3 fogToSky = glm::abs(frame.fog.colour - frame.sky.horizon);
        // By default fog and horizon differ by 0.03, 0.04 and 0.05, under the limit of 0.08, so
        // pieces beyond the fog's end can go without a visible gap. With a stronger difference
        // they would show as shapes against the sky, and are kept.
        const bool fogHides = frame.fog.enabled && frame.fog.end > frame.fog.start &&
                              std::max({fogToSky.r, fogToSky.g, fogToSky.b}) < 0.08f;
        // Without hiding fog the limit is the largest float, so the distance tests below need no
        // second case.
        const float fogEnd = fogHides ? frame.fog.end : std::numeric_limits<float>::max();

        // Opaque: static batches of the cells in view, then dynamic items. Blended ones are
        // collected for later.
        struct Blended {
            float distance;
            const GpuMesh* mesh;
            const glm::mat4* world;
            MaterialId material;
            Color tint;
            long long triangles;
        };
        std::vector<Blended> blended;
        // Nearest cells first: what they cover further away then fails the depth test before it
        // is shaded.
        visibleCells.clear();
        for (const StaticCell& c : cells) {
            if (!frustum.Sees(c.Centre(), c.Radius())) continue;
            // Measured to the nearest point of the box, so a cell the viewer stands in is at 0 and
            // keeps its full detail.
            const float distance = c.DistanceTo(eye);
            if (distance > fogEnd) continue;
            visibleCells.push_back({distance, &c});
        }
        std::sort(visibleCells.begin(), visibleCells.end(),
                  [](const VisibleCell& a, const VisibleCell& b) { return a.distance < b.distance; });
        // The pieces of many textures first, with the program that reads the texture array.
        if (!layerNames.empty()) {
            glUseProgram(sceneLayered.Get());
            SetFrameUniforms(sul, frame, viewProj, lvp, toLight, eye, shadows);
            // The merge has already moved these vertices into world space and baked in tint,
            // tiling and offset, so the uniforms are set to values that change nothing.
            glUniformMatrix4fv(sul.model, 1, GL_FALSE, glm::value_ptr(identity));
            glUniformMatrix3fv(sul.normalMat, 1, GL_FALSE, glm::value_ptr(identity3));
            glUniform4f(sul.colour, 1, 1, 1, 1);
            glUniform2f(sul.tiling, 1, 1);
            glUniform2f(sul.offset, 0, 0);
            glUniform1i(sul.emissive, 0);
            glActiveTexture(GL_TEXTURE0);
            // Layer numbers stored in the vertices are positions in layerNames, so this must be
            // the list saved by the last merge.
            glBindTexture(GL_TEXTURE_2D_ARRAY, textures.Array(layerNames));
            for (const auto& [distance, cell] : visibleCells) {
                const bool far = distance > settings.lodDistance;
                for (const StaticBatch& b : cell->batches) {
                    if (!b.layered()) continue;
                    DrawMesh(far ? b.coarse : b.fine);
                    ++stats.sceneDrawCalls;
                    stats.coarseDraws += far ? 1 : 0;
                    stats.triangles += far ? b.coarseTriangles : b.fineTriangles;
                }
            }
            glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
        }
        glUseProgram(scene.Get());
        SetFrameUniforms(su, frame, viewProj, lvp, toLight, eye, shadows);
        for (const auto& [distance, cell] : visibleCells) {
            const StaticCell& c = *cell;
            // Counted here and not in the layered loop, which walks the same cells and is skipped
            // when there are no layers.
            ++stats.staticCellsDrawn;
            const bool far = distance > settings.lodDistance;
            for (const StaticBatch& b : c.batches) {
                if (b.layered()) continue;
                const GpuMesh& mesh = far ? b.coarse : b.fine;
                const long long triangles = far ? b.coarseTriangles : b.fineTriangles;
                const Material& mat = materials[static_cast<std::size_t>(b.material)];
                if (mat.colour.a < 1.0f) {
                    // `identity` and the batch both outlive `blended`, so pointers to them are
                    // enough.
                    blended.push_back({distance, &mesh, &identity, b.material, Color::White(), triangles});
                    continue;
                }
                glUniformMatrix4fv(su.model, 1, GL_FALSE, glm::value_ptr(identity));
                glUniformMatrix3fv(su.normalMat, 1, GL_FALSE, glm::value_ptr(identity3));
                SetMaterialUniforms(mat, Color::White());
                DrawMesh(mesh);
                ++stats.sceneDrawCalls;
                stats.coarseDraws += far ? 1 : 0;
                stats.triangles += triangles;
            }
        }
        for (const DrawItem& it : frame.items) {
            if (it.isStatic || !Valid(it)) continue;
            const GpuMesh* fine = Mesh(it.mesh);
            if (fine == nullptr || !fine->vao || !Sees(frustum, *fine, it.world)) continue;
            const glm::vec3 c(it.world * glm::vec4(fine->centre, 1.0f));
            // Distance to the near side of the piece's sphere, not to its centre, and 0 when the
            // eye is inside. A large object thus keeps its detail until the whole of it is far
            // off.
            const float distance = std::max(glm::distance(c, eye) - fine->radius * Scale(it.world), 0.0f);
            if (distance > fogEnd) continue;
            // A radius under 0.5 is a piece less than 1 unit across. Once past the distance limit
            // it would cover few pixels and still cost a draw call.
            if (fine->radius * Scale(it.world) < 0.5f && distance > settings.smallPieceDistance) continue;
            const bool far = distance > settings.lodDistance;
            const GpuMesh* m = far ? Mesh(meshes.Coarse(it.mesh)) : fine;
            if (m == nullptr || !m->vao) continue;
            const Material& mat = materials[static_cast<std::size_t>(it.material)];
            // Either the material or the item's own tint can make a piece see-through, and the two
            // multiply: 1.0 * 0.5 sends it to the blended list.
            if (mat.colour.a * it.tint.a < 1.0f) {
                blended.push_back({glm::distance(c, eye), m, &it.world, it.material, it.tint, m->indexCount / 3});
                continue;
            }
            const glm::mat3 nm = glm::inverseTranspose(glm::mat3(it.world));
            glUniformMatrix4fv(su.model, 1, GL_FALSE, glm::value_ptr(it.world));
            glUniformMatrix3fv(su.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
            SetMaterialUniforms(mat, it.tint);
            DrawMesh(*m);
            ++stats.sceneDrawCalls;
            stats.coarseDraws += far ? 1 : 0;
            stats.triangles += m->indexCount / 3;
        }

        DrawSky(frame, viewProj, toLight);
        // DrawSky has put its own program in place and turned culling off, and the blended items
        // need both back.
        glUseProgram(scene.Get());
        glEnable(GL_CULL_FACE);

        if (!blended.empty()) {
            // Farthest first, since each blended piece mixes with what is already on the screen.
            // The stable sort keeps pieces at equal distance in the order they were added, so they
            // do not swap from frame to frame.
            std::stable_sort(blended.begin(), blended.end(),
                             [](const Blended& a, const Blended& b) { return a.distance > b.distance; });
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // The depth test stays on, so opaque pieces still hide these. They write no depth
            // themselves, so one blended piece does not cut out another.
            glDepthMask(GL_FALSE);
            for (const Blended& b : blended) {
                const glm::mat3 nm = glm::inverseTranspose(glm::mat3(*b.world));
                glUniformMatrix4fv(su.model, 1, GL_FALSE, glm::value_ptr(*b.world));
                glUniformMatrix3fv(su.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
                SetMaterialUniforms(materials[static_cast<std::size_t>(b.material)], b.tint);
                DrawMesh(*b.mesh);
                ++stats.sceneDrawCalls;
                stats.triangles += b.triangles;
            }
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }

        // Puts back plain defaults: nothing bound on the four units, unit 0 active, culling off
        // and counter-clockwise fronts, so that drawing code that runs next does not inherit the
        // scene's state.
        glBindVertexArray(0);
        glUseProgram(0);
        for (const GLenum unit : {GL_TEXTURE3, GL_TEXTURE2}) {
            glActiveTexture(unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
    }
};

Renderer::Renderer() : Renderer((AssetDir() / "textures").string()) {}
Renderer::Renderer(std::string textureDir) : impl_(std::make_unique<Impl>(std::move(textureDir))) {}
// Defined here, where Impl is a complete type, as its deletion needs the full definition.
Renderer::~Renderer() = default;

MeshLibrary& Renderer::Meshes() { return impl_->meshes; }

MaterialId Renderer::CreateMaterial(const Material& material) {
    impl_->materials.push_back(material);
    // The new material's position is its id. Nothing is looked up or shared: registering equal
    // materials twice gives two ids, and their pieces can then need separate draws.
    return static_cast<MaterialId>(impl_->materials.size() - 1);
}

void Renderer::SetMaterial(MaterialId id, const Material& material) {
    if (id < 0 || static_cast<std::size_t>(id) >= impl_->materials.size()) {
        Log::Warning("render: SetMaterial with unknown material id " + std::to_string(id) + " ignored");
        return;
    }
    impl_->materials[static_cast<std::size_t>(id)] = material;
    // Marked even when the new values equal the old, so this call takes the material out of the
    // cross-texture merge for good. Materials meant for merging should get their values in
    // CreateMaterial.
    impl_->MarkEdited(id);
}

const Material* Renderer::FindMaterial(MaterialId id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= impl_->materials.size()) return nullptr;
    // Points into a vector: a later CreateMaterial may move its contents, so the pointer should be
    // used at once and not stored.
    return &impl_->materials[static_cast<std::size_t>(id)];
}

void Renderer::Draw(const RenderFrame& frame) { impl_->Draw(frame); }

// The returned reference is to the live counters, which the next Draw clears; copy them to compare
// two frames.
const RenderStats& Renderer::Stats() const { return impl_->stats; }

void Renderer::SetSettings(const RenderSettings& settings) { impl_->Apply(settings); }
const RenderSettings& Renderer::Settings() const { return impl_->settings; }
const std::string& Renderer::GlRenderer() const { return impl_->glRenderer; }
bool Renderer::IsSoftware() const { return impl_->software; }

}  // namespace hw
