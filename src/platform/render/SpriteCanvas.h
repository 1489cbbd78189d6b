#pragma once
// Drawing interface sprites by code: shapes given as signed distances (negative inside), filled
// anti-aliased into a square canvas. The platform draws its own primitives here (rounded panel,
// circle, arrow, the on-screen wheel and joystick); the game registers its icons at start-up.
// CPU only, usable headless; the window's sprite library uploads what GenerateSprite makes.
//
// Sprite space: x right, y down, both -1..1 across the picture.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/PixelImage.h"

namespace hw {

namespace sdf {
float Circle(Vec2 p, Vec2 centre, float radius);
float RoundBox(Vec2 p, Vec2 centre, Vec2 half, float cornerRadius);
float Capsule(Vec2 p, Vec2 a, Vec2 b, float radius);
float Ring(Vec2 p, float radius, float thickness);
// `a` with `b` cut out of it.
inline float Minus(float a, float b) { return std::max(a, -b); }
// Any simple polygon (the even-odd distance formulation).
template <std::size_t N>
float Polygon(Vec2 p, const std::array<Vec2, N>& v) {
    auto dot = [](Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; };
    float d = dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        d = std::min(d, dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
}  // namespace sdf

class SpriteCanvas {
public:
    using Shape = std::function<float(Vec2)>;
    using Paint = std::function<Vec4(Vec2)>;

    explicit SpriteCanvas(int size);
    int Size() const { return size_; }
    // Composites `colour` (straight alpha) over the picture where `shape` is inside, with a
    // one-pixel soft edge.
    void Fill(const Shape& shape, Vec4 colour);
    void FillWith(const Shape& shape, const Paint& paint);
    PixelImage Image() const;

private:
    int size_;
    std::vector<Vec4> px_;  // premultiplied
};

struct SpriteRecipe {
    void (*draw)(SpriteCanvas&) = nullptr;
    float border = 0.0f;  // fraction of the size kept unstretched when drawn larger (9-slice)
};

// Adds a sprite the sprite library can name. `name` must be a literal (the table keeps the view);
// a name already known keeps its first recipe. Register on the main thread at start-up.
void RegisterSprite(std::string_view name, SpriteRecipe recipe);

struct GeneratedSprite {
    PixelImage image;
    int border = 0;  // pixels kept unstretched at each edge when drawn larger (9-slice); 0: none
};

// Glyphs are white (tinted by the caller); some are coloured. Empty image for an unknown name.
GeneratedSprite GenerateSprite(std::string_view name, int size = 128);
// The platform's primitives, then the registered sprites in registration order.
const std::vector<std::string_view>& GeneratedSpriteNames();

}  // namespace hw
