// The vehicle package on real Bullet: driving, braking, fuel, drag, towing, the camera, input
// mixing, the autopilot and determinism.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "physics/PhysicsTestKit.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/ControlScheme.h"
#include "platform/vehicle/DriveInput.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"
#include "platform/vehicle/VehicleTypes.h"
#include "support/NullLoadContext.h"

namespace hw {
namespace {

using testkit::PhysicsWorldTest;

class VehicleTest : public PhysicsWorldTest {
protected:
    VehicleTest() { Ground(); }

    PlayerVehicle& Truck(Vec3 pos = {0, 1.0f, 0}) {
        GameObject& o = world->CreateObject("Truck");
        o.tag = "Player";
        o.transform().SetPosition(pos);
        auto* rb = o.AddComponent<Rigidbody>();
        rb->SetMass(4000);
        rb->SetCenterOfMass({0, -0.1f, 0});
        auto* box = o.AddComponent<BoxCollider>();
        box->SetCenter({0, 0.8f, 0});
        box->SetSize({2.4f, 1.6f, 7.5f});
        return *o.AddComponent<PlayerVehicle>();
    }
    TrailerHitch& Trolley(const PlayerVehicle& truck) {
        GameObject& o = world->CreateObject("Trolley");
        const Vec3 truckPos = truck.transform().position();
        o.transform().SetPosition(truckPos + Vec3(0, -0.1f, -7.2f));
        o.AddComponent<Rigidbody>()->SetMass(900);
        auto* box = o.AddComponent<BoxCollider>();
        box->SetCenter({0, 0.6f, 0});
        box->SetSize({2.2f, 1.0f, 5.0f});
        auto* hitch = o.AddComponent<TrailerHitch>();
        hitch->wheels = {{{-1.0f, 0, -1.2f}, 0.45f}, {{1.0f, 0, -1.2f}, 0.45f}, {{-1.0f, 0, 1.0f}, 0.45f},
                         {{1.0f, 0, 1.0f}, 0.45f}};
        return *hitch;
    }
    // Steps with the input set before each frame.
    void Drive(PlayerVehicle& v, VehicleInput in, int frames) {
        for (int i = 0; i < frames; ++i) {
            v.SetInput(in);
            Steps(1);
        }
    }
    // A follow camera `height` above and `distance` behind the active truck.
    FollowCamera* Camera(float height, float distance) {
        auto* follow = world->CreateObject("Camera").AddComponent<FollowCamera>();
        follow->height = height;
        follow->distance = distance;
        return follow;
    }
    static float Up(const GameObject& o) { return o.transform().up().y; }
    static bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

TEST_F(VehicleTest, DrivesForwardAndSteersRight) {
    PlayerVehicle& v = Truck();
    Steps(50);  // settle on the springs
    EXPECT_NEAR(v.transform().position().y, 0.93f, 0.05f);
    EXPECT_NEAR(v.transform().position().z, 0.0f, 0.05f);
    Drive(v, {1, 0, 0, false}, 250);  // 5 s of full throttle
    const Vec3 p = v.transform().position();
    EXPECT_GT(p.z, 25.0f);
    EXPECT_NEAR(p.x, 0.0f, 0.5f);
    EXPECT_GT(v.speedKmh(), 40.0f);
    EXPECT_GT(v.gear(), 1);  // the gearbox shifted up
    EXPECT_GT(Up(v.gameObject()), 0.99f);
    Drive(v, {0.5f, 0, 1, false}, 100);
    EXPECT_GT(v.transform().position().x, p.x + 5.0f);  // positive steer turns right (+X)
}

// Brake input 50000: as hard as the tyres allow, for the one step it is given; given every
// frame it stops a fast truck without blowing up, and then the player's throttle drives again.
TEST_F(VehicleTest, HardBrakeStopsCleanlyThenInputTakesOver) {
    PlayerVehicle& v = Truck();
    Steps(50);
    Drive(v, {1, 0, 0, false}, 300);
    ASSERT_GT(v.speedKmh(), 50.0f);
    float last = v.speedKmh();
    for (int i = 0; i < 250 && v.speedKmh() > 0.2f; ++i) {
        v.SetInput({1, 0, 0, false});  // the player still holds the throttle
        v.SetBrakeInput(50000);
        Steps(1);
        const Vec3 p = v.transform().position();
        ASSERT_TRUE(Finite(p) && Finite(v.body()->angularVelocity()));
        EXPECT_LE(v.speedKmh(), last + 0.5f);
        last = v.speedKmh();
    }
    EXPECT_LT(v.speedKmh(), 0.5f);
    EXPECT_GT(Up(v.gameObject()), 0.98f);
    EXPECT_LT(glm::length(v.body()->angularVelocity()), 0.2f);
    const float z = v.transform().position().z;
    Drive(v, {1, 0, 0, false}, 100);
    EXPECT_GT(v.transform().position().z, z + 5.0f);
}

// A dry tank never strands the player: the engine runs on the reserve, pulling a little less and
// no faster than a crawl, even after it was stopped; a refill brings the full pull back.
TEST_F(VehicleTest, DryTankCreepsOnTheReserveUntilRefuelled) {
    PlayerVehicle& v = Truck();
    v.SetFuelTank(0.3f);
    Steps(10);
    Drive(v, {1, 0, 0, false}, 200);  // 0.25 per second at full throttle: dry after about 1.2 s
    EXPECT_FLOAT_EQ(v.fuelTank(), 0.0f);
    EXPECT_TRUE(v.engineRunning());
    EXPECT_TRUE(v.onReserve());
    EXPECT_TRUE(Log::Contains("running on the reserve"));
    // Stopped (as a damage stop does) and stood still, it starts again and creeps on.
    v.StopEngine();
    v.SetBrakeInput(50000);
    Drive(v, {0, 1, 0, false}, 150);
    ASSERT_LT(v.speedKmh(), 1.0f);
    EXPECT_TRUE(v.StartEngine());
    const float z = v.transform().position().z;
    Drive(v, {1, 0, 0, false}, 1500);  // 30 s
    EXPECT_GT(v.transform().position().z, z + 100.0f);
    EXPECT_GT(v.speedKmh(), v.reserveSpeedKmh - 3.0f);
    EXPECT_LE(v.speedKmh(), v.reserveSpeedKmh + 0.5f);
    EXPECT_FLOAT_EQ(v.fuelTank(), 0.0f);
    v.SetFuelTank(100.1f);  // a refill may end just above full
    EXPECT_FALSE(v.onReserve());
    Drive(v, {1, 0, 0, false}, 500);
    EXPECT_GT(v.speedKmh(), v.reserveSpeedKmh + 20.0f);
    EXPECT_LT(v.fuelTank(), 100.1f);
}

// The low-beam flag shows the beams' object and hides it again, in the frame it changes.
TEST_F(VehicleTest, ReadingAWheelChangesNothingTheNextReaderSees) {
    PlayerVehicle& v = Truck();
    Steps(40);  // standing on its springs
    const RaycastVehicle* rv = v.raycastVehicle();
    ASSERT_NE(rv, nullptr);
    for (int i = 0; i < rv->wheelCount(); ++i) {
        // A sound or a wheel picture reads the wheels after the step; the truck's own rolling
        // resistance reads them again before the next one.
        const WheelState first = rv->Wheel(i), second = rv->Wheel(i);
        EXPECT_TRUE(first.inContact) << i;
        EXPECT_TRUE(second.inContact) << i;
        EXPECT_FLOAT_EQ(rv->WheelGrip(i), first.skid) << i;
    }
}

TEST_F(VehicleTest, LowBeamFlagShowsTheBeams) {
    PlayerVehicle& v = Truck();
    GameObject& beams = world->CreateObject("LowBeam");
    beams.SetParent(&v.gameObject());
    v.lowBeams = &beams;
    Steps(2);
    EXPECT_FALSE(beams.activeSelf());
    for (bool on : {true, false, true}) {
        v.lowBeamHeadlights = on;
        Steps(1);
        EXPECT_EQ(beams.activeSelf(), on);
    }
}

// Body drag, as the game uses it: 500 holds the truck even under full throttle, 2 makes a moving
// truck coast to a stop, 0.01 lets it roll on as its tyres and engine allow.
TEST_F(VehicleTest, DragTable) {
    struct Case {
        float drag;
        float startSpeed;  // m/s along +Z
        float throttle;
        int frames;
        float minTravel, maxTravel, maxEndSpeed;
    };
    const Case cases[] = {
        {500, 0, 1, 250, -0.5f, 0.5f, 0.2f},
        {2, 10, 0, 400, 2.0f, 8.0f, 0.1f},
        {0.01f, 10, 0, 250, 28.0f, 45.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        PlayerVehicle& v = Truck({0, 0.93f, 0});
        Steps(30);
        v.SetBodyDrag(c.drag);
        v.body()->SetVelocity({0, 0, c.startSpeed});
        const float z0 = v.transform().position().z;
        Drive(v, {c.throttle, 0, 0, false}, c.frames);
        const float travel = v.transform().position().z - z0;
        EXPECT_GE(travel, c.minTravel);
        EXPECT_LE(travel, c.maxTravel);
        EXPECT_LE(glm::length(v.body()->velocity()), c.maxEndSpeed);
        if (c.drag < 1) {
            EXPECT_GT(v.forwardSpeed(), 3.0f);  // still rolling
        }
        world->Destroy(v.gameObject());
        Steps(1);
    }
}

TEST_F(VehicleTest, ThinGateCrossedAt120KmhReportsEnterAndExit) {
    PlayerVehicle& v = Truck();
    Steps(30);
    GameObject& gate = Box("Gate", {0, 2, 60}, {8, 4, 0.2f}, 0, true);
    Listen(gate, "gate");
    Listen(v.gameObject(), "truck");
    v.body()->SetVelocity({0, 0, 120.0f / 3.6f});
    Drive(v, {1, 0, 0, false}, 150);
    EXPECT_GT(v.transform().position().z, 70.0f);
    EXPECT_EQ(Count("gate enter Truck"), 1);
    EXPECT_EQ(Count("gate exit Truck"), 1);
    EXPECT_EQ(Count("truck enter Gate"), 1);
    EXPECT_EQ(Count("truck exit Gate"), 1);
}

// Towing: the trolley follows a curve of 200 m without tipping, the hitch stays together, and
// after detaching the truck drives away from it.
TEST_F(VehicleTest, TowsAlongACurveAndDetaches) {
    PlayerVehicle& truck = Truck();
    TrailerHitch& hitch = Trolley(truck);
    GameObject& trolley = hitch.gameObject();
    Steps(20);
    ASSERT_TRUE(hitch.AttachTo(truck));
    EXPECT_TRUE(hitch.isAttached());
    truck.SetMaxEngineTorque(1800);
    Autopilot pilot;
    pilot.settings().speedLimitKmh = 35;
    std::vector<Vec2> arc;
    for (int i = 1; i <= 24; ++i) {  // a quarter circle of radius 60 (94 m), then 110 m on
        const float a = 0.0654f * static_cast<float>(i);
        arc.push_back({60.0f - 60.0f * std::cos(a), 60.0f * std::sin(a)});
    }
    arc.push_back({arc.back().x + 110, arc.back().y});
    pilot.DriveAlong(arc);
    const Vec3 start = trolley.transform().position();
    float lowestUp = 1, widestGap = 0, path = 0;
    Vec3 last = start;
    for (int i = 0; i < 3000 && !pilot.Done(); ++i) {
        truck.SetInput(pilot.Update(truck));
        Steps(1);
        lowestUp = std::min(lowestUp, Up(trolley));
        const Vec3 mine = trolley.transform().TransformPoint(hitch.hitchPoint);
        widestGap = std::max(widestGap, glm::length(mine - truck.HitchPointWorld()));
        path += glm::length(trolley.transform().position() - last);
        last = trolley.transform().position();
    }
    EXPECT_TRUE(pilot.Done());
    EXPECT_GT(path, 190.0f);
    EXPECT_GT(lowestUp, 0.9f);
    EXPECT_LT(widestGap, 0.25f);
    hitch.Detach();
    EXPECT_FALSE(hitch.isAttached());
    truck.SetBrakeInput(0);
    const float before = glm::length(trolley.transform().position() - truck.transform().position());
    Drive(truck, {1, 0, 0, false}, 200);
    EXPECT_GT(glm::length(trolley.transform().position() - truck.transform().position()), before + 10.0f);
}

// The coupling's swing counts from straight behind the truck, however the trolley stood when it
// was coupled: coupled at the stop and backed round again at full lock, it still stops at 50
// degrees (counted from where it stood, it would swing on to 100, into the truck's side). A
// trolley standing beyond the swing is turned straight behind as it is brought onto the tow bar.
TEST_F(VehicleTest, CoupledAtAnAngleTheSwingStillStopsAtItsLimit) {
    PlayerVehicle& truck = Truck();
    TrailerHitch& hitch = Trolley(truck);
    GameObject& trolley = hitch.gameObject();
    Steps(20);
    auto yaw = [&] {
        const Vec3 f = glm::inverse(truck.transform().rotation()) * trolley.transform().forward();
        return std::atan2(f.x, f.z) * 57.2958f;
    };
    auto standAt = [&](float degrees) {
        const Quat turn = glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0));
        trolley.transform().SetRotation(truck.transform().rotation() * turn);
        trolley.transform().SetPosition(truck.HitchPointWorld() - trolley.transform().rotation() * hitch.hitchPoint);
    };
    standAt(80);  // beyond the swing: turned straight behind as it is brought onto the tow bar
    ASSERT_TRUE(hitch.AttachTo(truck));
    EXPECT_NEAR(yaw(), 0.0f, 1.0f);
    EXPECT_LT(glm::length(trolley.transform().TransformPoint(hitch.hitchPoint) - truck.HitchPointWorld()), 0.05f);
    Steps(5);
    EXPECT_LT(std::abs(yaw()), 3.0f);
    hitch.Detach();
    for (float at : {45.0f, -45.0f}) {
        SCOPED_TRACE(at);
        standAt(at);
        Steps(2);
        ASSERT_TRUE(hitch.AttachTo(truck));
        truck.SetMaxEngineTorque(1800);
        float widest = 0;
        for (int i = 0; i < 600; ++i) {  // 12 s backing at full lock, the way that folds it further
            Drive(truck, {-1, 0, at > 0 ? 1.0f : -1.0f, false}, 1);
            widest = std::max(widest, std::abs(yaw()));
        }
        EXPECT_GT(widest, hitch.maxYaw - 5.0f);  // it reached the stop
        EXPECT_LT(widest, hitch.maxYaw + 3.0f);
        hitch.Detach();
        Drive(truck, {0, 1, 0, false}, 100);
    }
}

// A step that leaves a vehicle's body impossibly fast or spinning (planted here as a kick no
// driving can give) is cut back to the physics' bounds at once: the player's truck and its
// trolley never fly off, never jump farther in a step than the bound allows, and stay finite;
// the first such step of each vehicle is logged once. Driving below the bounds is untouched.
struct Kick {
    const char* name;
    bool trolley;    // kick the trolley, else the truck
    Vec3 velocity;   // m/s, added at once
    Vec3 spin;       // rad/s, added at once
};

void PrintTo(const Kick& kick, std::ostream* os) { *os << kick.name; }

class VehicleBoundTest : public VehicleTest, public ::testing::WithParamInterface<Kick> {};

TEST_P(VehicleBoundTest, AKickNoDrivingGivesIsCutBack) {
    const Kick& kick = GetParam();
    PlayerVehicle& truck = Truck();
    TrailerHitch& hitch = Trolley(truck);
    Steps(20);
    ASSERT_TRUE(hitch.AttachTo(truck));
    truck.SetMaxEngineTorque(1800);
    Drive(truck, {1, 0, 0.3f, false}, 150);  // rolling, towing and turning
    Log::Clear();
    Rigidbody& truckBody = *truck.body();
    Rigidbody& trolleyBody = *hitch.gameObject().GetComponent<Rigidbody>();
    ASSERT_GT(truck.speedKmh(), 10.0f);
    ASSERT_FALSE(Log::Contains("a physics step left the body"));  // plain driving is below the bounds
    Rigidbody& kicked = kick.trolley ? trolleyBody : truckBody;
    kicked.AddForce(kick.velocity, ForceMode::VelocityChange);
    kicked.AddTorque(kick.spin, ForceMode::VelocityChange);
    const float reach = RaycastVehicle::kMaxSpeed * Time::kFixedDelta + 0.01f;
    for (int i = 0; i < 100; ++i) {
        const Vec3 was[2] = {truckBody.position(), trolleyBody.position()};
        Drive(truck, {1, 0, 1, false}, 1);  // full throttle at full lock
        const Rigidbody* bodies[2] = {&truckBody, &trolleyBody};
        for (int k = 0; k < 2; ++k) {
            const Rigidbody& b = *bodies[k];
            SCOPED_TRACE(std::string(k == 0 ? "truck" : "trolley") + " in step " + std::to_string(i));
            ASSERT_TRUE(Finite(b.position()) && Finite(b.velocity()) && Finite(b.angularVelocity()));
            EXPECT_LE(glm::length(b.velocity()), RaycastVehicle::kMaxSpeed + 0.01f);
            EXPECT_LE(glm::length(b.angularVelocity()), RaycastVehicle::kMaxSpin + 0.01f);
            EXPECT_LE(glm::length(b.position() - was[k]), reach);
        }
    }
    const std::string kickedPath = kick.trolley ? "RaycastVehicle on Trolley:" : "RaycastVehicle on Truck:";
    std::size_t lines = 0;
    for (const std::string& line : Log::Lines())
        lines += line.find(kickedPath) != std::string::npos && line.find("a physics step left the body") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

INSTANTIATE_TEST_SUITE_P(Kicks, VehicleBoundTest,
                         ::testing::Values(Kick{"TruckForward", false, {0, 0, 1.0e4f}, {0, 0, 0}},
                                           Kick{"TruckUpAndSpun", false, {0, 3.0e3f, 0}, {0, 800, 0}},
                                           Kick{"TruckRolled", false, {0, 0, 0}, {0, 0, 2.0e3f}},
                                           Kick{"TrolleySideways", true, {4.0e3f, 0, 0}, {0, 0, 0}},
                                           Kick{"TrolleyBeyondFloatRange", true, {3.0e38f, 3.0e38f, 0}, {0, 0, 0}},
                                           Kick{"TrolleyTumbled", true, {0, 50, 0}, {500, 0, 500}}),
                         [](const ::testing::TestParamInfo<Kick>& info) { return std::string(info.param.name); });

// Tilts the world's gravity back along -Z by `grade` (rise over run): a slope under the rig.
void Tilt(PhysicsWorld& physics, float grade) {
    const float c = 1.0f / std::sqrt(1.0f + grade * grade);
    physics.SetGravity({0, -9.81f * c, -9.81f * grade * c});
}

// Reverse is capped, lower with a trailer, and a truck let go while backing down a slope brakes
// on its engine and stands still on the hold: it does not run away.
TEST_F(VehicleTest, ReverseIsCappedAndLettingGoOnASlopeStopsTheTruck) {
    PlayerVehicle& truck = Truck();
    truck.SetBodyDrag(0.01f);
    Steps(30);
    float fastest = 0;
    for (int i = 0; i < 600; ++i) {
        Drive(truck, {-1, 0, 0, false}, 1);
        fastest = std::max(fastest, truck.speedKmh());
    }
    EXPECT_GT(fastest, truck.reverseTopSpeedKmh - 2.0f);
    EXPECT_LE(fastest, truck.reverseTopSpeedKmh + 0.5f);
    TrailerHitch& hitch = Trolley(truck);
    Drive(truck, {0, 1, 0, false}, 100);
    hitch.gameObject().transform().SetPosition(truck.HitchPointWorld() -
                                               truck.transform().rotation() * hitch.hitchPoint);
    hitch.gameObject().transform().SetRotation(truck.transform().rotation());
    ASSERT_TRUE(hitch.AttachTo(truck));
    EXPECT_TRUE(truck.towing());
    truck.SetMaxEngineTorque(1800);
    fastest = 0;
    for (int i = 0; i < 600; ++i) {
        Drive(truck, {-1, 0, 0, false}, 1);
        fastest = std::max(fastest, truck.speedKmh());
    }
    EXPECT_GT(fastest, truck.towingReverseTopSpeedKmh - 2.0f);
    EXPECT_LE(fastest, truck.towingReverseTopSpeedKmh + 0.5f);
    hitch.Detach();
    EXPECT_FALSE(truck.towing());
    world->Destroy(hitch.gameObject());
    // Backing down an 8 % slope at the cap, then letting go.
    Tilt(physics(), 0.08f);
    for (int i = 0; i < 300; ++i) Drive(truck, {-1, 0, 0, false}, 1);
    EXPECT_GT(truck.speedKmh(), 8.0f);
    float after = 0;
    for (int i = 0; i < 500; ++i) {
        Drive(truck, {0, 0, 0, false}, 1);
        after = std::max(after, truck.speedKmh());
    }
    EXPECT_LE(after, truck.reverseTopSpeedKmh + 2.0f);  // no running away downhill
    EXPECT_LT(truck.speedKmh(), 0.2f);
    EXPECT_TRUE(truck.holding());
    const Vec3 stood = truck.transform().position();
    Drive(truck, {0, 0, 0, false}, 500);
    EXPECT_LT(glm::length(truck.transform().position() - stood), 0.05f);
}

// The drive pedal pressed against the truck's motion brakes it. Held on through the stop, it
// keeps the truck standing for changeWaySeconds and then drives the other way; let go at the
// stop and pressed again, or pressed with the truck already standing, it drives that way at once.
TEST_F(VehicleTest, APedalThatBrakedToAStopHoldsTheTruckBeforeDrivingTheOtherWay) {
    struct Case {
        const char* name;
        float pedal;         // the pedal pressed: -1 the reverse key, +1 the forward key
        bool fromStanding;   // pressed with the truck standing (else braking it from speed)
        bool pressedAgain;   // let go for a moment at the stop, then pressed again
        bool holds;          // it keeps the truck standing before it drives the other way
    };
    const Case cases[] = {
        {"reverse held from driving forwards", -1, false, false, true},
        {"forwards held from backing", 1, false, false, true},
        {"reverse let go at the stop and pressed again", -1, false, true, false},
        {"reverse pressed standing", -1, true, false, false},
    };
    constexpr float dt = 1.0f / 50.0f;
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerVehicle& v = Truck({x, 1.0f, 0});
        x += 20.0f;
        Steps(50);
        if (!c.fromStanding) {
            // Rolling the other way: 20 km/h forwards, or backing at about 10.
            Drive(v, {-c.pedal, 0, 0, false}, c.pedal < 0 ? 150 : 200);
            ASSERT_GT(v.forwardSpeed() * -c.pedal, 2.5f);
            int i = 0;
            for (; i < 400 && std::abs(v.forwardSpeed()) >= PlayerVehicle::kStanding; ++i) {
                Drive(v, {c.pedal, 0, 0, false}, 1);
                EXPECT_LE(v.forwardSpeed() * c.pedal, 0.05f) << "drove the other way before it stopped";
            }
            ASSERT_LT(i, 400) << "never stopped";
            if (c.pressedAgain) Drive(v, {0, 0, 0, false}, 5);
        }
        const Vec3 stood = v.transform().position();
        int onset = -1;
        for (int i = 0; i < 100 && onset < 0; ++i) {
            Drive(v, {c.pedal, 0, 0, false}, 1);
            if (v.forwardSpeed() * c.pedal > 0.3f) onset = i;
            if (c.holds && static_cast<float>(i + 1) * dt < v.changeWaySeconds - 0.05f) {
                EXPECT_TRUE(v.pedalBraking());
                EXPECT_LT(glm::length(v.transform().position() - stood), 0.05f) << "rolled at " << (i + 1) * dt << " s";
            }
        }
        ASSERT_GE(onset, 0) << "never drove the other way";
        const float seconds = static_cast<float>(onset + 1) * dt;
        if (c.holds) {
            EXPECT_GE(seconds, v.changeWaySeconds);
            EXPECT_LE(seconds, v.changeWaySeconds + 0.6f);
        } else {
            EXPECT_LE(seconds, 0.4f);
        }
        EXPECT_FALSE(v.pedalBraking());
        Drive(v, {0, 1, 0, false}, 100);  // stopped again, out of the next case's way
    }
}

// A trolley standing alone on a slope is held by its parking brake; coupled, its brakes work
// with the truck's, so the rig stops shorter than a truck dragging an unbraked trolley would.
TEST_F(VehicleTest, TrolleyBrakesParkedAndWithTheTruck) {
    PlayerVehicle& truck = Truck();
    TrailerHitch& hitch = Trolley(truck);
    GameObject& trolley = hitch.gameObject();
    Steps(40);
    Tilt(physics(), 0.3f);
    Steps(25);
    const Vec3 parked = trolley.transform().position();
    Steps(500);
    EXPECT_LT(glm::length(trolley.transform().position() - parked), 0.1f);
    physics().SetGravity({0, -9.81f, 0});
    auto stopFrom40 = [&](float brakeDeceleration) {
        hitch.brakeDeceleration = brakeDeceleration;
        truck.gameObject().transform().SetPosition({0, 1.0f, 0});
        truck.gameObject().transform().SetRotation(Quat(1, 0, 0, 0));
        Drive(truck, {0, 1, 0, false}, 60);
        trolley.transform().SetRotation(truck.transform().rotation());
        trolley.transform().SetPosition(truck.HitchPointWorld() - truck.transform().rotation() * hitch.hitchPoint);
        EXPECT_TRUE(hitch.AttachTo(truck));
        truck.SetMaxEngineTorque(1800);
        for (int i = 0; i < 1500 && truck.speedKmh() < 42; ++i) Drive(truck, {1, 0, 0, false}, 1);
        const float from = truck.transform().position().z;
        for (int i = 0; i < 1500 && truck.speedKmh() > 1; ++i) Drive(truck, {0, 1, 0, false}, 1);
        hitch.Detach();
        return truck.transform().position().z - from;
    };
    const float braked = stopFrom40(5.5f), unbraked = stopFrom40(0);
    EXPECT_GT(braked, 1.0f);
    EXPECT_LT(braked, unbraked - 0.3f);  // a light trolley: 900 kg behind 4 t
}

// Nitro pushes harder while its charge lasts: the charge empties in `nitroSeconds` of boosting
// and refills in `nitroRefillSeconds` once let go; an empty charge gives no boost.
TEST_F(VehicleTest, NitroBoostsWhileItsChargeLastsAndRefills) {
    PlayerVehicle& truck = Truck();
    truck.SetBodyDrag(0.01f);
    truck.maxPowerKw = 120;
    truck.nitroSeconds = 4;
    truck.nitroRefillSeconds = 10;
    Steps(30);
    auto gained = [&](bool nitro) {  // km/h gained in 2 s of full throttle from 40 km/h
        for (int i = 0; i < 1500 && truck.speedKmh() < 40; ++i) Drive(truck, {1, 0, 0, false}, 1);
        for (int i = 0; i < 1500 && truck.speedKmh() > 40; ++i) Drive(truck, {0, 1, 0, false}, 1);
        truck.SetNitroCharge(1);
        const float from = truck.speedKmh();
        VehicleInput in{1, 0, 0, false};
        in.nitro = nitro;
        Drive(truck, in, 100);
        return truck.speedKmh() - from;
    };
    const float plain = gained(false), boosted = gained(true);
    EXPECT_GT(boosted, plain * 1.25f);
    EXPECT_NEAR(truck.nitroCharge(), 0.5f, 0.02f);  // 2 s of a 4 s charge
    VehicleInput in{1, 0, 0, false};
    in.nitro = true;
    Drive(truck, in, 110);
    EXPECT_FALSE(truck.boosting());  // spent
    EXPECT_LT(truck.nitroCharge(), 0.001f);
    Drive(truck, {0, 1, 0, false}, 250);  // 5 s let go: half refilled
    EXPECT_NEAR(truck.nitroCharge(), 0.5f, 0.02f);
}

// Attaching twice, detaching when loose and destroying either side while coupled are all safe.
TEST_F(VehicleTest, HitchMisuseIsSafe) {
    for (bool destroyTruck : {true, false}) {
        SCOPED_TRACE(destroyTruck ? "destroy the truck" : "destroy the trolley");
        PlayerVehicle& truck = Truck();
        TrailerHitch& hitch = Trolley(truck);
        hitch.Detach();  // not attached: nothing happens
        Steps(5);
        ASSERT_TRUE(hitch.AttachTo(truck));
        ASSERT_TRUE(hitch.AttachTo(truck));
        Steps(5);
        ConfigurableJoint* joint = hitch.gameObject().GetComponent<ConfigurableJoint>();
        ASSERT_NE(joint, nullptr);
        EXPECT_TRUE(joint->IsActive());
        EXPECT_EQ(hitch.gameObject().GetComponents<ConfigurableJoint>().size(), 1u);
        GameObject& trolley = hitch.gameObject();
        if (destroyTruck) {
            world->Destroy(truck.gameObject());
            Steps(5);
            EXPECT_FALSE(hitch.isAttached());
            EXPECT_FALSE(joint->IsActive());
            Steps(20);  // the loose trolley keeps simulating
            world->Destroy(trolley);
        } else {
            world->Destroy(trolley);
            Steps(5);
            Drive(truck, {1, 0, 0, false}, 20);
            world->Destroy(truck.gameObject());
        }
        Steps(2);
    }
}

// The same input sequence gives the same truck, to the bit.
TEST(VehicleDeterminism, SameInputsSamePositionHash) {
    auto run = [] {
        Log::SetEcho(false);
        World world(std::make_unique<ManualClock>(Time::kFixedDelta));
        world.CreateObject("Ground").AddComponent<TerrainCollider>();
        for (int i = 0; i < 12; ++i) {
            GameObject& b = world.CreateObject("Box");
            b.transform().SetPosition({static_cast<float>(i % 4) * 3.0f - 4.5f, 0.5f, 20.0f + static_cast<float>(i / 4) * 3.0f});
            b.AddComponent<BoxCollider>();
            b.AddComponent<Rigidbody>()->SetMass(30);
        }
        GameObject& o = world.CreateObject("Truck");
        o.transform().SetPosition({0, 1, 0});
        o.AddComponent<Rigidbody>()->SetMass(4000);
        auto* box = o.AddComponent<BoxCollider>();
        box->SetCenter({0, 0.8f, 0});
        box->SetSize({2.4f, 1.6f, 7.5f});
        auto* v = o.AddComponent<PlayerVehicle>();
        std::uint64_t hash = 1469598103934665603ull;
        for (int i = 0; i < 3000; ++i) {
            const float t = static_cast<float>(i) * Time::kFixedDelta;
            v->SetInput({i % 700 < 500 ? 1.0f : -0.6f, 0, std::sin(t * 0.7f), i % 900 > 880});
            world.Step();
        }
        const Vec3 p = o.transform().position();
        const Quat q = o.transform().rotation();
        const float parts[] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
        for (float f : parts) {
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            hash = (hash ^ bits) * 1099511628211ull;
        }
        return std::make_pair(hash, p);
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first.first, second.first);
    EXPECT_GT(glm::length(first.second), 20.0f);  // it went somewhere
}

TEST_F(VehicleTest, FollowCameraSitsBehindAndAboveAndStaysOutOfTheGround) {
    PlayerVehicle& v = Truck();
    FollowCamera* follow = Camera(4, 10);
    GameObject& cam = follow->gameObject();
    EXPECT_EQ(FollowCamera::Active(), follow);
    Drive(v, {0.6f, 0, 0, false}, 300);
    const Vec3 target = v.transform().position();
    const Vec3 fwd = v.transform().forward();
    const Vec3 expected = target + Vec3(0, 4, 0) - Vec3(fwd.x, 0, fwd.z) * 10.0f;
    EXPECT_LT(glm::length(cam.transform().position() - expected), 3.5f);  // damped, so a little behind
    const Vec3 look = glm::normalize(follow->lookTarget() - cam.transform().position());
    EXPECT_GT(glm::dot(cam.transform().forward(), look), 0.999f);
    Drive(v, {0, 1, 0, false}, 150);  // stop
    follow->height = -6;  // would put it under the ground
    Steps(100);
    EXPECT_GE(cam.transform().position().y, follow->groundClearance - 0.01f);
    // A wall between the truck and the camera pulls the camera in front of it.
    follow->height = 4;
    const Vec3 back = v.transform().position() - v.transform().forward() * 6.0f;
    GameObject& wall = Box("Wall", back + Vec3(0, 3, 0), {20, 10, 0.5f});
    wall.transform().SetRotation(v.transform().rotation());
    Steps(30);
    EXPECT_LT(glm::length(cam.transform().position() - v.transform().position()), 7.0f);
}

// The truck put far away and turned (a level bringing it before its next task): the next frame
// the camera stands behind it there, not off to the side swinging round.
TEST_F(VehicleTest, FollowCameraStartsBehindATruckPutElsewhere) {
    PlayerVehicle& v = Truck();
    FollowCamera* follow = Camera(4, 10);
    Steps(30);
    for (const float degrees : {90.0f, 180.0f, -135.0f}) {
        SCOPED_TRACE(degrees);
        Transform& t = v.transform();
        t.SetPosition(t.position() + Vec3(follow->snapDistance + 20, 0, 0));
        t.SetRotation(QuatFromEulerDegrees({0, glm::degrees(std::atan2(t.forward().x, t.forward().z)) + degrees, 0}));
        v.body()->SetVelocity(Vec3(0));
        Steps(1);
        const Vec3 fwd = glm::normalize(Vec3(t.forward().x, 0, t.forward().z));
        const Vec3 to = follow->gameObject().transform().position() - t.position();
        EXPECT_LT(glm::dot(glm::normalize(Vec3(to.x, 0, to.z)), fwd), -0.99f) << "the camera is not behind the truck";
        Steps(30);
    }
}

// How near the segment a..b comes to p.
float SegmentDistance(Vec3 a, Vec3 b, Vec3 p) {
    const Vec3 d = b - a;
    const float t = std::clamp(glm::dot(p - a, d) / std::max(glm::dot(d, d), 1e-9f), 0.0f, 1.0f);
    return glm::length(a + d * t - p);
}

// A tree's crown (a sight-only shape) across the sight line: the truck's own rays and body never
// meet it, but the camera's view never goes through it. A small crown the camera looks over
// from higher up; one too tall for that brings it in front. Either way it happens at once, and
// once the crown is gone the camera eases back instead of jumping.
TEST_F(VehicleTest, FollowCameraLooksOverOrComesInFrontOfACrownAndEasesBack) {
    struct Case {
        const char* what;
        float radius, up;  // the crown, its centre above the truck
        bool over;         // the camera rises over it (else comes in front of it)
    };
    for (const Case& c : {Case{"a small crown", 1.5f, 3.0f, true}, Case{"a crown too tall to look over", 6.0f, 6.0f, false}}) {
        SCOPED_TRACE(c.what);
        PlayerVehicle& v = Truck();
        FollowCamera* follow = Camera(4, 10);
        GameObject& cam = follow->gameObject();
        Steps(120);
        auto away = [&] { return glm::length(cam.transform().position() - v.transform().position()); };
        const float full = away();
        const float height = cam.transform().position().y;
        ASSERT_GT(full, 9.0f);
        const Vec3 centre = v.transform().position() - v.transform().forward() * 6.0f + Vec3(0, c.up, 0);
        GameObject& crown = world->CreateObject("Crown");
        crown.transform().SetPosition(centre);
        auto* sphere = crown.AddComponent<SphereCollider>();
        sphere->SetRadius(c.radius);
        sphere->SetSightOnly(true);
        Steps(2);
        const float clear = SegmentDistance(follow->lookTarget(), cam.transform().position(), centre);
        EXPECT_GT(clear, c.radius) << "the view passes through the crown";
        const float in = away();
        const float rose = cam.transform().position().y - height;
        if (c.over) {
            EXPECT_GT(rose, 2.0f) << "looks over the crown";
            EXPECT_GT(in, full - 1.0f) << "from about as far back";
        } else {
            EXPECT_LT(in, 6.5f) << "in front of the crown";
        }
        world->Destroy(crown);
        Steps(2);
        if (c.over)
            EXPECT_GT(cam.transform().position().y - height, rose - 1.0f) << "on its way down, not back at once";
        else
            EXPECT_LT(away(), in + 1.0f) << "on its way out, not back at once";
        Steps(400);
        EXPECT_NEAR(away(), full, 0.05f);
        EXPECT_NEAR(cam.transform().position().y, height, 0.05f);
        world->Destroy(v.gameObject());
        world->Destroy(follow->gameObject());
        Steps(1);
    }
}

// Room behind the truck runs out (a wall just behind it, a low beam over it): the camera stays
// out of the wall, the beam and the truck's own box, rising over the box to look ahead.
TEST_F(VehicleTest, FollowCameraNeverGoesIntoItsTruckWhenTheRoomBehindRunsOut) {
    PlayerVehicle& v = Truck();
    FollowCamera* follow = Camera(2, 10);  // low: pulled in, its sight line ends in the box
    GameObject& cam = follow->gameObject();
    Steps(120);
    // A wall 0.6 m behind the truck's tail (its box reaches 3.75 m back), far too tall to look over.
    const Vec3 fwd = v.transform().forward();
    GameObject& wall = Box("Wall", v.transform().position() - fwd * 4.6f + Vec3(0, 10, 0), {30, 20, 0.5f});
    wall.transform().SetRotation(v.transform().rotation());
    Steps(3);
    const auto local = [&] { return v.transform().InverseTransformPoint(cam.transform().position()); };
    Vec3 p = local();
    const bool inBox = std::abs(p.x) < 1.2f + follow->nearRadius && p.y < 1.6f + follow->nearRadius && std::abs(p.z) < 3.75f + follow->nearRadius;
    EXPECT_FALSE(inBox) << "inside the truck at " << p.x << " " << p.y << " " << p.z;
    EXPECT_GT(p.z, -4.6f + 0.25f + follow->nearRadius - 0.06f) << "inside or behind the wall";
    EXPECT_EQ(follow->overTop(), 1.0f) << "at " << p.x << " " << p.y << " " << p.z;
    EXPECT_GT(p.y, 1.6f + follow->nearRadius) << "over the box";
    const Vec3 look = v.transform().InverseTransformPoint(follow->lookTarget());
    EXPECT_GT(look.z, 3.0f) << "looking ahead, not down into the roof";
    // The wall goes: the camera eases back behind the truck.
    world->Destroy(wall);
    Steps(400);
    p = local();
    EXPECT_EQ(follow->overTop(), 0.0f);
    EXPECT_LT(p.z, -9.0f);
}

TEST(ControlSchemeTest, SchemesMapTheirWidgetsAndBadIndicesChangeNothing) {
    ASSERT_TRUE(ControlScheme::Set(ControlScheme::kSteeringWheel));
    EXPECT_FALSE(ControlScheme::Set(7));
    EXPECT_FALSE(ControlScheme::Set(-1));
    EXPECT_EQ(ControlScheme::Active(), ControlScheme::kSteeringWheel);
    OnScreenControls c;
    c.buttons.gas = c.buttons.left = true;
    c.tilt.tilt = 0.525f;
    c.tilt.brake = true;
    c.wheel.angle = -135;
    c.wheel.gas = true;
    c.joystick.stick = {0.06f, -1.0f};
    struct Case {
        int scheme;
        float throttle, steer;
    };
    for (const Case& k : {Case{0, 1, -1}, Case{1, -1, 0.5f}, Case{2, 1, -0.5f}, Case{3, -1, 0}}) {
        SCOPED_TRACE(k.scheme);
        const VehicleInput in = c.Map(k.scheme);
        EXPECT_FLOAT_EQ(in.throttle, k.throttle);
        EXPECT_NEAR(in.steer, k.steer, 1e-5f);
        EXPECT_FALSE(in.nitro);
        OnScreenControls boost = c;
        boost.nitro = true;  // every scheme shows the nitro button
        EXPECT_TRUE(boost.Map(k.scheme).nitro);
    }
    c.nitro = true;
    EXPECT_FALSE(c.Map(4).nitro);  // no such scheme: no input
    c.wheel.held = false;
    c.wheel.Update(0.3f);  // 540°/s back towards the centre
    EXPECT_FLOAT_EQ(c.wheel.angle, 0.0f);
    ControlScheme::Set(ControlScheme::kTouchButtons);
}

// Per axis, the most recently moved source wins when sources disagree.
TEST(DriveInputTest, MostRecentlyMovedSourceWins) {
    struct Step {
        InputSource source;
        VehicleInput input;
        double time;
        float throttle, steer;  // expected mix after the report
    };
    const Step steps[] = {
        {InputSource::Keyboard, {1, 0, 0, false}, 1.0, 1, 0},       // W held
        {InputSource::Gamepad, {0, 0, 0, false}, 1.1, 1, 0},        // a pad at rest joins: no move
        {InputSource::Gamepad, {0, 0, -0.5f, false}, 2.0, 1, -0.5f},  // the stick steers; W still drives
        {InputSource::Keyboard, {1, 0, 0, false}, 2.5, 1, -0.5f},   // the keyboard repeats: no move
        {InputSource::Gamepad, {0.3f, 0, -0.5f, false}, 3.0, 0.3f, -0.5f},  // the trigger moves: it wins
        {InputSource::Keyboard, {1, 0, 1, false}, 4.0, 0.3f, 1},    // D pressed: the keyboard steers
        {InputSource::Gamepad, {0, 0, 0, false}, 5.0, 0, 0},        // pad released last: its rest wins
        {InputSource::OnScreen, {-1, 0, 0, false}, 6.0, -1, 0},     // on-screen brake pressed
    };
    DriveInput mix;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.time);
        mix.Report(s.source, s.input, s.time);
        EXPECT_FLOAT_EQ(mix.Current().throttle, s.throttle);
        EXPECT_FLOAT_EQ(mix.Current().steer, s.steer);
    }
    // The horn mixes as the other controls do: held on one device, it sounds until let go there.
    VehicleInput horn{1, 0, 1, false};
    horn.horn = true;
    mix.Report(InputSource::Keyboard, horn, 7.0);
    EXPECT_TRUE(mix.Current().horn);
    mix.Report(InputSource::Gamepad, {}, 7.5);  // the pad repeats its rest: no move
    EXPECT_TRUE(mix.Current().horn);
    horn.horn = false;
    mix.Report(InputSource::Keyboard, horn, 8.0);
    EXPECT_FALSE(mix.Current().horn);
    mix.Forget(InputSource::OnScreen);
    mix.Forget(InputSource::Gamepad);
    EXPECT_FLOAT_EQ(mix.Current().throttle, 1.0f);  // only the keyboard is left
}

