// Contacts of the player's truck: damage hits down to the repair popup, struck obstacles and
// coins through the real physics, the trigger relay's tag filter, the camera for the trolley
// and coupling at the hitch.
#include <gtest/gtest.h>

#include <fstream>

#include "GameplayRig.h"
#include "effects/FlickerEffect.h"
#include "gameplay/AttachTriggerManager.h"
#include "gameplay/TriggerEvent.h"
#include "gameplay/TriggerManager.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Text.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"
#include "state/PersistedKeys.h"

namespace hw::playtest {
namespace {

// Contacts reach the truck in two ways here: some tests call its TriggerManager directly, others
// place objects in the scene and let the physics report the touches while frames run. The outcome
// is read from the health bar, the labels, the stored coins, and the tags and components of the
// objects hit. StartPlay must come before the truck is looked up, because the truck is made while
// the scene starts. The physics tests give the spawner no children, which leaves the truck at its
// template's place near the origin, and the obstacle positions count on that.
TEST(Damage, FiveHitsWearTheBarDownToTheRepairPopup) {
    PlayRig rig;
    rig.StartPlay();
    GameController& gc = rig.controller();
    TriggerManager& contacts = *gc._SpawnPlayerCar->GetComponent<TriggerManager>();
    PlayerVehicle& truck = *gc.PlayerTruck();
    Image& health = rig.Get<Image>("Canvas/Health");
    struct Hit {
        float fill;
        bool red;
        bool warning;
        bool popup;
    };
    // Each hit takes 0.2 off a full bar: 1, 0.8, 0.6, 0.4, 0.2. The fifth subtraction leaves a
    // float remainder of about 3e-8 instead of 0, so the popup cannot depend on the bar being
    // exactly empty. Red and the warning animation begin at 0.4, the popup only with the fifth
    // hit.
    const Hit hits[] = {{0.8f, false, false, false},
                        {0.6f, false, false, false},
                        {0.4f, true, true, false},
                        {0.2f, true, true, false},
                        {3e-8f, true, true, true}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        // Every round needs a new obstacle, since a hit takes the Damage tag off the old one.
        GameObject& obstacle = rig.world->CreateObject("Barrel" + std::to_string(i));
        obstacle.tag = "Damage";
        // Filled in by hand with just the struck object; no physics step takes part, so the bar
        // moves by exactly one hit per call.
        Collision c;
        c.gameObject = &obstacle;
        contacts.OnCollisionEnter(c);
        EXPECT_NEAR(health.fillAmount(), hits[i].fill, 1e-6f);
        EXPECT_EQ(health.colour == Color::Red(), hits[i].red);
        EXPECT_EQ(rig.Get<TweenAnimation>("Canvas/Health").isPlaying(), hits[i].warning);
        EXPECT_EQ(rig.Active("Canvas/StationPopup"), hits[i].popup);
        EXPECT_EQ(truck.engineRunning(), !hits[i].popup);
        // Together with the stopped engine, the drag of 500 holds the truck while the popup is up;
        // until then it stays 0.
        EXPECT_EQ(truck.bodyDrag(), hits[i].popup ? 500.0f : 0.0f);
        EXPECT_EQ(obstacle.tag, "Untagged");
        // The same obstacle again does nothing: it did its damage.
        const float before = health.fillAmount();
        contacts.OnCollisionEnter(c);
        EXPECT_EQ(health.fillAmount(), before);
    }
    EXPECT_GT(health.fillAmount(), 0.0f);  // about 0.00000003: below 0.1, not quite 0
}

// The truck driven north at 10 m/s from the origin (its speed held, whatever it hits).
void RollForward(PlayRig& rig, int frames) {
    GameObject& truck = *rig.controller()._SpawnPlayerCar;
    truck.transform().SetPosition({0, 1, 0});
    // The quaternion's first number is w, so this is no rotation and the truck faces along +Z.
    truck.transform().SetRotation(Quat(1, 0, 0, 0));
    Rigidbody& body = *truck.GetComponent<Rigidbody>();
    for (int i = 0; i < frames; ++i) {
        // Only the sideways and forward speeds are set; the vertical one is passed through so that
        // gravity and the ground keep working. Setting it again before each frame undoes what a
        // collision took away.
        body.SetVelocity({0, body.velocity().y, 10});
        rig.Frame();
    }
}

TEST(Damage, AStruckObstacleIsKnockedAwayAndFlickersOnceAndOneWithABodyIsOnlyCounted) {
    SceneOptions o;
    o.spawnerChildren = "[]";
    o.extraObjects = R"(
      {"name": "Cone", "tag": "Damage", "transform": {"position": [0, 1, 12]},
       "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 1, 0.6]}}, {"type": "MeshRenderer"}]},
      {"name": "Crate", "tag": "Damage", "transform": {"position": [0, 1, 30]},
       "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}, {"type": "Rigidbody", "fields": {"mass": 5}}]},)";
    PlayRig rig;
    rig.StartPlay(o);
    // The run has to be long enough to reach both the cone at z 12 and the crate at z 30.
    RollForward(rig, 240);
    GameObject& cone = rig.Object("Cone");
    EXPECT_EQ(cone.tag, "Untagged");
    // The cone was placed with a collider but no body, so a body found here was added by the hit.
    // The check is fatal because the next line dereferences it.
    ASSERT_NE(cone.GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(cone.GetComponent<Rigidbody>()->freezeRotationY());
    EXPECT_NE(cone.GetComponent<FlickerEffect>(), nullptr);
    GameObject& crate = rig.Object("Crate");
    EXPECT_EQ(crate.tag, "Untagged");
    // The crate brought its own Rigidbody, and that is the case in which no flicker is added.
    EXPECT_EQ(crate.GetComponent<FlickerEffect>(), nullptr);
    // Two obstacles at 0.2 each leave 0.6, so neither was counted twice although the truck kept
    // driving into them.
    EXPECT_NEAR(rig.Get<Image>("Canvas/Health").fillAmount(), 0.6f, 1e-6f);
}

TEST(Coins, ACoinDrivenThroughPaysOnceAndARelayHearsOnlyItsTag) {
    SceneOptions o;
    o.spawnerChildren = "[]";
    // Gate and Picky share one place and size, so the truck passes through both alike; they differ
    // in that Picky names a tag the truck does not have.
    o.extraObjects = R"(
      {"name": "Coin", "tag": "Coins", "transform": {"position": [0, 1.5, 12]},
       "components": [{"type": "SphereCollider", "fields": {"radius": 0.8, "isTrigger": true}},
                      {"type": "CoinsManager", "fields": {"_coinsValue": 25}}]},
      {"name": "Gate", "transform": {"position": [0, 1, 30]},
       "components": [{"type": "BoxCollider", "fields": {"size": [8, 4, 2], "isTrigger": true}},
                      {"type": "TriggerEvent", "fields": {
                          "OnEnterTrigger": [{"target": "Canvas/Song", "component": "Text", "method": "SetText", "arg": "in"}],
                          "OnExitTrigger": [{"target": "Canvas/Song", "component": "Text", "method": "SetText", "arg": "out"}]}}]},
      {"name": "Picky", "transform": {"position": [0, 1, 30]},
       "components": [{"type": "BoxCollider", "fields": {"size": [8, 4, 2], "isTrigger": true}},
                      {"type": "TriggerEvent", "fields": {"tagg": "Trolley",
                          "OnEnterTrigger": [{"target": "Canvas/Coins", "component": "Text", "method": "SetText", "arg": "wrong"}]}}]},)";
    PlayRig rig;
    // Starting from a known 0 makes the final balance the coin's value alone.
    rig.store->SetInt(keys::Coins, 0);
    rig.StartPlay(o);
    RollForward(rig, 320);
    // The fallback of -1 tells a missing key from a balance of 0.
    EXPECT_EQ(rig.store->GetInt(keys::Coins, -1), 25);
    // Picky would have written "wrong" into this same label, so "25" proves both the payment and
    // the tag filter.
    EXPECT_EQ(rig.Get<Text>("Canvas/Coins").text, "25");
    // The exit text replaces the "in" written on entering, so this also shows that the truck left
    // the gate again.
    EXPECT_EQ(rig.Get<Text>("Canvas/Song").text, "out");
}

TEST(Coins, OnePassPaysOnceHoweverManyOfTheTrucksCollidersTouchTheCoin) {
    // The truck's body and its coupling point, a trigger at the rear, both reach the coin: the
    // physics reports two touches, the player gets one coin. Leaving and coming back is a
    // second pass and pays again.
    SceneOptions o;
    o.spawnerChildren = "[]";
    // Along z the coin covers -4.1 to -2.5. The truck's body ends at -3 and its hitch covers -3.8
    // to -3, so both overlap the coin from the start.
    o.extraObjects = R"(
      {"name": "Coin", "tag": "Coins", "transform": {"position": [0, 1.5, -3.3]},
       "components": [{"type": "SphereCollider", "fields": {"radius": 0.8, "isTrigger": true}},
                      {"type": "CoinsManager", "fields": {"_coinsValue": 5}}]},)";
    PlayRig rig;
    // Written before StartPlay so that the truck is made from it. Gravity is off to keep the truck
    // at the height where both colliders meet the coin.
    std::ofstream(rig.dir / "assets" / "templates" / "TestTruck0.json") << R"({"name": "Truck0", "tag": "Player",
      "transform": {"position": [0, 1, 0]},
      "components": [
        {"type": "Rigidbody", "fields": {"mass": 3000, "useGravity": false}},
        {"type": "BoxCollider", "fields": {"center": [0, 0, 0], "size": [2.4, 2, 6]}},
        {"type": "PlayerVehicle"}, {"type": "TriggerManager"}],
      "children": [{"name": "Hitch", "tag": "Attacher", "transform": {"position": [0, 0.5, -3.4]},
                    "components": [{"type": "BoxCollider", "fields": {"size": [0.8, 0.8, 0.8], "isTrigger": true}}]}]})";
    rig.store->SetInt(keys::Coins, 0);
    rig.StartPlay(o);
    rig.Frame(4);
    EXPECT_EQ(rig.store->GetInt(keys::Coins, -1), 5);

