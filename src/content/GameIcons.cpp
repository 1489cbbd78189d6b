/*
 * Paints small pictures from signed-distance shapes: a lambda returns the distance from point p to
 * the shape, negative inside, and the canvas fills it with a colour. Inside a lambda, std::min
 * joins shapes, Minus cuts one out of another and std::max keeps what two share. Coordinates run
 * from about -1 to 1 with y pointing down, so negative y is the upper half. Separate fills stack
 * in call order, later ones on top. RegisterGameIcons ties each drawing function to its sprite
 * name; the functions share no changing state.
 */
#include "content/GameIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/render/SpriteCanvas.h"

namespace hw {
namespace {

using sdf::Capsule;
using sdf::Circle;
using sdf::Minus;
using sdf::Polygon;
using sdf::Ring;
using sdf::RoundBox;

constexpr float kPi = std::numbers::pi_v<float>;
const Vec4 kWhite(1.0f);

// Gives a at t = 0 and b at t = 1. It does not clamp, so the gradients below clamp t themselves.
Vec3 Mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

void DrawCoin(SpriteCanvas& c) {
    c.Fill([](Vec2 p) { return Circle(p, {0, 0}, 0.97f); }, {0.78f, 0.52f, 0.08f, 1.0f});
    c.FillWith([](Vec2 p) { return Circle(p, {0, 0}, 0.84f); }, [](Vec2 p) {
        // Lightens toward the upper left: t is 0.85 at (-0.5, -0.5) and 0.15 at (0.5, 0.5).
        const float t = std::clamp(0.5f - 0.5f * (p.x + p.y) * 0.7f, 0.0f, 1.0f);
        return Vec4(Mix(Vec3(0.93f, 0.66f, 0.10f), Vec3(1.0f, 0.86f, 0.30f), t), 1.0f);
    });
    c.Fill([](Vec2 p) { return Ring(p, 0.70f, 0.025f); }, {0.80f, 0.55f, 0.08f, 1.0f});
    std::array<Vec2, 10> star{};
    for (std::size_t i = 0; i < star.size(); ++i) {
        // Ten points 36 degrees apart, starting at the top because y points down. Even ones lie at
        // radius 0.52 and odd ones at 0.22, which makes five tips; the first lands at (0, -0.49)
        // after the 0.03 shift down.
        const float a = -(kPi / 2.0f) + static_cast<float>(i) * kPi / 5.0f;
        const float r = (i % 2 == 0) ? 0.52f : 0.22f;
        star[i] = {std::cos(a) * r, std::sin(a) * r + 0.03f};
    }
    c.Fill([star](Vec2 p) { return Polygon<10>(p, star); }, {1.0f, 0.95f, 0.62f, 1.0f});
    c.Fill([](Vec2 p) { return Capsule(p, {-0.45f, -0.55f}, {-0.2f, -0.72f}, 0.06f); },
           {1.0f, 1.0f, 1.0f, 0.55f});
}

void DrawFuel(SpriteCanvas& c) {
    c.Fill([](Vec2 p) {
        float body = RoundBox(p, {-0.22f, 0.08f}, {0.46f, 0.74f}, 0.12f);
        body = Minus(body, RoundBox(p, {-0.22f, -0.3f}, {0.28f, 0.2f}, 0.05f));
        const float base = RoundBox(p, {-0.22f, 0.86f}, {0.62f, 0.09f}, 0.03f);
        // The hose is four capsules that share end points, so their round ends close the corners.
        float hose = Capsule(p, {0.24f, 0.1f}, {0.62f, 0.1f}, 0.07f);
        hose = std::min(hose, Capsule(p, {0.62f, 0.1f}, {0.62f, 0.55f}, 0.07f));
        hose = std::min(hose, Capsule(p, {0.62f, -0.55f}, {0.62f, 0.1f}, 0.07f));
        hose = std::min(hose, Capsule(p, {0.62f, -0.55f}, {0.40f, -0.78f}, 0.08f));
        return std::min({body, base, hose});
    }, kWhite);
}

void DrawRepair(SpriteCanvas& c) {
    c.Fill([](Vec2 p) {
        const float handle = Capsule(p, {-0.62f, 0.62f}, {0.22f, -0.22f}, 0.15f);
        float head = Circle(p, {0.38f, -0.38f}, 0.42f);
        // The slot is cut from the head before the handle is joined. Its inner end overlaps the
        // tip of the handle, which a cut after the join would notch.
        head = Minus(head, Capsule(p, {0.42f, -0.42f}, {0.95f, -0.95f}, 0.15f));
        const float hole = Circle(p, {-0.56f, 0.56f}, 0.06f);
        // This hole lies in the handle, so it is cut from the joined shape.
        return Minus(std::min(handle, head), hole);
    }, kWhite);
}

void DrawPause(SpriteCanvas& c) {
    c.Fill([](Vec2 p) {
        // Each bar is 0.36 wide, and so is the gap between them (x from -0.18 to 0.18).
        return std::min(RoundBox(p, {-0.36f, 0.0f}, {0.18f, 0.72f}, 0.07f),
                        RoundBox(p, {0.36f, 0.0f}, {0.18f, 0.72f}, 0.07f));
    }, kWhite);
}

void DrawHome(SpriteCanvas& c) {
    c.Fill([](Vec2 p) {
        const float roof = Polygon<3>(p, {{{0.0f, -0.92f}, {0.96f, -0.02f}, {-0.96f, -0.02f}}});
        const float chimney = RoundBox(p, {0.52f, -0.58f}, {0.11f, 0.26f}, 0.02f);
        float body = RoundBox(p, {0.0f, 0.42f}, {0.64f, 0.5f}, 0.04f);
        // The door reaches y = 0.94, just past the body's lower edge at 0.92, so no thin sill is
        // left under it.
        body = Minus(body, RoundBox(p, {0.0f, 0.62f}, {0.17f, 0.32f}, 0.04f));
        return std::min({roof, chimney, body});
    }, kWhite);
}

void DrawRestart(SpriteCanvas& c) {
    c.Fill([](Vec2 p) {
        float ring = Ring(p, 0.62f, 0.13f);
        const float angle = std::atan2(p.y, p.x);  // y down: -pi/2 is the top
        // Opens the ring from the top to about 20 degrees above the right-hand side. Raising the
        // distance to at least 0.05 puts those points outside the shape, so they stay unfilled.
        if (angle > -(kPi / 2.0f) && angle < -0.35f) ring = std::max(ring, 0.05f);
        // The arrowhead's base is centred on the ring's line (y = -0.62) and starts at x = -0.02,
        // slightly over the ring's cut end, so the two join.
        const float head = Polygon<3>(p, {{{0.42f, -0.62f}, {-0.02f, -0.98f}, {-0.02f, -0.26f}}});
        return std::min(ring, head);
    }, kWhite);
}

void DrawRadio(SpriteCanvas& c) {
    c.Fill([](Vec2 p) {
        float body = RoundBox(p, {0.0f, 0.28f}, {0.92f, 0.6f}, 0.16f);
        body = Minus(body, Circle(p, {-0.42f, 0.28f}, 0.34f));
        // The inner disc is added back after the larger circle is cut; in the other order the cut
        // would remove it.
        body = std::min(body, Circle(p, {-0.42f, 0.28f}, 0.14f));
        body = Minus(body, RoundBox(p, {0.42f, 0.08f}, {0.3f, 0.12f}, 0.04f));
        body = Minus(body, Circle(p, {0.27f, 0.54f}, 0.1f));
        body = Minus(body, Circle(p, {0.58f, 0.54f}, 0.1f));
        const float antenna = Capsule(p, {-0.55f, -0.36f}, {0.55f, -0.95f}, 0.05f);
        return std::min(body, antenna);
    }, kWhite);
}


// The game's own icon (the desktop's menu, the package): a box truck on the road at dusk, on a
// rounded tile. Coloured, unlike the interface glyphs.
void DrawAppIcon(SpriteCanvas& c) {
    // Shared by the sky and the road, so both end at the same rounded edge.
    const auto tile = [](Vec2 p) { return RoundBox(p, {0, 0}, {0.94f, 0.94f}, 0.26f); };
    c.FillWith(tile, [](Vec2 p) {
        const float t = std::clamp(0.5f + 0.55f * p.y, 0.0f, 1.0f);  // y down: 0 at the top
        return Vec4(Mix(Vec3(0.16f, 0.22f, 0.42f), Vec3(0.98f, 0.58f, 0.22f), t), 1.0f);
    });
    c.Fill([](Vec2 p) { return Circle(p, {-0.5f, -0.5f}, 0.19f); }, {1.0f, 0.88f, 0.55f, 1.0f});
    // The road: dark asphalt across the bottom third, inside the tile, with a dashed centre line.
    c.Fill([tile](Vec2 p) { return std::max(tile(p), 0.5f - p.y); }, {0.18f, 0.18f, 0.2f, 1.0f});
    c.Fill([](Vec2 p) {
        float d = 1e9f;
        // Five dashes, centred at x = -0.8, -0.4, 0, 0.4 and 0.8. The limit is a little above 0.8
        // so that rounding in the repeated float additions cannot drop the last one.
        for (float x = -0.8f; x <= 0.81f; x += 0.4f) d = std::min(d, RoundBox(p, {x, 0.74f}, {0.1f, 0.025f}, 0.02f));
        return d;
    }, {0.95f, 0.85f, 0.35f, 1.0f});
    // The box (the cargo), then the cab with its window, the bumper and the wheels.
    c.Fill([](Vec2 p) { return RoundBox(p, {-0.24f, 0.12f}, {0.48f, 0.3f}, 0.05f); }, {0.96f, 0.96f, 0.94f, 1.0f});
    c.Fill([](Vec2 p) { return RoundBox(p, {-0.24f, 0.12f}, {0.4f, 0.03f}, 0.01f); }, {0.85f, 0.3f, 0.18f, 1.0f});
    c.Fill([](Vec2 p) {
        // The cab's floor at y = 0.42 is level with the bottom of the box (0.12 + 0.3), and a gap
        // of 0.04 separates the two.
        const float cab = Polygon<5>(p, {{{0.28f, 0.42f}, {0.28f, -0.1f}, {0.56f, -0.1f}, {0.76f, 0.14f}, {0.76f, 0.42f}}});
        return cab;
    }, {0.85f, 0.3f, 0.18f, 1.0f});
    c.Fill([](Vec2 p) { return Polygon<4>(p, {{{0.36f, 0.12f}, {0.36f, -0.03f}, {0.53f, -0.03f}, {0.66f, 0.12f}}}); },
           {0.62f, 0.82f, 0.95f, 1.0f});
    // Wheels come last to cover the lower edges of box and cab. They span y from 0.33 to 0.59,
    // which puts them on the road that starts at 0.5.
    for (const float x : {-0.5f, 0.02f, 0.56f}) {
        c.Fill([x](Vec2 p) { return Circle(p, {x, 0.46f}, 0.13f); }, {0.1f, 0.1f, 0.11f, 1.0f});
        c.Fill([x](Vec2 p) { return Circle(p, {x, 0.46f}, 0.055f); }, {0.75f, 0.75f, 0.78f, 1.0f});
    }
}

}  // namespace

// A new icon needs its drawing function above and a line here.
void RegisterGameIcons() {
    RegisterSprite("coin", {DrawCoin, 0.0f});
    RegisterSprite("icon_fuel", {DrawFuel, 0.0f});
    RegisterSprite("icon_repair", {DrawRepair, 0.0f});
    RegisterSprite("icon_pause", {DrawPause, 0.0f});
    RegisterSprite("icon_home", {DrawHome, 0.0f});
    RegisterSprite("icon_restart", {DrawRestart, 0.0f});
    RegisterSprite("icon_radio", {DrawRadio, 0.0f});
    RegisterSprite("app_icon", {DrawAppIcon, 0.0f});
}

}  // namespace hw
