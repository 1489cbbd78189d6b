// The truck's sound as the game builds it (truck 0 from its template, every type the game
// registers) on flat ground with real physics, heard through the recording back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/Session.h"
#include "physics/PhysicsTestKit.h"
#include "platform/audio/AudioPlatform.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"
#include "platform/vehicle/VehicleSound.h"

namespace hw {
namespace {

class VehicleSoundTest : public testkit::PhysicsWorldTest {
protected:
    VehicleSoundTest() {
        RegisterAllTypes();
        Ground();
        std::string error;
        auto def = library.LoadTemplate("Truck0", error);
        EXPECT_TRUE(def) << error;
        if (!def) return;
        GameObject& truck = Instantiate(*def, Vec3(0, 1.0f, 0), Quat(1, 0, 0, 0));
        vehicle = truck.GetComponent<PlayerVehicle>();
        sound = truck.GetComponent<VehicleSound>();
        vehicle->SetBodyDrag(0.01f);
        Steps(50);  // settle on the springs
    }
    ~VehicleSoundTest() override { Time::SetTimeScale(1); }

    RecordingBackend& Recording() {
        RecordingBackend* r = AudioPlatform::Current().recording();
        EXPECT_NE(r, nullptr);
        return *r;
    }
    // The loudest voice of `clip` playing now; gain -1 when none plays.
    RecordingBackend::VoiceState Voice(const std::string& clip) {
        RecordingBackend::VoiceState best;
        best.gain = -1;
        for (const auto& v : Recording().Playing())
            if (v.clip && v.clip->Name() == clip && v.gain > best.gain) best = v;
        return best;
    }
    float Gain(const std::string& clip) { return std::max(Voice(clip).gain, 0.0f); }
    int Starts(const std::string& clip) {
        int n = 0;
        for (const AudioEvent& e : Recording().Events()) n += e.kind == AudioEvent::Kind::Start && e.clip == clip ? 1 : 0;
        return n;
    }
    void Hold(VehicleInput in, int frames) {
        for (int i = 0; i < frames; ++i) {
            vehicle->SetInput(in);
            Steps(1);
        }
    }
    // Puts the truck `metres` short of the face of a box at z = `wallZ`, rolling at `speed`.
    void RollInto(float speed, float metres, float wallZ) {
        Transform& t = vehicle->transform();
        t.SetPosition({0, t.position().y, wallZ - 3.9f - metres});
        vehicle->body()->SetVelocity({0, 0, speed});
    }

