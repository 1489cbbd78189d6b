#include "platform/render/ProceduralArt.h"

// Index
// [SECTION] Noise
// [SECTION] Textures
// [SECTION] Signed distances (sprites are drawn from these, anti-aliased by distance)
// [SECTION] Sprites

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

namespace hw {

namespace {

// [SECTION] Noise

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float Lattice(int x, int y, int period, std::uint32_t seed) {
    const auto wx = static_cast<std::uint32_t>(((x % period) + period) % period);
    const auto wy = static_cast<std::uint32_t>(((y % period) + period) % period);
    return static_cast<float>(Hash(wx, wy, seed) & 0xffffu) / 65535.0f;
}

// Value noise that repeats every `period` cells: u, v in 0..1 cover the tile once.
float TileNoise(float u, float v, int period, std::uint32_t seed) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    const float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
}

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

using TexelFn = glm::vec3 (*)(float u, float v, int size);

glm::vec3 Asphalt(float u, float v, int) {
    const float n = Fbm(u, v, 8, 5, 11);
    const float grit = TileNoise(u, v, 128, 12);
    const float g = 0.26f + 0.12f * n + 0.07f * (grit - 0.5f);
    return {g, g, g * 1.03f};
}

glm::vec3 Road(float u, float v, int size) {
    glm::vec3 c = Asphalt(u, v, size);
    const float wear = 0.85f + 0.15f * TileNoise(u, v, 32, 21);
    auto band = [](float x, float a, float b) { return x >= a && x <= b; };
    if (band(u, 0.045f, 0.075f) || band(u, 0.925f, 0.955f)) c = glm::mix(c, glm::vec3(0.92f), wear);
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

glm::vec3 Concrete(float u, float v, int size) {
    const float n = Fbm(u, v, 8, 4, 51);
    float g = 0.62f + 0.12f * n;
    const float px = 1.5f / static_cast<float>(size);
    const float fu = std::fmod(u * 2.0f, 1.0f), fv = std::fmod(v * 2.0f, 1.0f);
    if (fu < px * 2.0f || fv < px * 2.0f) g *= 0.78f;  // slab joints
    return glm::vec3(g);
}

glm::vec3 Checker(float u, float v, int) {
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
constexpr std::array<NamedTexture, 8> kTextures{{
    {"asphalt", Asphalt}, {"road", Road}, {"grass", Grass}, {"dirt", Dirt},
    {"concrete", Concrete}, {"checker", Checker}, {"stripes", Stripes}, {"white", White},
}};

// [SECTION] Signed distances
// Sprite space: x right, y down, both -1..1 across the picture. Negative inside.

using Sdf = std::function<float(glm::vec2)>;

float Circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }

float RoundBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) {
    const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(r);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Any simple polygon (after the well-known even-odd distance formulation).
template <std::size_t N>
float Polygon(glm::vec2 p, const std::array<glm::vec2, N>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        const glm::vec2 e = v[j] - v[i], w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float Ring(glm::vec2 p, float r, float thickness) { return std::abs(glm::length(p) - r) - thickness; }

float Minus(float a, float b) { return std::max(a, -b); }

// [SECTION] Sprites

struct Canvas {
    int size;
    std::vector<glm::vec4> px;  // premultiplied
    explicit Canvas(int s) : size(s), px(static_cast<std::size_t>(s) * static_cast<std::size_t>(s)) {}

    // Composites `colour` over the picture where `shape` is inside, with a one-pixel soft edge.
    void Fill(const Sdf& shape, glm::vec4 colour) {
        FillWith(shape, [colour](glm::vec2) { return colour; });
    }
    void FillWith(const Sdf& shape, const std::function<glm::vec4(glm::vec2)>& paint) {
        const float pixel = 2.0f / static_cast<float>(size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const glm::vec2 p((static_cast<float>(x) + 0.5f) * pixel - 1.0f,
                                  (static_cast<float>(y) + 0.5f) * pixel - 1.0f);
                const float cover = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f);
                if (cover <= 0.0f) continue;
                const glm::vec4 c = paint(p);
                const float a = c.a * cover;
                glm::vec4& d = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                  static_cast<std::size_t>(x)];
                d = glm::vec4(glm::vec3(c) * a, a) + d * (1.0f - a);
            }
        }
    }
    PixelImage Image() const {
        PixelImage img(size, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const glm::vec4 c = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                       static_cast<std::size_t>(x)];
                const glm::vec3 straight = c.a > 0.0f ? glm::vec3(c) / c.a : glm::vec3(1.0f);
                img.Set(x, y, ToRgba(straight, c.a));
            }
        }
        return img;
    }
};

