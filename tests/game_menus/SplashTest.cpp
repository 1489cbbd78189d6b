// The splash and the loader on the real Splash scene: consent, the real-time wait before the
// main menu, and the loader's seeding and its own wait in game time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "audio/SoundTypes.h"
#include "effects/EffectsTypes.h"
#include "menus/GameLoader.h"
#include "menus/MenuTypes.h"
#include "menus/SplashManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenTypes.h"
#include "platform/ui/UiTypes.h"
#include "state/PersistedKeys.h"

namespace hw {

// The splash scene carries the ad initializer and the menu a sound manager: their types must
// exist for the scenes to load, but play no part here (no ad platform is made, and sound falls
// back to a silent recording platform).
void RegisterAdsTypes();

namespace {

constexpr double kDt = 1.0 / 64.0;  // exact in binary, so frame counts below are exact

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        RegisterUiTypes();
        RegisterMenuTypes();
        RegisterAdsTypes();
        RegisterSoundTypes();
        RegisterTweenTypes();     // the main menu's turning stand
        RegisterGraphicsTypes();  // and its garage hall
        RegisterEffectsTypes();   // and its drifting camera
        dir_ = std::filesystem::temp_directory_path() /
               ("haulway-splash-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        store_ = KeyValueStore::Open(dir_);
        KeyValueStore::SetCurrent(store_.get());
        Services::Options o;
        o.dataDir = dir_;
        o.headless = true;
        services_ = std::make_unique<Services>(o);
        Services::SetCurrent(services_.get());
    }
    void TearDown() override {
        world_.reset();
        Services::SetCurrent(nullptr);
        services_.reset();
        KeyValueStore::SetCurrent(nullptr);
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    void StartSplash() {
        world_ = std::make_unique<World>(std::make_unique<ManualClock>(kDt));
        world_->SetSceneSource(&scenes_);
        ASSERT_TRUE(world_->LoadScene("Splash"));
        world_->Step();  // builds the scene
        world_->Step();  // OnStart
    }
    // Frames until the main menu is asked for (the load itself happens a frame later).
    int FramesUntilMenuLoadAsked(int limit) {
        for (int i = 0; i < limit; ++i) {
            if (world_->SceneLoadPending()) return i;
            world_->Step();
        }
        return -1;
    }
    std::vector<std::string> Events() { return services_->analytics.Events(); }

    std::filesystem::path dir_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<Services> services_;
    SceneLibrary scenes_;
    std::unique_ptr<World> world_;
};

TEST_F(SplashTest, FirstStartWaitsForConsentWhateverTheTimeScale) {
    StartSplash();
    EXPECT_EQ(Events(), std::vector<std::string>{"GameStarted"});
    EXPECT_TRUE(world_->Find("Canvas/PrivacyPanel")->activeInHierarchy());
    EXPECT_FALSE(world_->Find("Canvas/LoadingPanel")->activeInHierarchy());
    EXPECT_EQ(FramesUntilMenuLoadAsked(600), -1);  // ten seconds: nothing happens
    EXPECT_FALSE(store_->HasKey(keys::Coins));     // the loader has not run before consent
}

TEST_F(SplashTest, AcceptingLeadsToTheMenuAfterThreeQuartersOfARealSecondEvenWhilePaused) {
    StartSplash();
    Time::SetTimeScale(0);  // real time must still run the wait; the loader's game-time wait must not
    SplashManager* splash = world_->Find("Splash")->GetComponent<SplashManager>();
    ASSERT_NE(splash, nullptr);
    splash->PrivcyAccept();
    EXPECT_EQ(Events(), (std::vector<std::string>{"GameStarted", "PrivacyAccept"}));
    EXPECT_EQ(store_->GetInt(keys::PP), 1);
    EXPECT_TRUE(world_->Find("Canvas/LoadingPanel")->activeInHierarchy());
    // 0.75 s at 1/64 s per frame is 48 frames; the routine resumes in the 48th.
    EXPECT_EQ(FramesUntilMenuLoadAsked(200), 48);
    EXPECT_EQ(store_->GetInt(keys::Coins), 1000);  // the loader seeded it on its first frame
}

TEST_F(SplashTest, TheLinkOpensTheAddressButDoesNotAccept) {
    StartSplash();
    world_->Find("Splash")->GetComponent<SplashManager>()->Link("https://example.org/privacy");
    EXPECT_EQ(Events(), (std::vector<std::string>{"GameStarted", "PrivacyLink"}));
    ASSERT_EQ(services_->urls.Requests().size(), 1u);
    EXPECT_EQ(services_->urls.Requests()[0].url, "https://example.org/privacy");
    EXPECT_FALSE(store_->HasKey(keys::PP));
    EXPECT_TRUE(world_->Find("Canvas/PrivacyPanel")->activeInHierarchy());
    EXPECT_EQ(FramesUntilMenuLoadAsked(120), -1);
}

TEST_F(SplashTest, ALaterStartSkipsThePanelAndKeepsASpentBalance) {
    store_->SetInt(keys::PP, 1);
    store_->SetInt(keys::Coins, 0);
    StartSplash();
    EXPECT_FALSE(world_->Find("Canvas/PrivacyPanel")->activeInHierarchy());
    EXPECT_TRUE(world_->Find("Canvas/LoadingPanel")->activeInHierarchy());
    EXPECT_EQ(FramesUntilMenuLoadAsked(200), 47);  // one frame of the wait passed in the start frame
    EXPECT_EQ(store_->GetInt(keys::Coins), 0);
}

TEST_F(SplashTest, ALoaderWithoutWaitLoadsTheMenuOnItsFirstFrame) {
    store_->SetInt(keys::PP, 1);
    StartSplash();
    GameLoader* loader = world_->Find("Canvas/LoadingPanel")->GetComponent<GameLoader>();
    ASSERT_NE(loader, nullptr);
    // A second loader object with loadingTime 0, as a scene of its own would hold it.
    GameObject& o = world_->CreateObject("Loader");
    auto* quick = o.AddComponent<GameLoader>();
    quick->_loadingScreen = &o;
    world_->Step();  // its OnStart: seeds, shows its screen, waits 0 s
    EXPECT_FALSE(world_->SceneLoadPending());
    world_->Step();  // the routine resumes in the next routine phase
    EXPECT_TRUE(world_->SceneLoadPending());
}

}  // namespace
}  // namespace hw
