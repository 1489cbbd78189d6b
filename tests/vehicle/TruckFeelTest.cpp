// The garage's four trucks as the game builds them (from their templates, every type the game
// registers), driven on flat ground with real physics: each must feel like a loaded truck, and
// no two alike. Body drag 0.01, as the game leaves it after a fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/Session.h"
#include "physics/PhysicsTestKit.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw {
namespace {

struct Figures {
    float zeroTo60 = -1;     // s, full throttle from rest
    float topKmh = 0;        // held full throttle until the speed settles
    float brakeFrom80 = -1;  // s, full brake pedal to under 1 km/h
    float coastFrom50 = -1;  // s, throttle released on flat road to under 1 km/h
    float litresPerMinute = 0;  // tank units a minute of full throttle uses
};

class TruckFeel : public testkit::PhysicsWorldTest {
protected:
    TruckFeel() {
        RegisterAllTypes();
        Ground();
    }
    float Seconds(int frames) const { return static_cast<float>(frames) * Time::kFixedDelta; }
    // Holds `in` until `done` or `limit` frames; returns the frames taken, -1 when never done.
    int Until(PlayerVehicle& v, VehicleInput in, bool (*done)(const PlayerVehicle&, float), float arg, int limit = 6000) {
        for (int i = 0; i < limit; ++i) {
            if (done(v, arg)) return i;
            v.SetInput(in);
            Steps(1);
        }
        return -1;
    }
    static bool Above(const PlayerVehicle& v, float kmh) { return v.speedKmh() >= kmh; }
    static bool Below(const PlayerVehicle& v, float kmh) { return v.speedKmh() < kmh; }

    Figures Measure(const std::string& name) {
        std::string error;
        auto def = library.LoadTemplate(name, error);
        EXPECT_TRUE(def) << error;
        Figures f;
        if (!def) return f;
        GameObject& truck = Instantiate(*def, Vec3(0, 1.0f, 0), Quat(1, 0, 0, 0));
        auto* v = truck.GetComponent<PlayerVehicle>();
        EXPECT_NE(v, nullptr);
        if (v == nullptr) return f;
        v->SetBodyDrag(0.01f);
        Steps(50);  // settle on the springs
        const VehicleInput full{1, 0, 0, false}, none{0, 0, 0, false}, brake{0, 1, 0, false};
        const float tank = v->fuelTank();
        const int to60 = Until(*v, full, Above, 60);
        f.zeroTo60 = to60 < 0 ? -1 : Seconds(to60);
        // Full throttle on until the speed moves less than 0.2 km/h in 5 s.
        float last = -100;
        int frames = to60;
        for (int i = 0; i < 40 && v->speedKmh() - last > 0.2f; ++i) {
            last = v->speedKmh();
            Until(*v, full, Above, 1e9f, 250);
            frames += 250;
        }
        f.topKmh = v->speedKmh();
        f.litresPerMinute = (tank - v->fuelTank()) / Seconds(frames) * 60.0f;
        Until(*v, none, Below, 80);
        const int stop80 = Until(*v, brake, Below, 1);
        f.brakeFrom80 = stop80 < 0 ? -1 : Seconds(stop80);
        Until(*v, full, Above, 52);
        Until(*v, none, Below, 50);
        const int coast = Until(*v, none, Below, 1, 6000);
        f.coastFrom50 = coast < 0 ? -1 : Seconds(coast);
        world->Destroy(truck);
        Steps(1);
        return f;
    }
    SceneLibrary library;
};

TEST_F(TruckFeel, FourTrucksFeelHeavyAndDifferent) {
    const char* names[] = {"Truck0", "Truck1", "Truck2", "Truck3"};
    Figures all[4];
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        const Figures f = all[i] = Measure(names[i]);
        std::printf("%s: 0-60 km/h %.1f s, top %.1f km/h, brake from 80 %.2f s, coast from 50 %.1f s, fuel %.1f\n",
                    names[i], f.zeroTo60, f.topKmh, f.brakeFrom80, f.coastFrom50, f.litresPerMinute);
        EXPECT_GE(f.zeroTo60, 8.0f);
        EXPECT_LE(f.zeroTo60, 15.0f);
        EXPECT_GE(f.topKmh, 90.0f);
        EXPECT_LE(f.topKmh, 120.0f);
        EXPECT_GE(f.brakeFrom80, 3.0f);
        EXPECT_LE(f.brakeFrom80, 5.0f);
        EXPECT_GE(f.coastFrom50, 20.0f);
        EXPECT_LE(f.coastFrom50, 40.0f);
    }
    // Different to drive: no two share their pace, top speed or thirst.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            SCOPED_TRACE(std::string(names[a]) + " and " + names[b]);
            EXPECT_GT(std::abs(all[a].zeroTo60 - all[b].zeroTo60), 0.3f);
            EXPECT_GT(std::abs(all[a].topKmh - all[b].topKmh), 3.0f);
            EXPECT_GT(std::abs(all[a].litresPerMinute - all[b].litresPerMinute), 0.5f);
        }
}

// A dry tank never strands the player: on the reserve every truck climbs a 12 % grade from a
// standstill (the map's roads reach 11 % where the depot lane meets the highway), at a crawl.
// The slope is the gravity tilted back along the truck's heading.
TEST_F(TruckFeel, ReserveClimbsTheSteepestRoad) {
    const float grade = 0.12f;
    const float s = grade / std::sqrt(1.0f + grade * grade), c = 1.0f / std::sqrt(1.0f + grade * grade);
    physics().SetGravity({0, -9.81f * c, -9.81f * s});
    for (const char* name : {"Truck0", "Truck1", "Truck2", "Truck3"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto def = library.LoadTemplate(name, error);
        ASSERT_TRUE(def) << error;
        GameObject& truck = Instantiate(*def, Vec3(0, 1.0f, 0), Quat(1, 0, 0, 0));
        auto* v = truck.GetComponent<PlayerVehicle>();
        ASSERT_NE(v, nullptr);
        v->SetBodyDrag(0.01f);
        v->SetFuelTank(0);
        for (int i = 0; i < 100; ++i) {  // down on its wheels, held on the brakes
            v->SetInput({0, 1, 0, true});
            Steps(1);
        }
        const float z0 = truck.transform().position().z;
        float lowest = z0;
        for (int i = 0; i < 1500; ++i) {  // 30 s of full throttle
            v->SetInput({1, 0, 0, false});
            Steps(1);
            lowest = std::min(lowest, truck.transform().position().z);
        }
        EXPECT_TRUE(v->onReserve());
        EXPECT_GT(lowest, z0 - 1.0f);  // no rolling back off the brakes
        EXPECT_GT(truck.transform().position().z, z0 + 60.0f);
        EXPECT_LE(v->speedKmh(), v->reserveSpeedKmh + 0.5f);
        world->Destroy(truck);
        Steps(1);
    }
}

}  // namespace
}  // namespace hw