const glm::vec4 kWhite(1.0f);

void DrawRounded(Canvas& c) { c.Fill([](glm::vec2 p) { return RoundBox(p, {0, 0}, {0.98f, 0.98f}, 0.45f); }, kWhite); }

void DrawCircle(Canvas& c) { c.Fill([](glm::vec2 p) { return Circle(p, {0, 0}, 0.97f); }, kWhite); }

void DrawArrow(Canvas& c) {
    c.Fill([](glm::vec2 p) {
        const float head = Polygon<3>(p, {{{0.0f, -0.95f}, {0.8f, -0.05f}, {-0.8f, -0.05f}}});
        const float shaft = RoundBox(p, {0.0f, 0.42f}, {0.3f, 0.55f}, 0.06f);
        return std::min(head, shaft);
    }, kWhite);
}

void DrawCoin(Canvas& c) {
    c.Fill([](glm::vec2 p) { return Circle(p, {0, 0}, 0.97f); }, {0.78f, 0.52f, 0.08f, 1.0f});
    c.FillWith([](glm::vec2 p) { return Circle(p, {0, 0}, 0.84f); }, [](glm::vec2 p) {
        const float t = std::clamp(0.5f - 0.5f * (p.x + p.y) * 0.7f, 0.0f, 1.0f);
        return glm::vec4(glm::mix(glm::vec3(0.93f, 0.66f, 0.10f), glm::vec3(1.0f, 0.86f, 0.30f), t), 1.0f);
    });
    c.Fill([](glm::vec2 p) { return Ring(p, 0.70f, 0.025f); }, {0.80f, 0.55f, 0.08f, 1.0f});
    std::array<glm::vec2, 10> star{};
    for (std::size_t i = 0; i < star.size(); ++i) {
        const float a = -glm::half_pi<float>() + static_cast<float>(i) * glm::pi<float>() / 5.0f;
        const float r = (i % 2 == 0) ? 0.52f : 0.22f;
        star[i] = {std::cos(a) * r, std::sin(a) * r + 0.03f};
    }
    c.Fill([star](glm::vec2 p) { return Polygon<10>(p, star); }, {1.0f, 0.95f, 0.62f, 1.0f});
    c.Fill([](glm::vec2 p) { return Capsule(p, {-0.45f, -0.55f}, {-0.2f, -0.72f}, 0.06f); },
           {1.0f, 1.0f, 1.0f, 0.55f});
}

void DrawFuel(Canvas& c) {
    c.Fill([](glm::vec2 p) {
        float body = RoundBox(p, {-0.22f, 0.08f}, {0.46f, 0.74f}, 0.12f);
        body = Minus(body, RoundBox(p, {-0.22f, -0.3f}, {0.28f, 0.2f}, 0.05f));
        const float base = RoundBox(p, {-0.22f, 0.86f}, {0.62f, 0.09f}, 0.03f);
        float hose = Capsule(p, {0.24f, 0.1f}, {0.62f, 0.1f}, 0.07f);
        hose = std::min(hose, Capsule(p, {0.62f, 0.1f}, {0.62f, 0.55f}, 0.07f));
        hose = std::min(hose, Capsule(p, {0.62f, -0.55f}, {0.62f, 0.1f}, 0.07f));
        hose = std::min(hose, Capsule(p, {0.62f, -0.55f}, {0.40f, -0.78f}, 0.08f));
        return std::min({body, base, hose});
    }, kWhite);
}

