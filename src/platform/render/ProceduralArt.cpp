/*
 * Draws tiling textures on the CPU from hashed value noise and simple patterns. GenerateTexture
 * finds a name in kTextures and calls that entry's function once per texel with u and v in 0..1,
 * then rounds the colour to bytes. The grainy textures build on TileNoise and Fbm, whose lattice
 * wraps at the period, so opposite edges of a tile meet. The seeds are constants, so the same name
 * and size give the same picture.
 */
#include "platform/render/ProceduralArt.h"

// Index
// [SECTION] Noise
// [SECTION] Textures
// (Sprites are drawn by SpriteCanvas.cpp.)

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

namespace hw {

namespace {

// [SECTION] Noise

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    // Unsigned on purpose: the products wrap round by definition, where signed ones would
    // overflow.
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float Lattice(int x, int y, int period, std::uint32_t seed) {
    // % keeps the sign of its left side, so the period is added before the second %. With period
    // 8, x = -1 gives 7 and x = 8 gives 0, which is what makes the right edge use the left edge's
    // values.
    const auto wx = static_cast<std::uint32_t>(((x % period) + period) % period);
    const auto wy = static_cast<std::uint32_t>(((y % period) + period) % period);
    return static_cast<float>(Hash(wx, wy, seed) & 0xffffu) / 65535.0f;
}

// Value noise that repeats every `period` cells: u, v in 0..1 cover the tile once.
float TileNoise(float u, float v, int period, std::uint32_t seed) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Smoothstep: 0.25 becomes 0.0625 * 2.5 = 0.156. The slope is zero at both ends, so no crease
    // shows along the cell borders.
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    const float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
}

// Sums octaves of TileNoise, each with twice the cells and half the weight of the one before. The
// period stays whole, so each octave still tiles. Dividing by the summed weights (0.75 for two
// octaves) keeps the result in 0..1; `octaves` must be at least 1, or this is 0 / 0.
float Fbm(float u, float v, int basePeriod, int octaves, std::uint32_t seed) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    int period = basePeriod;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * TileNoise(u, v, period, seed + static_cast<std::uint32_t>(i));
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

Rgba8 ToRgba(glm::vec3 c, float a = 1.0f) {
    auto q = [](float f) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
    };
    return {q(c.r), q(c.g), q(c.b), q(a)};
}

// [SECTION] Textures

using TexelFn = glm::vec4 (*)(float u, float v, int size);

// Gives a colour-only function the signature of TexelFn. F is a template argument, not a
// parameter, so the result is a plain function pointer that fits the table.
template <glm::vec3 (*F)(float, float, int)>
glm::vec4 Opaque(float u, float v, int size) {
    return {F(u, v, size), 1.0f};
}

glm::vec3 Asphalt(float u, float v, int) {
    const float n = Fbm(u, v, 8, 5, 11);
    const float grit = TileNoise(u, v, 128, 12);
    const float g = 0.26f + 0.12f * n + 0.07f * (grit - 0.5f);
    return {g, g, g * 1.03f};
}

glm::vec3 Road(float u, float v, int size) {
    glm::vec3 c = Asphalt(u, v, size);
    // Darker, smoother bands where the wheels run, and paint worn through in patches.
    const auto track = [](float x, float a, float b) { return x >= a && x <= b; };
    if (track(u, 0.17f, 0.33f) || track(u, 0.67f, 0.83f)) c *= 0.86f + 0.06f * TileNoise(u, v, 16, 23);
    const float scuff = TileNoise(u, v, 64, 22);
    // At the lowest noise this is 0.5 - 0.125 = 0.375, so worn paint keeps at least that share of
    // its colour; the top end is cut at 1.
    const float wear = std::clamp(0.5f + 0.5f * TileNoise(u, v, 8, 21) + 0.25f * (scuff - 0.5f), 0.25f, 1.0f);
    auto band = [](float x, float a, float b) { return x >= a && x <= b; };
    if (band(u, 0.045f, 0.075f) || band(u, 0.925f, 0.955f)) c = glm::mix(c, glm::vec3(0.92f), wear);
    // Paint on the first half of v only, which makes one dash and one gap per repeat.
    if (band(u, 0.485f, 0.515f) && std::fmod(v, 1.0f) < 0.5f)
        c = glm::mix(c, glm::vec3(0.95f, 0.78f, 0.18f), wear);
    return c;
}

glm::vec3 Grass(float u, float v, int) {
    const float n = Fbm(u, v, 4, 5, 31);
    const float blades = TileNoise(u, v, 128, 32);
    const glm::vec3 dark(0.21f, 0.36f, 0.14f), light(0.40f, 0.54f, 0.24f);
    return glm::mix(dark, light, std::clamp(n * 1.2f - 0.1f + 0.25f * (blades - 0.5f), 0.0f, 1.0f));
}