    GameObject& truck = *rig.controller()._SpawnPlayerCar;
    truck.transform().SetPosition({0, 1, 40});
    // The physics needs frames with the truck away to notice that it left; moved out and back
    // between two frames, it would never have been gone.
    rig.Frame(4);
    truck.transform().SetPosition({0, 1, 0});
    rig.Frame(4);
    // The coin stays in the scene after paying, so the second pass adds another 5.
    EXPECT_EQ(rig.store->GetInt(keys::Coins, -1), 10);
}

TEST(TrolleyCamera, WithAndWithoutTheTrolley) {
    PlayRig rig;
    rig.StartPlay();
    TriggerManager& contacts = *rig.controller()._SpawnPlayerCar->GetComponent<TriggerManager>();
    FollowCamera& camera = *FollowCamera::Active();
    contacts.SetCamera(true);
    EXPECT_EQ(camera.height, 7.0f);
    EXPECT_EQ(camera.distance, 16.0f);
    // Switching back shows that the values are set outright and not added to those of the trolley
    // view.
    contacts.SetCamera(false);
    EXPECT_EQ(camera.height, 5.0f);
    EXPECT_EQ(camera.distance, 11.0f);
}

TEST(Coupling, TheTrolleysCouplingPointTouchingTheTrucksCouplesIt) {
    SceneOptions o;
    o.spawnerChildren = "[]";
    // The trolley stands behind the truck; its coupling point reaches the truck's tow bar.
    o.extraObjects = R"(
      {"name": "Cart", "transform": {"position": [0, 1, -8]},
       "components": [{"type": "Rigidbody", "fields": {"mass": 400}}, {"type": "BoxCollider", "fields": {"size": [2, 1, 4]}},
                      {"type": "ConfigurableJoint", "fields": {"anchor": [0, 0, 3]}}, {"type": "TrailerHitch"}],
       "children": [{"name": "CartHook", "tag": "Attacher", "transform": {"position": [0, 0, 4.5]},
                     "components": [{"type": "SphereCollider", "fields": {"radius": 0.5, "isTrigger": true}}]}]},)";
    PlayRig rig;
    rig.StartPlay(o);
    GameObject& truck = *rig.controller()._SpawnPlayerCar;
    // The tow bar is attached after StartPlay because there is no truck to hang it on before.
    GameObject& hook = rig.world->CreateObject("TowBar");
    hook.tag = "Attacher";
    // Parent first, so that the local position set next counts from the truck.
    hook.SetParent(&truck);
    hook.transform().SetLocalPosition({0, 0, -3.2f});
    auto* trigger = hook.AddComponent<SphereCollider>();
    // This sphere covers z -3.8 to -2.6. The cart's hook sits at -8 + 4.5 = -3.5 with radius 0.5
    // and covers -4 to -3, so the two overlap without any driving.
    trigger->SetRadius(0.6f);
    trigger->SetTrigger(true);
    auto* coupling = hook.AddComponent<AttachTriggerManager>();
    // With the automatic anchor off, the joint must end up with the custom anchor unchanged, which
    // is why the last check compares exactly.
    coupling->_autoJointAnchor = false;
    coupling->_customJointAnchor = {0, 0.3f, -4.1f};
    rig.Frame(5);
    EXPECT_TRUE(rig.Get<TrailerHitch>("Cart").isAttached());
    EXPECT_TRUE(Log::Contains("CartHook"));
    EXPECT_FALSE(rig.Get<ConfigurableJoint>("Cart").autoConfigureConnectedAnchor);
    EXPECT_EQ(rig.Get<ConfigurableJoint>("Cart").connectedAnchor, Vec3(0, 0.3f, -4.1f));
}

}  // namespace
}  // namespace hw::playtest
