// The splash and the loader on the real Splash scene: consent, the real-time wait before the
// main menu, and the loader's seeding and its own wait in game time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuRig.h"
#include "menus/GameLoader.h"
#include "menus/SplashManager.h"
#include "state/PersistedKeys.h"

namespace hw {
namespace {

using menutest::MenuRig;

// The real scenes on the menu rig (a frame is 1/64 s, exact in binary, so the frame counts below
// are exact).
class SplashTest : public ::testing::Test {
protected:
    void StartSplash() { ASSERT_TRUE(rig.Load("Splash")); }  // builds the scene, then OnStart
    // Frames until the main menu is asked for (the load itself happens a frame later).
    int FramesUntilMenuLoadAsked(int limit) {
        for (int i = 0; i < limit; ++i) {
            if (rig.world->SceneLoadPending()) return i;
            rig.Frame();
        }
        return -1;
    }
    std::vector<std::string> Events() { return rig.Events(); }

    MenuRig rig;
};

TEST_F(SplashTest, FirstStartWaitsForConsentWhateverTheTimeScale) {
    StartSplash();
    EXPECT_EQ(Events(), std::vector<std::string>{"GameStarted"});
    EXPECT_TRUE(rig.world->Find("Canvas/PrivacyPanel")->activeInHierarchy());
    EXPECT_FALSE(rig.world->Find("Canvas/LoadingPanel")->activeInHierarchy());
    EXPECT_EQ(FramesUntilMenuLoadAsked(600), -1);  // ten seconds: nothing happens
    EXPECT_FALSE(rig.store->HasKey(keys::Coins));     // the loader has not run before consent
}

TEST_F(SplashTest, AcceptingLeadsToTheMenuAfterThreeQuartersOfARealSecondEvenWhilePaused) {
    StartSplash();
    Time::SetTimeScale(0);  // real time must still run the wait; the loader's game-time wait must not
    SplashManager* splash = rig.world->Find("Splash")->GetComponent<SplashManager>();
    ASSERT_NE(splash, nullptr);
    splash->PrivcyAccept();
    EXPECT_EQ(Events(), (std::vector<std::string>{"GameStarted", "PrivacyAccept"}));
    EXPECT_EQ(rig.store->GetInt(keys::PP), 1);
    EXPECT_TRUE(rig.world->Find("Canvas/LoadingPanel")->activeInHierarchy());
    // 0.75 s at 1/64 s per frame is 48 frames; the routine resumes in the 48th.
    EXPECT_EQ(FramesUntilMenuLoadAsked(200), 48);
    EXPECT_EQ(rig.store->GetInt(keys::Coins), 1000);  // the loader seeded it on its first frame
}

TEST_F(SplashTest, TheLinkOpensTheAddressButDoesNotAccept) {
    StartSplash();
    rig.world->Find("Splash")->GetComponent<SplashManager>()->Link("https://example.org/privacy");
    EXPECT_EQ(Events(), (std::vector<std::string>{"GameStarted", "PrivacyLink"}));
    ASSERT_EQ(rig.services->urls.Requests().size(), 1u);
    EXPECT_EQ(rig.services->urls.Requests()[0].url, "https://example.org/privacy");
    EXPECT_FALSE(rig.store->HasKey(keys::PP));
    EXPECT_TRUE(rig.world->Find("Canvas/PrivacyPanel")->activeInHierarchy());
    EXPECT_EQ(FramesUntilMenuLoadAsked(120), -1);
}

TEST_F(SplashTest, ALaterStartSkipsThePanelAndKeepsASpentBalance) {
    rig.store->SetInt(keys::PP, 1);
    rig.store->SetInt(keys::Coins, 0);
    StartSplash();
    EXPECT_FALSE(rig.world->Find("Canvas/PrivacyPanel")->activeInHierarchy());
    EXPECT_TRUE(rig.world->Find("Canvas/LoadingPanel")->activeInHierarchy());
    EXPECT_EQ(FramesUntilMenuLoadAsked(200), 47);  // one frame of the wait passed in the start frame
    EXPECT_EQ(rig.store->GetInt(keys::Coins), 0);
}

TEST_F(SplashTest, ALoaderWithoutWaitLoadsTheMenuOnItsFirstFrame) {
    rig.store->SetInt(keys::PP, 1);
    StartSplash();
    GameLoader* loader = rig.world->Find("Canvas/LoadingPanel")->GetComponent<GameLoader>();
    ASSERT_NE(loader, nullptr);
    // A second loader object with loadingTime 0, as a scene of its own would hold it.
    GameObject& o = rig.world->CreateObject("Loader");
    auto* quick = o.AddComponent<GameLoader>();
    quick->_loadingScreen = &o;
    rig.Frame();  // its OnStart: seeds, shows its screen, waits 0 s
    EXPECT_FALSE(rig.world->SceneLoadPending());
    rig.Frame();  // the routine resumes in the next routine phase
    EXPECT_TRUE(rig.world->SceneLoadPending());
}

}  // namespace
}  // namespace hw