glm::vec3 Dirt(float u, float v, int) {
    const float n = Fbm(u, v, 6, 5, 41);
    const float pebbles = TileNoise(u, v, 64, 42);
    const glm::vec3 base(0.45f, 0.34f, 0.22f);
    return base * (0.75f + 0.45f * n) + glm::vec3(pebbles > 0.85f ? 0.08f : 0.0f);
}

// Road-side gravel: pale stones packed in darker grit. The alpha holds the grain of bare earth
// in broad patches, which the ground's cover blend uses for the earth's shade and to break up
// the edges between grass, earth and gravel.
glm::vec4 Gravel(float u, float v, int) {
    const float n = Fbm(u, v, 8, 4, 61);
    const float stones = TileNoise(u, v, 48, 62) * 0.6f + TileNoise(u, v, 96, 63) * 0.4f;
    glm::vec3 c = glm::vec3(0.55f, 0.52f, 0.47f) * (0.82f + 0.3f * n);
    // Stones fade in from 0.62 and are fully pale at about 0.79 (0.62 + 1/6), so their rims stay
    // soft.
    if (stones > 0.62f) c = glm::mix(c, glm::vec3(0.74f, 0.71f, 0.66f), std::clamp((stones - 0.62f) * 6.0f, 0.0f, 1.0f));
    if (stones < 0.3f) c *= 0.72f;
    // Stretches the noise about its middle for stronger patches: 0.5 stays 0.5, while 0.3 becomes
    // 0.06.
    const float grain = std::clamp((Fbm(u, v, 4, 4, 64) - 0.5f) * 2.2f + 0.5f, 0.0f, 1.0f);
    return {c, grain};
}

glm::vec3 Concrete(float u, float v, int size) {
    const float n = Fbm(u, v, 8, 4, 51);
    float g = 0.62f + 0.12f * n;
    // fu runs twice as fast as u, so the limit of 3 / size in fu is a joint about 1.5 texels wide
    // at any texture size.
    const float px = 1.5f / static_cast<float>(size);
    const float fu = std::fmod(u * 2.0f, 1.0f), fv = std::fmod(v * 2.0f, 1.0f);
    if (fu < px * 2.0f || fv < px * 2.0f) g *= 0.78f;  // slab joints
    return glm::vec3(g);
}

glm::vec3 Checker(float u, float v, int) {
    // Eight squares a side, an even number, so the alternation carries on across the tile's edge.
    const int cu = static_cast<int>(u * 8.0f), cv = static_cast<int>(v * 8.0f);
    return ((cu + cv) % 2 == 0) ? glm::vec3(0.9f) : glm::vec3(0.35f);
}

glm::vec3 Stripes(float u, float v, int) {
    // Diagonal warning stripes, four per tile; diagonal so they tile in both directions.
    const float s = std::fmod((u + v) * 4.0f, 1.0f);
    return s < 0.5f ? glm::vec3(0.95f, 0.75f, 0.10f) : glm::vec3(0.12f);
}

glm::vec3 White(float, float, int) { return glm::vec3(1.0f); }

struct NamedTexture {
    std::string_view name;
    TexelFn fn;
};
constexpr std::array<NamedTexture, 9> kTextures{{
    {"asphalt", Opaque<Asphalt>}, {"road", Opaque<Road>}, {"grass", Opaque<Grass>}, {"dirt", Opaque<Dirt>},
    {"concrete", Opaque<Concrete>}, {"checker", Opaque<Checker>}, {"stripes", Opaque<Stripes>}, {"white", Opaque<White>},
    {"gravel", Gravel},
}};

}  // namespace

PixelImage GenerateTexture(std::string_view name, int size) {
    size = std::clamp(size, 8, 2048);
    for (const NamedTexture& t : kTextures) {
        if (t.name != name) continue;
        PixelImage img(size, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Sampled at texel centres: at size 256, u runs from 0.002 to 0.998, and the step
                // across the tile's edge is one texel, as it is inside.
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
                const glm::vec4 c = t.fn(u, v, size);
                img.Set(x, y, ToRgba(glm::vec3(c), c.a));
            }
        }
        return img;
    }
    return {};
}

std::span<const std::string_view> GeneratedTextureNames() {
    // Built once and kept for the whole run, as the returned span only points at it.
    static const std::array<std::string_view, kTextures.size()> names = [] {
        std::array<std::string_view, kTextures.size()> n{};
        for (std::size_t i = 0; i < kTextures.size(); ++i) n[i] = kTextures[i].name;
        return n;
    }();
    return names;
}

}  // namespace hw