    SceneLibrary library;
    PlayerVehicle* vehicle = nullptr;
    VehicleSound* sound = nullptr;
    const VehicleInput full{1, 0, 0, false}, none{}, brake{0, 1, 0, false};
};

TEST_F(VehicleSoundTest, TheEngineIdlesThenFollowsTheRevsUpAndDownTheGears) {
    ASSERT_NE(sound, nullptr);
    const float clipRpm = sound->engineClipRpm;
    EXPECT_NEAR(Voice("engine").pitch, vehicle->idleRpm / clipRpm, 0.02f);
    EXPECT_GT(Gain("engine"), 0.05f);
    EXPECT_EQ(Gain("engine_load"), 0.0f);

    // Full throttle: the note rises with the road speed through each gear, falls at each change
    // up, and the pulling loop leads.
    struct Sample {
        float kmh, pitch, rpm;
        int gear;
    };
    std::vector<Sample> run;
    for (int i = 0; i < 900; ++i) {
        Hold(full, 1);
        run.push_back({vehicle->speedKmh(), Voice("engine").pitch, vehicle->rpm(), vehicle->gear()});
    }
    EXPECT_GT(Gain("engine_load"), 2 * Gain("engine"));
    int rises = 0, shifts = 0;
    for (std::size_t i = 30; i + 30 < run.size(); ++i) {
        if (run[i].gear != run[i - 1].gear) {
            ++shifts;
            EXPECT_LT(run[i + 10].pitch, run[i - 1].pitch - 0.1f) << "the change up to gear " << run[i].gear;
        }
        // Within a gear, away from its changes and past the slipping clutch of the start (which
        // holds the revs up at first), the pitch is the revs and goes up with the speed.
        if (run[i - 30].gear == run[i + 30].gear && run[i].rpm > clipRpm) {
            EXPECT_NEAR(run[i].pitch, run[i].rpm / clipRpm, 0.08f) << i;
            rises += run[i + 1].pitch >= run[i].pitch - 1e-4f ? 1 : 0;
            EXPECT_GE(run[i + 1].pitch, run[i].pitch - 1e-3f) << i;
        }
    }
    EXPECT_GE(shifts, 2);
    EXPECT_GT(rises, 400);
    EXPECT_GT(run.back().pitch, 1.2f);

    // Let go: the engine brakes, the pulling loop fades, the note falls back to the idle's.
    Hold(brake, 400);
    EXPECT_LT(vehicle->speedKmh(), 1);
    EXPECT_NEAR(Voice("engine").pitch, vehicle->idleRpm / clipRpm, 0.02f);
    EXPECT_LT(Gain("engine_load"), 0.001f);
}

TEST_F(VehicleSoundTest, AStoppedEngineIsSilentAndADryTankCoughs) {
    ASSERT_NE(sound, nullptr);
    vehicle->StopEngine();
    Hold(none, 100);
    EXPECT_EQ(Gain("engine"), 0.0f);
    EXPECT_EQ(Gain("engine_load"), 0.0f);
    EXPECT_TRUE(vehicle->StartEngine());
    Hold(none, 30);
    EXPECT_GT(Gain("engine"), 0.05f);

    vehicle->SetFuelTank(0);
    float low = 1, high = 0;
    for (int i = 0; i < 100; ++i) {
        Hold(none, 1);
        low = std::min(low, Gain("engine"));
        high = std::max(high, Gain("engine"));
    }
    EXPECT_TRUE(vehicle->onReserve());
    EXPECT_LT(low, 0.5f * high);
}

TEST_F(VehicleSoundTest, HornBeeperAndAirBrakeComeWithTheirMoments) {
    ASSERT_NE(sound, nullptr);
    VehicleInput horn{};
    horn.horn = true;
    Hold(horn, 10);
    EXPECT_NEAR(Gain("horn"), sound->hornVolume, 0.02f);
    Hold(none, 20);
    EXPECT_LT(Gain("horn"), 0.0f + 1e-6f);
    EXPECT_EQ(Starts("horn"), 1);

    // Backing up beeps, from the start of a beep; driving on does not.
    Hold({-0.6f, 0, 0, false}, 60);
    EXPECT_LT(vehicle->forwardSpeed(), -0.5f);
    EXPECT_FLOAT_EQ(Gain("reverse_beeper"), sound->beeperVolume);
    EXPECT_EQ(Starts("reverse_beeper"), 1);
    Hold(brake, 100);
    Hold(full, 200);
    EXPECT_EQ(Gain("reverse_beeper"), 0.0f);

    // Braked to a stop: the air goes once the truck stands, not before; coasting down does not.
    EXPECT_GT(vehicle->speedKmh(), 15);
    const int before = Starts("air_brake");
    for (int i = 0; i < 400 && vehicle->speedKmh() >= 1; ++i) {
        Hold(brake, 1);
        if (vehicle->speedKmh() > 2) {
            EXPECT_EQ(Starts("air_brake"), before) << vehicle->speedKmh();
        }
    }
    Hold(brake, 5);
    EXPECT_EQ(Starts("air_brake"), before + 1);
    Hold(full, 150);
    Hold(none, 3000);
    EXPECT_LT(vehicle->speedKmh(), 1);
    EXPECT_EQ(Starts("air_brake"), before + 1);
}

TEST_F(VehicleSoundTest, TyresScrubOnlyWhileTheySlide) {
    ASSERT_NE(sound, nullptr);
    Hold(full, 600);
    EXPECT_LT(sound->levels().scrub, 0.01f);  // straight on, full grip
    // A handbrake turn at speed: the back steps out.
    float most = 0;
    for (int i = 0; i < 90; ++i) {
        Hold({0, 0, 1, true}, 1);
        most = std::max(most, Gain("tyre_scrub"));
    }
    EXPECT_GT(most, 0.15f);
}

TEST_F(VehicleSoundTest, KnocksGrowWithTheHitAndOnlyHardOnesShakeTheCamera) {
    ASSERT_NE(sound, nullptr);
    GameObject& cam = world->CreateObject("Camera");
    auto* camera = cam.AddComponent<FollowCamera>();
    Steps(2);
    struct Case {
        const char* name;
        Vec3 size;
        float speed;
        const char* clip;
        bool shakes;
    };
    const Case cases[] = {
        {"wall, 25 km/h", {12, 4, 1}, 7.0f, "impact_heavy", true},
        {"wall, 8 km/h", {12, 4, 1}, 2.2f, "impact_heavy", false},
        {"post, 20 km/h", {0.3f, 5, 0.3f}, 5.5f, "impact_metal", true},
        {"cone, 20 km/h", {0.55f, 0.9f, 0.55f}, 5.5f, "impact_light", true},
        {"cone, 10 km/h", {0.55f, 0.9f, 0.55f}, 2.8f, "impact_light", false},
    };
    float lastHeavy = 0;
    float z = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        z += 60;
        Box(c.name, {0, c.size.y / 2, z + c.size.z / 2}, c.size);
        RollInto(c.speed, 1.0f, z);
        const int knocks = sound->impacts();
        Hold(none, 40);
        ASSERT_EQ(sound->impacts(), knocks + 1);
        const AudioEvent* start = nullptr;
        for (const AudioEvent& e : Recording().Events())
            if (e.kind == AudioEvent::Kind::Start && e.oneShot && e.clip.rfind("impact_", 0) == 0) start = &e;
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->clip, c.clip);
        if (std::string(c.clip) == "impact_heavy") {
            // The slower hit is the softer.
            if (lastHeavy > 0) {
                EXPECT_LT(start->gain, lastHeavy);
            }
            lastHeavy = start->gain;
        }
        EXPECT_EQ(sound->lastImpact() >= sound->shakeFrom, c.shakes) << sound->lastImpact();
        camera->Shake(0, 0);
    }
    // A touch at walking pace makes no knock.
    z += 60;
    Box("kerb", {0, 0.5f, z + 0.5f}, {12, 1, 1});
    RollInto(0.8f, 0.3f, z);
    const int knocks = sound->impacts();
    Hold(none, 60);
    EXPECT_EQ(sound->impacts(), knocks);
}