TEST_F(VehicleTest, AutopilotReachesAPointAndStops) {
    PlayerVehicle& v = Truck();
    Steps(20);
    Autopilot pilot;
    pilot.settings().speedLimitKmh = 45;
    pilot.DriveTo({30, 70});
    int frames = 0;
    for (; frames < 3000 && !pilot.Done(); ++frames) {
        v.SetInput(pilot.Update(v));
        Steps(1);
    }
    EXPECT_TRUE(pilot.Done());
    const Vec3 p = v.transform().position();
    EXPECT_LT(glm::length(Vec2(p.x, p.z) - Vec2(30, 70)), 2 * pilot.settings().arriveRadius);
    for (int i = 0; i < 200; ++i) {
        v.SetInput(pilot.Update(v));
        Steps(1);
    }
    EXPECT_LT(v.speedKmh(), 1.0f);
}

// A path whose end lies on its own first leg: the truck passes close by the end at the start
// and must drive the whole way round before it stops there.
TEST_F(VehicleTest, AutopilotDrivesALoopPastItsOwnEnd) {
    PlayerVehicle& v = Truck();
    Steps(20);
    Autopilot pilot;
    pilot.settings().speedLimitKmh = 30;
    pilot.DriveAlong({{0, 50}, {35, 50}, {35, 20}, {0, 20}});
    float driven = 0;
    Vec3 last = v.transform().position();
    for (int frames = 0; frames < 4000 && !pilot.Done(); ++frames) {
        v.SetInput(pilot.Update(v));
        Steps(1);
        driven += glm::length(v.transform().position() - last);
        last = v.transform().position();
    }
    EXPECT_TRUE(pilot.Done());
    EXPECT_GT(driven, 130.0f);  // 50 + 35 + 30 + 35 less the corners cut
    const Vec3 p = v.transform().position();
    EXPECT_LT(glm::length(Vec2(p.x, p.z) - Vec2(0, 20)), 2 * pilot.settings().arriveRadius);
}

