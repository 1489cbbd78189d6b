// Generated textures tile and generated sprites have a shape on a clear background.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/ProceduralArt.h"

namespace hw {
namespace {

// Judges generated pictures by their pixels alone, taking the names to try from the generator's
// own lists so that new ones are covered without an edit here. Diff sums the red, green and blue
// differences and leaves alpha out. The tiling test adds it up along the wrap, while the sprite
// test looks at alpha instead.
int Diff(Rgba8 a, Rgba8 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

TEST(ProceduralArt, TexturesTileWithoutASeam) {
    for (std::string_view name : GeneratedTextureNames()) {
        const PixelImage t = GenerateTexture(name, 128);
        ASSERT_EQ(t.width, 128) << name;
        // Across the wrap the step is no larger than a typical step inside the picture.
        long seam = 0, inside = 0;
        for (int i = 0; i < 128; ++i) {
            seam += Diff(t.At(127, i), t.At(0, i)) + Diff(t.At(i, 127), t.At(i, 0));
            inside += Diff(t.At(63, i), t.At(64, i)) + Diff(t.At(i, 63), t.At(i, 64));
        }
        // Each sum covers 256 pairs of pixels, so the extra 128 is half a level a pair, room for
        // textures that are almost flat.
        EXPECT_LE(seam, inside * 2 + 128) << name;
    }
    EXPECT_TRUE(GenerateTexture("no_such_texture").Empty());
}

TEST(ProceduralArt, SpritesAreShapesOnClearBackgrounds) {
    for (std::string_view name : GeneratedSpriteNames()) {
        const GeneratedSprite s = GenerateSprite(name, 64);
        ASSERT_EQ(s.image.width, 64) << name;
        int visible = 0, clear = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int a = s.image.At(x, y).a;
                // Alpha from 1 to 60 counts as neither visible nor clear.
                visible += a > 60 ? 1 : 0;
                clear += a == 0 ? 1 : 0;
            }
        EXPECT_GT(clear, 0) << name << " has no clear pixel: it would draw as a square";
        EXPECT_EQ(s.image.At(0, 0).a, 0) << name << " corner";
        // Out of 4096 pixels, so about a tenth must show.
        EXPECT_GT(visible, 400) << name << " is nearly empty";
    }
    const GeneratedSprite circle = GenerateSprite("circle", 64);
    EXPECT_EQ(circle.image.At(32, 32), (Rgba8{255, 255, 255, 255}));
    EXPECT_GT(GenerateSprite("rounded", 64).border, 0) << "rounded panels keep their corners";
    EXPECT_TRUE(GenerateSprite("no_such_sprite").image.Empty());
}

}  // namespace
}  // namespace hw
