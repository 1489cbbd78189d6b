// Finding or creating the controller: the real resource through the scene loader, scenes that
// carry InitializeAds or a controller of their own, "@AdsController" bindings, and a missing or
// broken resource.
#include <gtest/gtest.h>

#include <fstream>

#include "AdsRig.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/ui/Button.h"

namespace hw::adstest {
namespace {

namespace fs = std::filesystem;

// An assets folder of the test's own; `withRealResource` copies the game's AdsController.json.
struct Assets {
    // The folders come first because opening an output stream does not create missing directories.
    // A failed directory creation or copy throws, so the test stops here instead of running on
    // half an assets folder.
    explicit Assets(const fs::path& root, bool withRealResource) : dir(root / "assets") {
        fs::create_directories(dir / "resources");
        fs::create_directories(dir / "scenes");
        if (withRealResource)
            fs::copy_file(SceneLibrary::DefaultAssetDir() / "resources" / "AdsController.json",
                          dir / "resources" / "AdsController.json");
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends, and
    // whatever reads it afterwards sees the whole text.
    void Write(const std::string& relative, const std::string& text) const { std::ofstream(dir / relative) << text; }
    fs::path dir;
};

// Follows the controller from its resource through loading to a shown ad, so a wrong id in the
// JSON shows up as an empty string, a misjudged placement or an ad under the wrong unit.
TEST(Resource, TheGamesResourceMakesASurvivingControllerWithItsOverlayIdsAndDeviceList) {
    AdsRig rig;
    SceneLibrary library;  // the game's own assets folder
    AdsController* c = AdsController::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(Log::Contains("cannot be used")) << "the resource loads";
    EXPECT_EQ(AdsController::Instance(), c);
    GameObject& root = c->gameObject();
    EXPECT_EQ(root.name, "AdsController");
    EXPECT_TRUE(root.survivesLoads());
    ASSERT_TRUE(c->_LoadingScreen);
    EXPECT_EQ(c->_LoadingScreen->parent(), &root);
    ASSERT_NE(c->ExculdedDevicesScriptable, nullptr);
    EXPECT_FALSE(c->ExculdedDevicesScriptable->ExculdedDevicesList.empty());
    const Probe::Ids ids = Probe::GetIds(*c);
    // The list holds pointers into the local copy `ids`, which saves copying the strings and is
    // valid because `ids` outlives the loop.
    for (const std::string* id : {&ids.banner, &ids.native, &ids.interstitial, &ids.rewarded, &ids.corvo,
                                  &ids.corvoInterstitial, &ids.corvoRewarded})
        EXPECT_FALSE(id->empty());
    EXPECT_FALSE(c->TestIds);

    rig.Run(0.5);
    EXPECT_FALSE(c->_LoadingScreen->activeSelf());
    EXPECT_TRUE(Probe::Ready(*c));
    EXPECT_TRUE(c->CorvoIntersialHandler);
    EXPECT_TRUE(c->CorvoRewardedHandler);
    // These two checks would catch the second network's two placement ids being swapped in the
    // resource.
    EXPECT_TRUE(rig.ads->second().IsRewardedPlacement(ids.corvoRewarded));
    EXPECT_FALSE(rig.ads->second().IsRewardedPlacement(ids.corvoInterstitial));
    // With nothing loaded yet, this call only requests an interstitial. The half second lets it
    // load, so that CompleteAds has a first-network ad to show, and the last record entry then
    // tells which unit id was used.
    c->ShowInterstitial();
    rig.Run(0.5);
    c->CompleteAds();
    ASSERT_TRUE(rig.ads->first().IsPresenting());
    rig.Run(0.25);
    ASSERT_EQ(rig.ads->record().Count(AdFormat::Interstitial), 1u);
    EXPECT_EQ(rig.ads->record().Entries().back().unit, ids.interstitial);
}

TEST(Resource, ScenesReachTheOneControllerThroughInitializeAdsAndTheHandleAndTheirOwnCopiesGo) {
    AdsRig rig;
    Assets assets(rig.dir, true);
    // The click is bound through the "@AdsController" handle and not to an object of the scene, so
    // it has to reach the controller that came from the earlier scene.
    const std::string pauseButton = R"({"name": "PauseButton", "components": [{"type": "Button", "fields": {"onClick": [
          {"target": "@AdsController", "component": "AdsController", "method": "LevelPauseCompletePanel"}]}}]})";
    assets.Write("scenes/Menu.scene.json", R"({"objects": [{"name": "Boot", "components": [{"type": "InitializeAds"}]}]})");
    // The scene's own controller sits on an object with another name, SceneAds, so that Find can
    // tell later whether that copy is gone.
    assets.Write("scenes/Play.scene.json", R"({"objects": [
        {"name": "SceneAds", "components": [{"type": "AdsController", "fields": {"TestIds": true}}]},
        )" + pauseButton + "]}");
    SceneLibrary library(assets.dir);
    rig.world->SetSceneSource(&library);

    ASSERT_TRUE(rig.world->LoadScene("Menu"));
    rig.Frame();
    AdsController* c = AdsController::Instance();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(rig.world->Roots().size(), 2u) << "the menu's object and the controller made from the resource";
    rig.Run(0.5);

    ASSERT_TRUE(rig.world->LoadScene("Play"));
    rig.Frame();
    EXPECT_EQ(AdsController::Instance(), c) << "the first controller survives; the scene's own copy is destroyed";
    EXPECT_EQ(rig.world->Find("SceneAds"), nullptr);
    EXPECT_TRUE(c->gameObject().survivesLoads());

    Button* button = rig.world->Find("PauseButton")->GetComponent<Button>();
    button->onClick.Invoke();
    EXPECT_TRUE(c->_LoadingScreen->activeSelf());
    // The completion ad is the second network's here: game time stands still while it plays,
    // so the overlay's 1.5 game seconds take a little longer than 1.5 real ones.
    rig.Run(1.5);
    EXPECT_TRUE(Log::Contains("OnCorvoAdsShowComplete Completed"));
    rig.Run(0.5);
    EXPECT_FALSE(c->_LoadingScreen->activeSelf());
}

