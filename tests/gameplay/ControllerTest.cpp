// The play-scene controller on a fixture play scene: the truck it makes and where the spawner
// puts it, what it does before the first frame, its switches, the floating reward texts, pause,
// home and restart with their real-time waits, and the radio.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "GameplayRig.h"
#include "audio/SoundManager.h"
#include "ads/AdsController.h"
#include "ads/InGameAdController.h"
#include "gameplay/FuelRepairManager.h"
#include "platform/ads/SecondAdNetwork.h"
#include "gameplay/CoinsManager.h"
#include "gameplay/FloatinhText.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/vehicle/ControlScheme.h"
#include "platform/vehicle/FollowCamera.h"
#include "state/PersistedKeys.h"
#include "tasks/TrollyItems.h"

namespace hw::playtest {
namespace {

// The choice is read while the play scene starts, so each case gets a rig of its own and writes
// the selection before StartPlay.
TEST(GameControllerSpawn, MakesTheChosenTruckAndKeepsAChoiceOutsideTheListInRange) {
    struct Case {
        std::int32_t selected;
        const char* truck;
    };
    // Out-of-range choices go to the nearest end of the list instead of wrapping: 7 gives Truck2,
    // where 7 modulo 3 would have given Truck1, and -3 gives Truck0.
    for (const Case c : {Case{0, "Truck0"}, Case{2, "Truck2"}, Case{1, "Truck1"}, Case{7, "Truck2"}, Case{-3, "Truck0"}}) {
        SCOPED_TRACE(c.selected);
        PlayRig rig;
        Selections::TruckSelected = c.selected;
        rig.StartPlay();
        ASSERT_TRUE(rig.controller()._SpawnPlayerCar);
        EXPECT_EQ(rig.controller()._SpawnPlayerCar->name, c.truck);
        // Exactly one object may carry the Player tag after the start, so the truck must not be
        // made twice and no template may be found beside it.
        EXPECT_EQ(rig.world->FindAllWithTag("Player").size(), 1u);
    }
}

// Covers three sources for the start pose: a child of the spawner, its custom position, and the
// template's own pose when there is neither. Position and yaw are both taken from the source.
TEST(GameControllerSpawn, TheSpawnerPutsTheTruckOnItsStart) {
    struct Case {
        const char* name;
        SceneOptions options;
        Vec3 position;
        float yaw;
    };
    SceneOptions custom;
    custom.customPosition = true;
    SceneOptions none;
    none.spawnerChildren = "[]";
    for (const Case& c : {Case{"the only child", {}, {40, 1, 60}, 90}, Case{"the custom position", custom, {-30, 2, 5}, 180},
                          Case{"no children: where the template stands", none, {0, 1, 0}, 0}}) {
        SCOPED_TRACE(c.name);
        PlayRig rig;
        rig.StartPlay(c.options);
        const Transform& t = rig.controller()._SpawnPlayerCar->transform();
        // Gravity has had a physics step since.
        EXPECT_NEAR(glm::distance(Vec2(t.position().x, t.position().z), Vec2(c.position.x, c.position.z)), 0.0f, 1e-4f);
        // Height gets a margin of 0.01 against 0.0001 for the ground plane, because falling
        // changes only y.
        EXPECT_NEAR(t.position().y, c.position.y, 0.01f);
        // Euler angles may come back negative. Adding 360 and taking the remainder maps both forms
        // to one: -180 becomes 180, and 180 becomes 540 and then 180 again.
        EXPECT_NEAR(std::fmod(EulerDegreesFromQuat(t.rotation()).y + 360.0f, 360.0f), c.yaw, 1e-3f);
    }
}

// The store is filled before StartPlay because the controller reads the scheme and the balance
// during its start. Stored value 2 has to come out as the steering wheel.
TEST(GameControllerStart, AppliesTheStoredSchemeWithOneClickAndShowsTheBalanceWithoutAnimating) {
    PlayRig rig;
    rig.store->SetInt(keys::Coins, 1234);
    rig.store->SetInt(keys::Controls, 2);
    rig.StartPlay();
    EXPECT_EQ(ControlScheme::Active(), ControlScheme::kSteeringWheel);
    EXPECT_EQ(rig.EffectStarts(), std::vector<std::string>{"click"});
    EXPECT_EQ(rig.Get<Text>("Canvas/Coins").text, "1234");
    EXPECT_FALSE(rig.Get<TweenAnimation>("Canvas/Coins").isPlaying());
    // The camera is set for driving without the trolley.
    EXPECT_EQ(FollowCamera::Active()->height, 5.0f);
    EXPECT_EQ(FollowCamera::Active()->distance, 11.0f);

    rig.controller().SetMobileController(7);  // clicks, changes nothing
    EXPECT_EQ(ControlScheme::Active(), ControlScheme::kSteeringWheel);
    // One click came from applying the stored scheme at the start and one from the rejected 7, so
    // the sound does not depend on the index being valid.
    EXPECT_EQ(rig.EffectStarts().size(), 2u);

    // Writing to the store does not touch the label by itself; the new balance shows once
    // LoadCoinsGamePlay reads it back.
    rig.store->SetInt(keys::Coins, 1300);
    rig.controller().LoadCoinsGamePlay();  // every later refresh animates
    EXPECT_EQ(rig.Get<Text>("Canvas/Coins").text, "1300");
    EXPECT_TRUE(rig.Get<TweenAnimation>("Canvas/Coins").isPlaying());
}

// The controller switches the objects it gathered at scene start, so what counts is their state at
// that moment and whether they still exist when a switch is called.
TEST(GameControllerSwitches, ShowAndHideWhatWasCollectedAndSkipWhatIsGone) {
    PlayRig rig;
    rig.StartPlay();
    GameController& gc = rig.controller();
    gc.AllTriggerStatus(false);
    EXPECT_FALSE(rig.Object("TriggerA").activeSelf());
    EXPECT_FALSE(rig.Object("TriggerB").activeSelf());
    gc.AllTriggerStatus(true);
    EXPECT_TRUE(rig.Active("TriggerA"));

    // Drums was inactive when the scene started: never collected, never switched.
    gc.TrollyItemActivitator(Items::Crates);
    // Choosing one kind also turns the other collected kinds off: Crates stays on while Wood goes
    // dark.
    EXPECT_FALSE(rig.Object("Trolley/Wood").activeSelf());
    EXPECT_TRUE(rig.Object("Trolley/Crates").activeSelf());
    EXPECT_FALSE(rig.Object("Trolley/Drums").activeSelf());
    gc.TrollyItemsStatus(true);
    EXPECT_TRUE(rig.Object("Trolley/Wood").activeSelf());
    EXPECT_FALSE(rig.Object("Trolley/Drums").activeSelf());

    // The controller gathered these two objects earlier. After they are destroyed, both switches
    // must pass over them and still reach Crates and TriggerA.
    rig.world->Destroy(rig.Object("Trolley/Wood"));
    rig.world->Destroy(rig.Object("TriggerB"));
    rig.Frame();
    gc.TrollyItemsStatus(false);
    gc.AllTriggerStatus(false);
    EXPECT_FALSE(rig.Object("Trolley/Crates").activeSelf());
    EXPECT_FALSE(rig.Object("TriggerA").activeSelf());
}

// Texts made under the float canvas so far, oldest first, with the game time each appeared at.
struct Shown {
    std::string text;
    double at;
};

TEST(FloatingText, ABurstComesOutOneByOneAFifteenthOfASecondApartInOrder) {
    PlayRig rig;
    rig.StartPlay();
    GameController& gc = rig.controller();
    GameObject& canvas = rig.Object("Canvas/FloatTexts");
    std::vector<Shown> shown;
    // The number of texts already recorded doubles as the index of the next child to read. This
    // works because copies are added at the end and none is removed until the loop below is over.
    auto look = [&] {
        while (shown.size() < canvas.children().size()) {
            GameObject* copy = canvas.children()[shown.size()];
            shown.push_back({copy->GetComponentInChildren<Text>()->text, Time::time()});
        }
    };
    const double start = Time::time();
    gc.Add_ItemtoQueue("Coin", 10);
    gc.Add_ItemtoQueue("Coin", 25);
    gc.Add_ItemtoQueue("Coin", 0);
    look();  // the first appears within the call
    // The fourth text is due three waits after the first, at 0.45 s, so the loop has to run beyond
    // that with some frames to spare.
    for (int i = 0; i < 60; ++i) {
        rig.Frame();
        look();
        if (i == 12) gc.Add_ItemtoQueue("Coin", 50);  // arrives during a wait: goes after the queued ones
    }
    // A hard stop, since the loop below indexes four entries and would read past the end of a
    // shorter list.
    ASSERT_EQ(shown.size(), 4u);
    const char* texts[] = {"+10 coins", "+25 coins", "+0 coins", "+50 coins"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shown[i].text, texts[i]);
        // Each wait of 0.15 s ends in the first frame at or after it: within one frame.
        EXPECT_GE(shown[i].at - start, 0.15 * static_cast<double>(i) - 1e-9) << i;
        // The allowance grows with i because each wait starts in the frame that ended the one
        // before, so the overshoots add up. The fourth text may appear from 0.45 s up to three
        // frames later; 1e-9 absorbs rounding.
        EXPECT_LT(shown[i].at - start, 0.15 * static_cast<double>(i) + kDt * static_cast<double>(i) + 1e-9) << i;
    }
    // Once the queue has run dry the controller must report idle, unlike the case without a
    // template further down, where entries stay behind.
    EXPECT_TRUE(GameControllerProbe::Idle(gc));
    // All copies start from the same place, however many were shown before them, so neither
    // position may drift from one copy to the next.
    for (GameObject* copy : canvas.children()) {
        EXPECT_EQ(copy->transform().localPosition(), GameController::kFloatingTextStart);
        EXPECT_EQ(copy->GetComponent<UiLayout>()->anchoredPosition, Vec2(-294, 74));
    }
    // The text's animation ends by removing it.
    canvas.children()[0]->GetComponent<FloatinhText>()->OnEnd();
    rig.Frame();
    EXPECT_EQ(canvas.children().size(), 3u);
}

// The gap between texts is counted in game time, so at time scale 0 a hundred frames bring the
// second text no closer. After the scale returns to 1, twelve frames cover the 0.15 s.
TEST(FloatingText, StandsStillWhileTimeStandsAndNeverShowsWithoutATemplate) {
    {
        PlayRig rig;
        rig.StartPlay();
        Time::SetTimeScale(0.0f);
        rig.controller().Add_ItemtoQueue("Coin", 5);
        rig.controller().Add_ItemtoQueue("Coin", 6);
        rig.Frame(100);
        EXPECT_EQ(rig.Object("Canvas/FloatTexts").children().size(), 1u);  // the first at once, no more
        Time::SetTimeScale(1.0f);
        rig.Frame(12);
        EXPECT_EQ(rig.Object("Canvas/FloatTexts").children().size(), 2u);
    }
    {
        SceneOptions o;
        o.withFloatTemplate = false;
        PlayRig rig;
        rig.StartPlay(o);
        rig.controller().Add_ItemtoQueue("Coin", 5);
        rig.Frame(30);
        rig.controller().Add_ItemtoQueue("Coin", 6);
        EXPECT_FALSE(GameControllerProbe::Idle(rig.controller()));
        // Both entries are still queued, even the first after 30 frames: an entry is not dropped
        // when there is no template to show it with.
        EXPECT_EQ(GameControllerProbe::Queued(rig.controller()), 2u);
    }
}

TEST(CoinPickup, PaysTheBalanceQueuesATextAndAnimatesTheCounter) {
    SceneOptions o;
    // The trailing comma belongs to the fragment, which is spliced in front of other objects in
    // the scene's JSON list.
    o.extraObjects = R"({"name": "Coin", "tag": "Coins", "components": [{"type": "CoinsManager", "fields": {"_coinsValue": 10}}]},)";
    PlayRig rig;
    rig.store->SetInt(keys::Coins, 100);
    rig.StartPlay(o);
    rig.Get<CoinsManager>("Coin").TriggerAction();
    EXPECT_EQ(rig.store->GetInt(keys::Coins, 0), 110);
    EXPECT_EQ(rig.Get<Text>("Canvas/Coins").text, "110");
    EXPECT_TRUE(rig.Get<TweenAnimation>("Canvas/Coins").isPlaying());
    // No frame has run since the pickup. The first text of an idle queue is made inside the call,
    // so the copy can be read at once.
    EXPECT_EQ(rig.Object("Canvas/FloatTexts").children().at(0)->GetComponentInChildren<Text>()->text, "+10 coins");
    const auto effects = rig.EffectStarts();
    // Starting the scene has already played a click, so the check looks at the last effect and not
    // at the whole list.
    EXPECT_EQ(effects.back(), "coin");
}

TEST(PauseHomeRestart, RealTimeStepsWhileGameTimeStands) {
    PlayRig rig;
    rig.StartPlay();
    GameController& gc = rig.controller();
    // Real time is the clock to measure with here, because game time stops as soon as the pause
    // begins.
    const double t0 = Time::realtimeSinceStartup();
    gc.OnPause(true);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(InGameAdController::_adsCounterflag);
    EXPECT_TRUE(rig.Active("Canvas/Loading"));
    // The pause comes in two stages: the loading panel shows at once, and the pause panel replaces
    // it after 3 s of real time. The scale is 0 throughout.
    const int framesToPanel = rig.FramesUntil([&] { return rig.Active("Canvas/Pause"); });
    EXPECT_NEAR(Time::realtimeSinceStartup() - t0, 3.0, kDt);
    EXPECT_GT(framesToPanel, 0);
    EXPECT_FALSE(rig.Active("Canvas/Loading"));
    gc.OnPause(false);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(InGameAdController::_adsCounterflag);
    EXPECT_FALSE(rig.Active("Canvas/Pause"));

    struct Case {
        const char* name;
        void (GameController::*press)();
        const char* scene;
    };
    // Restart has to come first. It lands in GamePlay, which gives the next round a controller to
    // press, while home ends in MainMenu.
    for (const Case c : {Case{"restart", &GameController::OnRestart, "GamePlay"}, Case{"home", &GameController::OnHome, "MainMenu"}}) {
        SCOPED_TRACE(c.name);
        // Fetched anew in each round, because the restart loads a new scene and a reference to the
        // earlier controller would then be stale.
        GameController& live = rig.controller();
        live.OnPause(true);  // leaving from the pause panel keeps the time scale 0
        rig.Frame(200);
        const double pressed = Time::realtimeSinceStartup();
        (live.*c.press)();
        EXPECT_TRUE(rig.Active("Canvas/Loading"));
        rig.FramesUntil([&] { return rig.world->SceneLoadPending(); });
        EXPECT_NEAR(Time::realtimeSinceStartup() - pressed, 3.0, kDt);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        // A pending load is carried out by later frames, so the scene name is checked only after
        // two more of them.
        rig.Frame(2);
        EXPECT_EQ(rig.world->ActiveSceneName(), c.scene);
        EXPECT_FALSE(InGameAdController::_adsCounterflag);  // carried into the next scene
    }
}

// Ending an ad and ending a slow motion both set the time scale on their own. The pause holds the
// scale at 0 against them, and the cases try them before, during and across the pause.
TEST(PauseHomeRestart, WhileThePauseHoldsNothingButResumeHomeOrRestartStartsTime) {
    SceneOptions o;
    o.extraObjects = R"({"name": "Station", "components": [{"type": "FuelRepairManager"}]},)";
    // Plays the part of the ad network by calling the controller's show listener directly, so the
    // ad ends exactly when the test wants it to.
    const auto interstitialEnds = [] {
        SecondAdShowListener& second = *AdsController::Instance();
        second.OnShowCompleted("haulway_interstitial", SecondShowCompletion::Completed);
    };
    struct Case {
        const char* name;
        std::function<void(PlayRig&)> beforePause;  // may be empty
        std::function<void(PlayRig&)> duringPause;  // may be empty
    };
    const Case cases[] = {
        {"the second network's interstitial ends under the pause", {}, [&](PlayRig&) { interstitialEnds(); }},
        {"a station's slow motion runs out under the pause",
         [](PlayRig& rig) {
             rig.Get<FuelRepairManager>("Station").ShowPopup();
             rig.Frame(10);
         },
         {}},
        {"a slow motion begun under the pause", {}, [](PlayRig& rig) { rig.Get<FuelRepairManager>("Station").ShowPopup(); }},
        {"an interstitial ends, then a slow motion runs out",
         [](PlayRig& rig) { rig.Get<FuelRepairManager>("Station").ShowPopup(); },
         [&](PlayRig&) { interstitialEnds(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayRig rig;
        rig.StartPlay(o);
        // Some cases leave a step empty, and calling an empty std::function throws, so each one is
        // tested first.
        if (c.beforePause) c.beforePause(rig);
        rig.controller().OnPause(true);
        rig.Frame(40);  // the completion ad has been asked for
        if (c.duringPause) c.duringPause(rig);
        const double gameTime = Time::time();
        EXPECT_GE(rig.FramesUntil([&] { return rig.Active("Canvas/Pause"); }), 0);
        rig.Frame(120);  // well past any slow motion's second
        EXPECT_EQ(Time::timeScale(), 0.0f);
        // Exact equality is right here: with the scale at 0 a frame adds nothing to game time, so
        // there is no rounding to allow for.
        EXPECT_EQ(Time::time(), gameTime) << "game time ran with the pause panel up";
        EXPECT_TRUE(rig.Active("Canvas/Pause"));
        rig.controller().OnPause(false);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        interstitialEnds();  // with the pause gone, the ad path sets the scale as before
        // An ordinary change of scale must take effect again after the resume; a hold left behind
        // would keep 0.5 from being read back.
        Time::SetTimeScale(0.5f);
        EXPECT_EQ(Time::timeScale(), 0.5f);
    }
}

TEST(PauseHomeRestart, HomeAndRestartLetGoOfThePauseAndTheNextSceneRuns) {
    for (const bool home : {false, true}) {
        SCOPED_TRACE(home ? "home" : "restart");
        PlayRig rig;
        rig.StartPlay();
        rig.controller().OnPause(true);
        rig.Frame(200);
        if (home)
            rig.controller().OnHome();
        else
            rig.controller().OnRestart();
        // The hold is dropped within the press itself, before the 3 s wait. The scale still stays
        // 0 until the load, as the test above checks, but the next scene is free to set it.
        EXPECT_FALSE(Time::timeScaleHeld());
        rig.FramesUntil([&] { return rig.world->SceneLoadPending(); });
        rig.Frame(2);
        // Only the restart expects a scale of 1, set when the play scene starts again. For home
        // the test makes no claim about the menu's scale.
        if (!home) {
            EXPECT_EQ(Time::timeScale(), 1.0f) << "the new play scene runs";
        }
        Time::SetTimeScale(0.5f);
        EXPECT_EQ(Time::timeScale(), 0.5f);
    }
}

// The presses run in a cycle through tracks 0, 1 and 2, then off, then 0 again. Off is a volume of
// 0 with a red button; a playing track has a green one.
TEST(Radio, ThePressStepsTheTracksAndTintsTheButton) {
    PlayRig rig;
    rig.StartPlay();
    SoundManager& sound = *SoundManager::Instance;
    EXPECT_EQ(rig.Get<Text>("Canvas/Song").text, sound.audio_SourceBG->clip()->Name());
    rig.controller().Sound_IsMute();  // track 1
    EXPECT_EQ(rig.Get<Image>("Canvas/Radio").colour, Color::Green());
    rig.controller().Sound_IsMute();  // track 2
    rig.controller().Sound_IsMute();  // off after the last
    EXPECT_EQ(sound.audio_SourceBG->volume(), 0.0f);
    EXPECT_EQ(rig.Get<Image>("Canvas/Radio").colour, Color::Red());
    rig.controller().Sound_IsMute();  // track 0 again
    EXPECT_EQ(rig.Get<Image>("Canvas/Radio").colour, Color::Green());
    EXPECT_EQ(rig.Get<Text>("Canvas/Song").text, "coin");
    // The radio's own buttons were wired before the first frame.
    rig.Get<Button>("Canvas/Next").onClick.Invoke();
    // Next moves from track 0 to track 1 and changes the label with it, and Prev undoes exactly
    // that step.
    EXPECT_EQ(rig.Get<Text>("Canvas/Song").text, "checkpoint");
    rig.Get<Button>("Canvas/Prev").onClick.Invoke();
    EXPECT_EQ(rig.Get<Text>("Canvas/Song").text, "coin");
}

}  // namespace
}  // namespace hw::playtest

namespace hw {
// The item name is put in lower case and made plural unless the value is 1, so 0 reads "+0 coins".
// A name that already ends in s gets no second one: "Coins" with 5 gives "+5 coins".
TEST(FloatingText, ReadsAsEnglishOneCoinOrMany) {
    struct Case {
        const char* item;
        int value;
        const char* text;
    } cases[] = {{"Coin", 10, "+10 coins"}, {"Coin", 1, "+1 coin"}, {"Coin", 0, "+0 coins"}, {"Coins", 5, "+5 coins"}};
    for (const Case& c : cases) EXPECT_EQ(GameController::FloatingText(c.item, c.value), c.text) << c.item << c.value;
}
}  // namespace hw
