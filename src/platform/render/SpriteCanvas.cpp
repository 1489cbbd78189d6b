/*
 * Paints pictures from distance functions and keeps the table that finds such a painting routine
 * by name. GenerateSprite looks up a name, runs its recipe on a new canvas and converts the result
 * to 8-bit pixels. The canvas accumulates premultiplied floats, and each fill is laid over the
 * earlier ones, so the order of calls in a recipe is its layer order. Registration, lookup and the
 * name list share one table, which already holds the built-in sprites when it is first reached.
 */
#include "platform/render/SpriteCanvas.h"

// Index
// [SECTION] Signed distances
// [SECTION] Canvas
// [SECTION] Primitives (the platform's own sprites)
// [SECTION] Table

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

namespace hw {

// [SECTION] Signed distances

namespace sdf {

float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// Measures the distance to a box shrunk by r, then takes r off, which rounds the corners. The
// length term counts outside the inner box, the min/max term inside it. With half 0.98 and r 0.45,
// the point (0.98, 0) gives q = (0.45, -0.53), so 0.45 + 0 - 0.45 = 0: on the edge.
float RoundBox(Vec2 p, Vec2 c, Vec2 half, float r) {
    const Vec2 q = glm::abs(p - c) - half + Vec2(r);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    // The nearest point on the segment, as a fraction of its length; the clamp is what makes the
    // ends round. The points a and b must differ, or this divides by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// The thickness reaches to both sides of r: radius 0.82 with 0.13 covers 0.69 to 0.95.
float Ring(Vec2 p, float r, float thickness) { return std::abs(glm::length(p) - r) - thickness; }

}  // namespace sdf

// [SECTION] Canvas

SpriteCanvas::SpriteCanvas(int size)
    : size_(std::max(size, 1)), px_(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_)) {}

void SpriteCanvas::Fill(const Shape& shape, Vec4 colour) {
    FillWith(shape, [colour](Vec2) { return colour; });
}

void SpriteCanvas::FillWith(const Shape& shape, const Paint& paint) {
    const float pixel = 2.0f / static_cast<float>(size_);
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            const Vec2 p((static_cast<float>(x) + 0.5f) * pixel - 1.0f, (static_cast<float>(y) + 0.5f) * pixel - 1.0f);
            // Half a pixel inside the edge gives full cover, on the edge 0.5, half a pixel outside
            // none. The soft edge is one pixel wide only where the shape returns true distances in
            // sprite units.
            const float cover = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f);
            if (cover <= 0.0f) continue;
            const Vec4 c = paint(p);
            const float a = c.a * cover;
            Vec4& d = px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(x)];
            // Source-over in premultiplied form: half-covered opaque white on an empty pixel
            // stores 0.5 in all four channels.
            d = Vec4(Vec3(c) * a, a) + d * (1.0f - a);
        }
    }
}

PixelImage SpriteCanvas::Image() const {
    auto q = [](float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    PixelImage img(size_, size_);
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            const Vec4 c = px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(x)];
            // Undoes the premultiplication. Empty pixels become transparent white, so that texture
            // filtering does not pull dark colour into the soft edges.
            const Vec3 straight = c.a > 0.0f ? Vec3(c) / c.a : Vec3(1.0f);
            img.Set(x, y, {q(straight.r), q(straight.g), q(straight.b), q(c.a)});
        }
    }
    return img;
}

// [SECTION] Primitives (the platform's own sprites)