TEST(Resource, AMissingOrBrokenResourceGivesABareControllerAndSaysWhy) {
    struct Row {
        const char* name;
        const char* file;  // null: no resource file at all
        const char* why;
    };
    // Each `why` is a fragment expected in the logged reason, such as the unknown field's name.
    // The 7 in the last row is the first value above the allowed range of 0 to 6.
    const Row rows[] = {
        {"missing", nullptr, "AdsController"},
        {"broken", R"({"name": "AdsController", "components": [{"type": "AdsController", "fields": {"BannerId": "x"}}]})",
         "BannerId"},
        {"no controller", R"({"name": "AdsController", "components": []})", "carries no AdsController"},
        {"bad position", R"({"name": "AdsController", "components": [{"type": "AdsController", "fields": {"_BannerPostions": 7}}]})",
         "banner position must be 0 to 6"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AdsRig rig;
        // The folder starts without a resource, so the row with a null file has nothing to load
        // and the other rows see just their own text.
        Assets assets(rig.dir, false);
        if (row.file) assets.Write("resources/AdsController.json", row.file);
        SceneLibrary library(assets.dir);
        AdsController* c = AdsController::Instance();
        ASSERT_NE(c, nullptr);
        const auto lines = LogLines();
        // This has to end the test on an empty log, because calling back() on an empty vector is
        // undefined.
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("AdsController: the resource \"AdsController\" cannot be used"), std::string::npos);
        EXPECT_NE(lines.back().find(row.why), std::string::npos) << lines.back();
        EXPECT_TRUE(c->gameObject().survivesLoads());
        EXPECT_EQ(AdsController::Instance(), c);
        rig.Run(0.5);  // starts like any controller, with its own empty overlay
        // One root means that the object built from an unusable resource was removed, and also
        // that the bare controller's overlay is not a root of its own.
        EXPECT_EQ(rig.world->Roots().size(), 1u) << "a useless copy is not left behind";
        EXPECT_FALSE(c->_LoadingScreen->activeSelf());
        EXPECT_TRUE(rig.store->HasKey("isAdsPlay"));
    }
}

TEST(Resource, ALaterControllerIsDestroyedInItsCreationStep) {
    AdsRig rig;
    AdsController& first = rig.MakeController();
    AdsController& second = rig.MakeController();
    EXPECT_TRUE(second.gameObject().IsDestroyed());
    EXPECT_FALSE(first.gameObject().IsDestroyed());
    // The Ref is taken while the destroyed object can still be reached. After the next frame the
    // object is gone and `second` must not be used any more, while the Ref turns false.
    Ref<GameObject> secondObject = &second.gameObject();
    rig.Frame();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(AdsController::Instance(), &first);
}

}  // namespace
}  // namespace hw::adstest
