// The ad gallery as the player sees it: with either banner up (the standard banner or the medium
// rectangle, at the controller's anchors), no button of the gallery lies under it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/Session.h"
#include "platform/ads/AdPlatform.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiSystem.h"

namespace hw {
namespace {

// The comparisons are strict, so rectangles that share just an edge do not overlap: a button
// covering y 0 to 50 and a banner starting at y 50 give 50 < 50, which is false. Both rectangles
// must use the same screen coordinates.
bool Overlap(const UiRect& a, const BannerRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.w && a.y < b.y + b.height && b.y < a.y + a.h;
}

TEST(AdGalleryLayout, NoButtonLiesUnderABanner) {
    Log::SetEcho(false);
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/haulway-gallery-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path data = pattern;
    {
        // The inner block ends the session before its data folder is deleted below.
        AppOptions options;
        options.headless = true;
        options.dataDir = data.string();
        options.scene = "AdGallery";
        Session session(options, std::make_unique<ManualClock>(1.0 / 60.0));
        ASSERT_TRUE(session.LoadStartScene());
        World& world = session.world();
        auto run = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                session.BeforeFrame();
                world.Step();
                session.AfterFrame();
            }
        };
        run(60);
        const Vec2 screen{static_cast<float>(options.width), static_cast<float>(options.height)};
        for (const char* show : {"Canvas/Banner", "Canvas/Rectangle"}) {
            ASSERT_TRUE(UiInput::ClickPath(world, show));
            // At 1/60 second a frame this is three seconds, time for the clicked banner to appear
            // and a previous one to go.
            run(180);
            int shown = 0;
            for (const BannerState& b : AdPlatform::Current()->first().Banners()) {
                // Hidden banners stay in the list and cover nothing, so they are passed over.
                if (!b.visible) continue;
                ++shown;
                const BannerRect r = PlaceBanner(b.anchor, b.size, screen.x, screen.y);
                for (Button* button : world.Find("Canvas")->GetComponentsInChildren<Button>()) {
                    const std::optional<UiRect> rect = UiSystem::Of(world).ScreenRect(button->gameObject());
                    ASSERT_TRUE(rect);
                    EXPECT_FALSE(Overlap(*rect, r)) << button->gameObject().name << " lies under the banner at "
                                                    << BannerAnchorName(b.anchor);
                }
            }
            // Without this count the test would pass when no banner came up at all. It also
            // requires the first banner to be gone once the second is shown.
            EXPECT_EQ(shown, 1) << show;
        }
    }
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace hw