void DrawRepair(Canvas& c) {
    c.Fill([](glm::vec2 p) {
        const float handle = Capsule(p, {-0.62f, 0.62f}, {0.22f, -0.22f}, 0.15f);
        float head = Circle(p, {0.38f, -0.38f}, 0.42f);
        head = Minus(head, Capsule(p, {0.42f, -0.42f}, {0.95f, -0.95f}, 0.15f));
        const float hole = Circle(p, {-0.56f, 0.56f}, 0.06f);
        return Minus(std::min(handle, head), hole);
    }, kWhite);
}

void DrawPause(Canvas& c) {
    c.Fill([](glm::vec2 p) {
        return std::min(RoundBox(p, {-0.36f, 0.0f}, {0.18f, 0.72f}, 0.07f),
                        RoundBox(p, {0.36f, 0.0f}, {0.18f, 0.72f}, 0.07f));
    }, kWhite);
}

void DrawHome(Canvas& c) {
    c.Fill([](glm::vec2 p) {
        const float roof = Polygon<3>(p, {{{0.0f, -0.92f}, {0.96f, -0.02f}, {-0.96f, -0.02f}}});
        const float chimney = RoundBox(p, {0.52f, -0.58f}, {0.11f, 0.26f}, 0.02f);
        float body = RoundBox(p, {0.0f, 0.42f}, {0.64f, 0.5f}, 0.04f);
        body = Minus(body, RoundBox(p, {0.0f, 0.62f}, {0.17f, 0.32f}, 0.04f));
        return std::min({roof, chimney, body});
    }, kWhite);
}

void DrawRestart(Canvas& c) {
    c.Fill([](glm::vec2 p) {
        float ring = Ring(p, 0.62f, 0.13f);
        const float angle = std::atan2(p.y, p.x);  // y down: -pi/2 is the top
        if (angle > -glm::half_pi<float>() && angle < -0.35f) ring = std::max(ring, 0.05f);
        const float head = Polygon<3>(p, {{{0.42f, -0.62f}, {-0.02f, -0.98f}, {-0.02f, -0.26f}}});
        return std::min(ring, head);
    }, kWhite);
}

void DrawRadio(Canvas& c) {
    c.Fill([](glm::vec2 p) {
        float body = RoundBox(p, {0.0f, 0.28f}, {0.92f, 0.6f}, 0.16f);
        body = Minus(body, Circle(p, {-0.42f, 0.28f}, 0.34f));
        body = std::min(body, Circle(p, {-0.42f, 0.28f}, 0.14f));
        body = Minus(body, RoundBox(p, {0.42f, 0.08f}, {0.3f, 0.12f}, 0.04f));
        body = Minus(body, Circle(p, {0.27f, 0.54f}, 0.1f));
        body = Minus(body, Circle(p, {0.58f, 0.54f}, 0.1f));
        const float antenna = Capsule(p, {-0.55f, -0.36f}, {0.55f, -0.95f}, 0.05f);
        return std::min(body, antenna);
    }, kWhite);
}

void DrawSteeringWheel(Canvas& c) {
    c.Fill([](glm::vec2 p) {
        const float rim = Ring(p, 0.82f, 0.13f);
        const float hub = Circle(p, {0, 0}, 0.24f);
        const float spokes = std::min({Capsule(p, {0, 0}, {-0.8f, 0.06f}, 0.09f),
                                       Capsule(p, {0, 0}, {0.8f, 0.06f}, 0.09f),
                                       Capsule(p, {0, 0}, {0.0f, 0.8f}, 0.09f)});
        return std::min({rim, hub, spokes});
    }, kWhite);
}

