// The game's icons join the platform's sprites by name and draw as shapes on clear backgrounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/GameIcons.h"
#include "platform/render/SpriteCanvas.h"

namespace hw {
namespace {

TEST(GameIcons, EveryIconIsRegisteredAndDrawsAShapeOnAClearBackground) {
    RegisterGameIcons();
    RegisterGameIcons();  // twice is harmless
    const std::vector<std::string_view>& names = GeneratedSpriteNames();
    for (std::string_view name : {"coin", "icon_fuel", "icon_repair", "icon_pause", "icon_home", "icon_restart", "icon_radio"}) {
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1);
        const GeneratedSprite s = GenerateSprite(name, 64);
        ASSERT_EQ(s.image.width, 64);
        int visible = 0, clear = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int a = s.image.At(x, y).a;
                visible += a > 60 ? 1 : 0;
                clear += a == 0 ? 1 : 0;
            }
        EXPECT_EQ(s.image.At(0, 0).a, 0) << "corner";
        EXPECT_GT(clear, 400) << "it would draw as a square";
        EXPECT_GT(visible, 400) << "nearly empty";
    }
    // The coin is gold, the glyphs are white to be tinted.
    const Rgba8 coin = GenerateSprite("coin", 64).image.At(12, 32);
    EXPECT_GT(coin.r, coin.b + 80);
    const Rgba8 pause = GenerateSprite("icon_pause", 64).image.At(20, 32);
    EXPECT_EQ(pause, (Rgba8{255, 255, 255, 255}));
}

}  // namespace
}  // namespace hw
