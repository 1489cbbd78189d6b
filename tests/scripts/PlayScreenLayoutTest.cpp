// The play screen at 1280x720 with everything up that can be up at once (a task's progress and
// guidance, the goal bar, the missed-gate notice, a window notice, the coupling sign): no two of
// them overlap, and none lies over the gauges, the right column or an on-screen control.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Session.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace hw {
namespace {

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Each group is one place on the screen; its members take turns there and never show together.
const std::vector<std::vector<const char*>> kGroups = {
    {"Canvas/Checkpoints", "Canvas/Parking"},
    {"Canvas/Guidance/Panel", "Canvas/Guidance/Hint"},
    {"Canvas/GoalBar", "Canvas/LevelBar"},
    {"AllPoints/TaskNotices/Missed", "AllPoints/TaskNotices/Cargo"},
    {"Canvas/NoticeArea"},
    {"Canvas/Coupling/Sign"},
};
// What stands on the screen the whole time (with the on-screen controls, every Button).
const char* const kSteady[] = {"Canvas/Health", "Canvas/Fuel", "Canvas/Nitro", "Canvas/Coins", "Canvas/Radio",
                               "Canvas/Minimap"};

TEST(PlayScreenLayout, NothingOverlapsWhatCanShowWithIt) {
    Log::SetEcho(false);
    char pattern[] = "/tmp/haulway-layout-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path data = pattern;
    {
        AppOptions options;
        options.headless = true;
        options.dataDir = data.string();
        options.scene = "GamePlay";
        options.offline = true;
        Session session(options, std::make_unique<ManualClock>(1.0 / 60.0));
        ASSERT_TRUE(session.LoadStartScene());
        World& world = session.world();
        for (int i = 0; i < 3; ++i) {
            session.BeforeFrame();
            world.Step();
            session.AfterFrame();
        }
        ASSERT_EQ(UiSystem::Of(world).screenSize(), Vec2(1280, 720));
        struct Piece {
            std::string path;
            std::size_t group;
            UiRect rect;
        };
        std::vector<Piece> pieces;
        const auto rectOf = [&](GameObject& o) {
            for (GameObject* up = &o; up; up = up->parent()) up->SetActive(true);
            const std::optional<UiRect> r = UiSystem::Of(world).ScreenRect(o);
            EXPECT_TRUE(r) << o.Path() << " is not laid out";
            return r.value_or(UiRect{});
        };
        for (std::size_t g = 0; g < kGroups.size(); ++g)
            for (const char* path : kGroups[g]) {
                GameObject* o = world.Find(path);
                ASSERT_NE(o, nullptr) << path;
                pieces.push_back({path, g, rectOf(*o)});
            }
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (std::size_t j = i + 1; j < pieces.size(); ++j)
                if (pieces[i].group != pieces[j].group) {
                    EXPECT_FALSE(Overlap(pieces[i].rect, pieces[j].rect)) << pieces[i].path << " overlaps " << pieces[j].path;
                }
        std::vector<std::pair<std::string, UiRect>> steady;
        for (const char* path : kSteady) {
            GameObject* o = world.Find(path);
            ASSERT_NE(o, nullptr) << path;
            steady.emplace_back(path, rectOf(*o));
        }
        for (Button* b : world.Find("Canvas")->GetComponentsInChildren<Button>())
            if (b->gameObject().activeInHierarchy())
                if (const std::optional<UiRect> r = UiSystem::Of(world).ScreenRect(b->gameObject()))
                    steady.emplace_back(b->gameObject().Path(), *r);
        EXPECT_GT(steady.size(), std::size(kSteady) + 4) << "the on-screen controls are missing";
        for (const Piece& p : pieces)
            for (const auto& [path, rect] : steady)
                if (path.rfind(p.path, 0) != 0) {  // a piece's own buttons lie inside it
                    EXPECT_FALSE(Overlap(p.rect, rect)) << p.path << " lies over " << path;
                }
        // The popups cover the on-screen controls, not the bars above them nor the coupling sign.
        for (const char* popup : {"Canvas/TaskPopup", "Canvas/StationPopup"}) {
            GameObject* o = world.Find(popup);
            ASSERT_NE(o, nullptr) << popup;
            const UiRect r = rectOf(*o);
            for (const Piece& p : pieces)
                if (p.path.rfind("Canvas/", 0) == 0 && p.path != "Canvas/NoticeArea" && p.path != "Canvas/Guidance/Hint") {
                    EXPECT_FALSE(Overlap(r, p.rect)) << popup << " covers " << p.path;
                }
        }
    }
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace hw