TEST_F(VehicleSoundTest, TheCameraShakesAfterAHardHitAndSettles) {
    ASSERT_NE(sound, nullptr);
    GameObject& cam = world->CreateObject("Camera");
    auto* camera = cam.AddComponent<FollowCamera>();
    Steps(2);
    Box("wall", {0, 2, 60.5f}, {12, 4, 1});
    RollInto(8.0f, 1.0f, 60);
    Hold(none, 20);
    EXPECT_GT(camera->shake(), 0.05f);
    Hold(none, 60);
    EXPECT_EQ(camera->shake(), 0.0f);
}

TEST_F(VehicleSoundTest, CouplingAndUncouplingClunk) {
    ASSERT_NE(sound, nullptr);
    GameObject& trolley = Box("trolley", {0, 1, -9}, {2, 1, 4}, 800);
    auto* hitch = trolley.AddComponent<TrailerHitch>();
    Steps(2);
    const int before = Starts("coupling");
    ASSERT_TRUE(hitch->AttachTo(*vehicle));
    EXPECT_EQ(Starts("coupling"), before + 1);
    EXPECT_TRUE(hitch->AttachTo(*vehicle));  // already coupled: no second clunk
    EXPECT_EQ(Starts("coupling"), before + 1);
    hitch->Detach();
    hitch->Detach();
    EXPECT_EQ(Starts("coupling"), before + 2);
}

TEST_F(VehicleSoundTest, PausedOrTurnedDownTheTruckIsSilent) {
    ASSERT_NE(sound, nullptr);
    Hold(full, 120);
    EXPECT_GT(Gain("engine_load"), 0.05f);
    Time::SetTimeScale(0);
    Steps(1);
    EXPECT_EQ(Gain("engine"), 0.0f);
    EXPECT_EQ(Gain("engine_load"), 0.0f);
    Time::SetTimeScale(1);
    Steps(2);
    EXPECT_GT(Gain("engine_load"), 0.05f);
    // The effects slider at its bottom: the truck still "plays", the mixer lets nothing through.
    AudioMixer& mixer = AudioPlatform::Current().mixer();
    ASSERT_TRUE(mixer.SetFloat("SFX", -100));
    Hold(full, 2);
    EXPECT_GT(sound->levels().engineLoad, 0.05f);
    EXPECT_EQ(Gain("engine_load"), 0.0f);
    ASSERT_TRUE(mixer.SetFloat("SFX", -6));
    Hold(full, 2);
    EXPECT_NEAR(Gain("engine_load"), sound->levels().engineLoad * AudioMixer::DecibelsToGain(-6), 1e-4f);
    ASSERT_TRUE(mixer.SetFloat("SFX", 0));
}

}  // namespace
}  // namespace hw