namespace {

const Vec4 kWhite(1.0f);

void DrawRounded(SpriteCanvas& c) { c.Fill([](Vec2 p) { return sdf::RoundBox(p, {0, 0}, {0.98f, 0.98f}, 0.45f); }, kWhite); }

void DrawCircle(SpriteCanvas& c) { c.Fill([](Vec2 p) { return sdf::Circle(p, {0, 0}, 0.97f); }, kWhite); }

void DrawArrow(SpriteCanvas& c) {
    c.Fill([](Vec2 p) {
        const float head = sdf::Polygon<3>(p, {{{0.0f, -0.95f}, {0.8f, -0.05f}, {-0.8f, -0.05f}}});
        // Spans y -0.13 to 0.97 and so overlaps the head, which ends at -0.05; the union shows no
        // gap. With y down, the arrow points up.
        const float shaft = sdf::RoundBox(p, {0.0f, 0.42f}, {0.3f, 0.55f}, 0.06f);
        return std::min(head, shaft);
    }, kWhite);
}

void DrawSteeringWheel(SpriteCanvas& c) {
    c.Fill([](Vec2 p) {
        const float rim = sdf::Ring(p, 0.82f, 0.13f);
        const float hub = sdf::Circle(p, {0, 0}, 0.24f);
        const float spokes = std::min({sdf::Capsule(p, {0, 0}, {-0.8f, 0.06f}, 0.09f),
                                       sdf::Capsule(p, {0, 0}, {0.8f, 0.06f}, 0.09f),
                                       sdf::Capsule(p, {0, 0}, {0.0f, 0.8f}, 0.09f)});
        return std::min({rim, hub, spokes});
    }, kWhite);
}

// A foot pedal seen from above: a tall plate with grip ribs cut through it.
void DrawPedal(SpriteCanvas& c) {
    c.Fill([](Vec2 p) {
        float plate = sdf::RoundBox(p, {0, 0}, {0.62f, 0.95f}, 0.24f);
        for (int i = -2; i <= 2; ++i) {
            const float y = 0.3f * static_cast<float>(i);
            // Ribs end at x = ±0.42 including their round caps, inside the plate's ±0.62, so its
            // sides stay whole.
            plate = sdf::Minus(plate, sdf::Capsule(p, {-0.36f, y}, {0.36f, y}, 0.06f));
        }
        return plate;
    }, kWhite);
}

void DrawJoystickBase(SpriteCanvas& c) {
    c.Fill([](Vec2 p) { return sdf::Circle(p, {0, 0}, 0.97f); }, {0.1f, 0.1f, 0.12f, 0.35f});
    c.Fill([](Vec2 p) { return sdf::Ring(p, 0.93f, 0.035f); }, {1.0f, 1.0f, 1.0f, 0.85f});
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * glm::half_pi<float>();
        // For i = 0 the direction is (1, 0): the tip lies at (0.82, 0) and the base corners at
        // (0.66, ±0.12), pointing outward.
        const Vec2 dir(std::cos(a), std::sin(a)), side(-dir.y, dir.x);
        const std::array<Vec2, 3> tri{dir * 0.82f, dir * 0.66f + side * 0.12f,
                                           dir * 0.66f - side * 0.12f};
        c.Fill([tri](Vec2 p) { return sdf::Polygon<3>(p, tri); }, {1.0f, 1.0f, 1.0f, 0.6f});
    }
}

void DrawJoystickKnob(SpriteCanvas& c) {
    c.Fill([](Vec2 p) { return sdf::Circle(p, {0, 0}, 0.97f); }, {0.55f, 0.58f, 0.62f, 1.0f});
    c.FillWith([](Vec2 p) { return sdf::Circle(p, {0, 0}, 0.86f); }, [](Vec2 p) {
        // The highlight sits up and left of the centre; (0.6, 0.6) is about 1.27 away, so t clamps
        // to 1 and takes the darkest shade.
        const float t = std::clamp(glm::length(p - Vec2(-0.3f, -0.3f)) / 1.2f, 0.0f, 1.0f);
        return Vec4(glm::mix(Vec3(1.0f), Vec3(0.78f, 0.8f, 0.84f), t), 1.0f);
    });
}

// [SECTION] Table

struct NamedSprite {
    std::string_view name;
    SpriteRecipe recipe;
};

struct Table {
    std::vector<NamedSprite> sprites{{
        {"rounded", {DrawRounded, 0.25f}},
        {"circle", {DrawCircle, 0.0f}},
        {"arrow", {DrawArrow, 0.0f}},
        {"wheel", {DrawSteeringWheel, 0.0f}},
        {"pedal", {DrawPedal, 0.0f}},
        {"joystick_base", {DrawJoystickBase, 0.0f}},
        {"joystick_knob", {DrawJoystickKnob, 0.0f}},
    }};
    // Mirrors the names in `sprites`, in the same order; whatever adds to one must add to the
    // other.
    std::vector<std::string_view> names;
    Table() {
        for (const NamedSprite& s : sprites) names.push_back(s.name);
    }
};

Table& TheTable() {
    // Built on the first call, so it is ready however early a sprite is registered.
    static Table table;
    return table;
}

}  // namespace

void RegisterSprite(std::string_view name, SpriteRecipe recipe) {
    Table& t = TheTable();
    // GenerateSprite calls the draw function without a check, so a recipe lacking one must not
    // enter the table.
    if (!recipe.draw) return;
    for (const NamedSprite& s : t.sprites)
        if (s.name == name) return;
    t.sprites.push_back({name, recipe});
    t.names.push_back(name);
}

GeneratedSprite GenerateSprite(std::string_view name, int size) {
    size = std::clamp(size, 8, 1024);
    for (const NamedSprite& s : TheTable().sprites) {
        if (s.name != name) continue;
        SpriteCanvas canvas(size);
        s.recipe.draw(canvas);
        // The border fraction becomes whole pixels, rounded down: 0.25 of 128 is 32. It uses the
        // clamped size, matching the picture.
        return {canvas.Image(), static_cast<int>(s.recipe.border * static_cast<float>(size))};
    }
    return {};
}

const std::vector<std::string_view>& GeneratedSpriteNames() { return TheTable().names; }

}  // namespace hw