void DrawJoystickBase(Canvas& c) {
    c.Fill([](glm::vec2 p) { return Circle(p, {0, 0}, 0.97f); }, {0.1f, 0.1f, 0.12f, 0.35f});
    c.Fill([](glm::vec2 p) { return Ring(p, 0.93f, 0.035f); }, {1.0f, 1.0f, 1.0f, 0.85f});
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * glm::half_pi<float>();
        const glm::vec2 dir(std::cos(a), std::sin(a)), side(-dir.y, dir.x);
        const std::array<glm::vec2, 3> tri{dir * 0.82f, dir * 0.66f + side * 0.12f,
                                           dir * 0.66f - side * 0.12f};
        c.Fill([tri](glm::vec2 p) { return Polygon<3>(p, tri); }, {1.0f, 1.0f, 1.0f, 0.6f});
    }
}

void DrawJoystickKnob(Canvas& c) {
    c.Fill([](glm::vec2 p) { return Circle(p, {0, 0}, 0.97f); }, {0.55f, 0.58f, 0.62f, 1.0f});
    c.FillWith([](glm::vec2 p) { return Circle(p, {0, 0}, 0.86f); }, [](glm::vec2 p) {
        const float t = std::clamp(glm::length(p - glm::vec2(-0.3f, -0.3f)) / 1.2f, 0.0f, 1.0f);
        return glm::vec4(glm::mix(glm::vec3(1.0f), glm::vec3(0.78f, 0.8f, 0.84f), t), 1.0f);
    });
}

struct NamedSprite {
    std::string_view name;
    void (*draw)(Canvas&);
    float border;  // fraction of the size kept unstretched
};
constexpr std::array<NamedSprite, 13> kSprites{{
    {"rounded", DrawRounded, 0.25f},
    {"circle", DrawCircle, 0.0f},
    {"arrow", DrawArrow, 0.0f},
    {"coin", DrawCoin, 0.0f},
    {"icon_fuel", DrawFuel, 0.0f},
    {"icon_repair", DrawRepair, 0.0f},
    {"icon_pause", DrawPause, 0.0f},
    {"icon_home", DrawHome, 0.0f},
    {"icon_restart", DrawRestart, 0.0f},
    {"icon_radio", DrawRadio, 0.0f},
    {"wheel", DrawSteeringWheel, 0.0f},
    {"joystick_base", DrawJoystickBase, 0.0f},
    {"joystick_knob", DrawJoystickKnob, 0.0f},
}};

}  // namespace

PixelImage GenerateTexture(std::string_view name, int size) {
    size = std::clamp(size, 8, 2048);
    for (const NamedTexture& t : kTextures) {
        if (t.name != name) continue;
        PixelImage img(size, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
                img.Set(x, y, ToRgba(t.fn(u, v, size)));
            }
        }
        return img;
    }
    return {};
}

std::span<const std::string_view> GeneratedTextureNames() {
    static const std::array<std::string_view, kTextures.size()> names = [] {
        std::array<std::string_view, kTextures.size()> n{};
        for (std::size_t i = 0; i < kTextures.size(); ++i) n[i] = kTextures[i].name;
        return n;
    }();
    return names;
}

GeneratedSprite GenerateSprite(std::string_view name, int size) {
    size = std::clamp(size, 8, 1024);
    for (const NamedSprite& s : kSprites) {
        if (s.name != name) continue;
        Canvas canvas(size);
        s.draw(canvas);
        return {canvas.Image(), static_cast<int>(s.border * static_cast<float>(size))};
    }
    return {};
}

std::span<const std::string_view> GeneratedSpriteNames() {
    static const std::array<std::string_view, kSprites.size()> names = [] {
        std::array<std::string_view, kSprites.size()> n{};
        for (std::size_t i = 0; i < kSprites.size(); ++i) n[i] = kSprites[i].name;
        return n;
    }();
    return names;
}

}  // namespace hw