// In reverse the truck backs along the path tail first, round a bend, and stops at its end
// without ever driving forwards.
TEST_F(VehicleTest, AutopilotBacksAlongAPathTailFirst) {
    PlayerVehicle& v = Truck();
    Steps(20);
    const Vec3 start = v.transform().position();
    Autopilot pilot;
    pilot.settings().speedLimitKmh = 8;
    pilot.settings().reverse = true;
    const Vec2 end(start.x + 9, start.z - 34);
    pilot.DriveAlong({{start.x, start.z - 14}, {start.x + 3, start.z - 26}, end});
    float fastestForward = 0;
    for (int frames = 0; frames < 4000 && !pilot.Done(); ++frames) {
        v.SetInput(pilot.Update(v));
        Steps(1);
        fastestForward = std::max(fastestForward, v.forwardSpeed());
    }
    EXPECT_TRUE(pilot.Done());
    EXPECT_LT(fastestForward, 0.3f);
    const Vec3 p = v.transform().position();
    EXPECT_LT(glm::length(Vec2(p.x, p.z) - end), 2 * pilot.settings().arriveRadius);
    // The nose points back the way the truck came: away from where the path went.
    const Vec3 f = v.transform().forward();
    EXPECT_LT(glm::dot(Vec2(f.x, f.z), glm::normalize(end - Vec2(start.x, start.z))), -0.8f);
}

// Scene fields go through the same checks as code: a bad mass in a file is refused.
TEST_F(VehicleTest, RegisteredTypesBuildFromTheirNames) {
    RegisterVehicleTypes();
    GameObject& o = world->CreateObject("FromScene");
    for (const char* type : {"Rigidbody", "BoxCollider", "PlayerVehicle", "TrailerHitch", "FollowCamera",
                             "SphereCollider", "CapsuleCollider", "ConfigurableJoint", "TerrainCollider"})
        EXPECT_NE(o.AddComponentByTypeName(type), nullptr) << type;
    const TypeInfo* info = TypeRegistry::Find("Rigidbody");
    ASSERT_NE(info, nullptr);
    const FieldInfo* mass = info->FindField("mass");
    ASSERT_NE(mass, nullptr);
    auto* rb = o.GetComponent<Rigidbody>();
    test::NullLoadContext ctx;
    Log::Clear();
    mass->apply(info->fieldsOf(*rb), JsonDocument::Parse("-5.0").Root(), ctx);
    EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
    EXPECT_TRUE(Log::Contains("mass"));
    mass->apply(info->fieldsOf(*rb), JsonDocument::Parse("250.0").Root(), ctx);
    EXPECT_FLOAT_EQ(rb->mass(), 250.0f);
    Steps(3);
}

}  // namespace
}  // namespace hw
