// The garage's four trucks as the game builds them (from their templates, every type the game
// registers), alone and towing the play map's trolley with each kind of cargo, driven with real
// physics at the fixed rate, nothing drawn: each must feel like a loaded truck, the load must
// cost pace, no two trucks alike and the dearer ones better. Body drag 0.01, as the game leaves
// it after a fill.
//
// The garage's bars are drawn from these figures: tools/gameplay/truck_figures.json holds them
// as measured here, and the test fails when a truck no longer drives as that table says. To
// write the table anew after changing a truck, run this test with HAULWAY_WRITE_TRUCK_FIGURES
// set to the table's path (tools/measure_trucks does), then rerun tools/gen_mainmenu.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Session.h"
#include "physics/PhysicsTestKit.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"
#include "support/TempDir.h"
#include "tasks/TrollyItems.h"

namespace hw {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kTrucks[] = {"Truck0", "Truck1", "Truck2", "Truck3"};  // garage order, cheapest first
constexpr Items kCargo[] = {Items::Wood, Items::Crates, Items::Cylinders, Items::Drums};
constexpr float kPi = 3.14159265f;

Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
}

const Json* Child(const Json& objects, const std::string& name) {
    for (const Json& o : objects)
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

const Json* Component(const Json& object, const std::string& type) {
    const auto list = object.find("components");
    if (list == object.end()) return nullptr;
    for (const Json& c : *list)
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// The steepest grade of the play map's ground a truck can reach: the height field's triangles
// (split as the physics splits them) inside the invisible walls at the map's edge.
float SteepestGrade(const Json& scene) {
    const Json* ground = Child(scene["objects"], "Ground");
    const Json* edge = Child(scene["objects"], "Edge");
    if (!ground || !edge) return 0;
    const Json& f = (*Component(*ground, "TerrainCollider"))["fields"];
    const int n = f["samplesX"], nz = f["samplesZ"];
    const float sizeX = f["size"][0], sizeZ = f["size"][1];
    const std::vector<float> h = f["heights"];
    float boundX = sizeX / 2, boundZ = sizeZ / 2;
    for (const Json& wall : (*edge)["children"]) {
        const Json& p = wall["transform"]["position"];
        const Json& s = (*Component(wall, "BoxCollider"))["fields"]["size"];
        const float px = p[0], pz = p[2], sx = s[0], sz = s[2];
        if (sx < sz)
            boundX = std::min(boundX, std::abs(px) - sx / 2);
        else
            boundZ = std::min(boundZ, std::abs(pz) - sz / 2);
    }
    const float stepX = sizeX / static_cast<float>(n - 1), stepZ = sizeZ / static_cast<float>(nz - 1);
    float steepest = 0;
    for (int j = 0; j + 1 < nz; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            const float x = -sizeX / 2 + static_cast<float>(i) * stepX, z = -sizeZ / 2 + static_cast<float>(j) * stepZ;
            if (std::abs(x) > boundX || std::abs(x + stepX) > boundX || std::abs(z) > boundZ || std::abs(z + stepZ) > boundZ)
                continue;
            auto at = [&](int di, int dj) { return h[static_cast<std::size_t>((j + dj) * n + i + di)]; };
            const float a = at(0, 0), b = at(1, 0), c = at(0, 1), d = at(1, 1);
            steepest = std::max(steepest, std::hypot((b - a) / stepX, (c - a) / stepZ));
            steepest = std::max(steepest, std::hypot((d - c) / stepX, (d - b) / stepZ));
        }
    return steepest;
}

// An assets folder that is the game's own plus "MapTrolley": the play map's trolley as the map
// builds it (body, collider, coupling joint, hitch and wheels, the cargo with its markers),
// without the map's wiring to its other objects.
class MapAssets {
public:
    MapAssets() {
        const fs::path assets = SceneLibrary::DefaultAssetDir();
        for (const auto& entry : fs::directory_iterator(assets))
            if (entry.path().filename() != "templates") fs::create_directory_symlink(entry.path(), dir_.Path() / entry.path().filename());
        fs::create_directory(dir_.Path() / "templates");
        for (const auto& entry : fs::directory_iterator(assets / "templates"))
            fs::create_symlink(entry.path(), dir_.Path() / "templates" / entry.path().filename());
        scene_ = ReadJson(assets / "scenes" / "GamePlay.scene.json");
        const Json* trolley = Child(scene_["objects"], "Trolly");
        if (!trolley) return;
        Json out = {{"name", "MapTrolley"}, {"tag", (*trolley)["tag"]}, {"components", Json::array()}, {"children", Json::array()}};
        for (const char* type : {"Rigidbody", "BoxCollider", "ConfigurableJoint", "TrailerHitch"})
            if (const Json* c = Component(*trolley, type)) out["components"].push_back(*c);
        if (const Json* cargo = Child((*trolley)["children"], "Cargo")) out["children"].push_back(*cargo);
        std::ofstream(dir_.Path() / "templates" / "MapTrolley.json") << out.dump();
        found_ = true;
    }
    fs::path path() const { return dir_.Path(); }
    bool foundTrolley() const { return found_; }
    const Json& scene() const { return scene_; }

private:
    test::TempDir dir_;
    Json scene_;
    bool found_ = false;
};

struct Figures {
    float zeroTo60 = -1;       // s, full throttle from rest
    float topKmh = 0;          // held full throttle until the speed settles
    float brakeFrom80 = -1;    // s, full brake pedal to under 1 km/h (alone)
    float brake60Metres = -1;  // m, full brake pedal from 60 km/h to a stop
    float coastFrom50 = -1;    // s, throttle released on flat road to under 1 km/h
    float reverseKmh = 0;      // full reverse held for 15 s
    float turningCircle = 0;   // m, the circle's diameter at full lock and walking pace (alone)
    float bendYaw = 0, bendPitch = 0;  // degrees, the most the trolley swung and pitched reversing round a bend
    float bendReverseKmh = 0;  // the fastest it went doing so
    float nitroBoost = 0, nitroSeconds = 0;  // the truck's boost: how much more, and how long
};

class TruckFeel : public testkit::PhysicsWorldTest {
protected:
    TruckFeel() {
        RegisterAllTypes();
        Ground();
    }
    float Seconds(int frames) const { return static_cast<float>(frames) * Time::kFixedDelta; }

    struct Rig {
        GameObject* truck = nullptr;
        PlayerVehicle* v = nullptr;
        GameObject* trolley = nullptr;
        TrailerHitch* hitch = nullptr;
    };

    // The truck standing on its springs, and the trolley with `cargo` coupled behind it.
    Rig Build(const std::string& name, std::optional<Items> cargo) {
        Rig rig;
        std::string error;
        auto def = library.LoadTemplate(name, error);
        EXPECT_TRUE(def) << error;
        if (!def) return rig;
        rig.truck = &Instantiate(*def, Vec3(0, 1.0f, 0), Quat(1, 0, 0, 0));
        rig.v = rig.truck->GetComponent<PlayerVehicle>();
        EXPECT_NE(rig.v, nullptr);
        if (!rig.v) return rig;
        rig.v->SetBodyDrag(0.01f);
        Hold(rig, {0, 1, 0, false}, 50);
        if (!cargo) return rig;
        auto trolleyDef = library.LoadTemplate("MapTrolley", error);
        EXPECT_TRUE(trolleyDef) << error;
        if (!trolleyDef) return rig;
        rig.trolley = &Instantiate(*trolleyDef);
        rig.hitch = rig.trolley->GetComponent<TrailerHitch>();
        EXPECT_NE(rig.hitch, nullptr);
        if (!rig.hitch) return rig;
        for (TrollyItems* load : rig.trolley->GetComponentsInChildren<TrollyItems>(true))
            load->gameObject().SetActive(load->_itemType == *cargo);
        // Placed as the game places it: its coupling on the truck's, facing the same way.
        const Quat turn = rig.truck->transform().rotation();
        rig.trolley->transform().SetRotation(turn);
        rig.trolley->transform().SetPosition(rig.v->HitchPointWorld() - turn * rig.hitch->hitchPoint);
        EXPECT_TRUE(rig.hitch->AttachTo(*rig.v));
        Hold(rig, {0, 1, 0, false}, 50);
        return rig;
    }
    void Remove(Rig& rig) {
        if (rig.trolley) world->Destroy(*rig.trolley);
        if (rig.truck) world->Destroy(*rig.truck);
        Steps(1);
        rig = {};
    }
    void Hold(Rig& rig, VehicleInput in, int frames) {
        for (int i = 0; i < frames; ++i) {
            rig.v->SetInput(in);
            Steps(1);
        }
    }
    // Holds `in` until `done` or `limit` frames; returns the frames taken, -1 when never done.
    template <class Done>
    int Until(Rig& rig, VehicleInput in, Done done, int limit = 6000) {
        for (int i = 0; i < limit; ++i) {
            if (done(*rig.v)) return i;
            rig.v->SetInput(in);
            Steps(1);
        }
        return -1;
    }
    static auto Above(float kmh) {
        return [kmh](const PlayerVehicle& v) { return v.speedKmh() >= kmh; };
    }
    static auto Below(float kmh) {
        return [kmh](const PlayerVehicle& v) { return v.speedKmh() < kmh; };
    }
    // The trolley's heading and pitch seen from the truck, degrees.
    static void HitchAngles(const Rig& rig, float& yaw, float& pitch) {
        const Vec3 f = glm::inverse(rig.truck->transform().rotation()) * rig.trolley->transform().forward();
        yaw = std::abs(std::atan2(f.x, f.z)) * 180.0f / kPi;
        pitch = std::abs(std::asin(std::clamp(f.y, -1.0f, 1.0f))) * 180.0f / kPi;
    }

    Figures Measure(const std::string& name, std::optional<Items> cargo) {
        Figures f;
        Rig rig = Build(name, cargo);
        if (!rig.v || (cargo && !rig.hitch)) return f;
        const VehicleInput full{1, 0, 0, false}, none{0, 0, 0, false}, brake{0, 1, 0, false};
        f.nitroBoost = rig.v->nitroBoost;
        f.nitroSeconds = rig.v->nitroSeconds;
        const int to60 = Until(rig, full, Above(60));
        f.zeroTo60 = to60 < 0 ? -1 : Seconds(to60);
        // Full throttle on until the speed moves less than 0.2 km/h in 5 s.
        float last = -100;
        for (int i = 0; i < 40 && rig.v->speedKmh() - last > 0.2f; ++i) {
            last = rig.v->speedKmh();
            Until(rig, full, Above(1e9f), 250);
        }
        f.topKmh = rig.v->speedKmh();
        if (!cargo && f.topKmh > 82) {
            Until(rig, none, Below(80));
            const int stop80 = Until(rig, brake, Below(1));
            f.brakeFrom80 = stop80 < 0 ? -1 : Seconds(stop80);
        }
        Until(rig, full, Above(62));
        Until(rig, none, Below(60));
        const Vec3 from = rig.truck->transform().position();
        if (Until(rig, brake, Below(1)) >= 0) f.brake60Metres = glm::length(rig.truck->transform().position() - from);
        Until(rig, full, Above(52));
        Until(rig, none, Below(50));
        const int coast = Until(rig, none, Below(1), 6000);
        f.coastFrom50 = coast < 0 ? -1 : Seconds(coast);
        Hold(rig, brake, 50);
        for (int i = 0; i < 750; ++i) {  // 15 s of full reverse, straight back
            Hold(rig, {-1, 0, 0, false}, 1);
            f.reverseKmh = std::max(f.reverseKmh, rig.v->speedKmh());
        }
        if (cargo) {
            for (int i = 0; i < 1250; ++i) {  // 25 s backing round a bend at the cap, the wheel at full lock
                Hold(rig, {-1, 0, 1, false}, 1);
                float yaw = 0, pitch = 0;
                HitchAngles(rig, yaw, pitch);
                f.bendYaw = std::max(f.bendYaw, yaw);
                f.bendPitch = std::max(f.bendPitch, pitch);
                f.bendReverseKmh = std::max(f.bendReverseKmh, rig.v->speedKmh());
            }
        } else {
            Hold(rig, brake, 100);
            // Round and round at walking pace with the wheel at full lock; the farthest the truck
            // gets from a point it passed is the circle's diameter.
            auto crawl = [&](int frames, auto&& each) {
                for (int i = 0; i < frames; ++i) {
                    Hold(rig, {rig.v->speedKmh() < 8 ? 0.5f : 0.0f, 0, 1, false}, 1);
                    each();
                }
            };
            crawl(500, [] {});
            const Vec3 start = rig.truck->transform().position();
            crawl(1500, [&] { f.turningCircle = std::max(f.turningCircle, glm::length(rig.truck->transform().position() - start)); });
        }
        Remove(rig);
        return f;
    }

    // How far the rig moves in 10 s standing with no input on a grade, facing up it and down it.
    float Roll(const std::string& name, std::optional<Items> cargo, float grade) {
        float most = 0;
        for (const float facing : {1.0f, -1.0f}) {
            // Stopped on the level, then the level tilted under it (gravity turned back along the
            // truck), as a truck stands that stopped on the slope; a second to let go of the
            // pedal and sit down on its springs.
            Rig rig = Build(name, cargo);
            if (!rig.v) return 1e9f;
            const float c = 1.0f / std::sqrt(1.0f + grade * grade), s = grade * c;
            physics().SetGravity({0, -9.81f * c, -9.81f * s * facing});
            Hold(rig, {0, 0, 0, false}, 50);
            const Vec3 truck0 = rig.truck->transform().position();
            const Vec3 trolley0 = rig.trolley ? rig.trolley->transform().position() : Vec3(0);
            Hold(rig, {0, 0, 0, false}, 500);
            most = std::max(most, glm::length(rig.truck->transform().position() - truck0));
            if (rig.trolley) most = std::max(most, glm::length(rig.trolley->transform().position() - trolley0));
            Remove(rig);
        }
        physics().SetGravity({0, -9.81f, 0});
        return most;
    }

    MapAssets assets;
    SceneLibrary library{assets.path()};
};

TEST_F(TruckFeel, FourTrucksAloneAndTowingEachCargo) {
    ASSERT_TRUE(assets.foundTrolley());
    const float grade = SteepestGrade(assets.scene());
    ASSERT_GT(grade, 0.1f);  // the map has hills: a grade was read
    std::string error;
    auto trolleyDef = library.LoadTemplate("MapTrolley", error);
    ASSERT_TRUE(trolleyDef) << error;
    float yawLimit = 0, pitchLimit = 0;
    {
        GameObject& probe = Instantiate(*trolleyDef);
        const auto* joint = probe.GetComponent<ConfigurableJoint>();
        ASSERT_NE(joint, nullptr);
        // The coupling's play: its joint swings about up (Y) and pitches about the side (X).
        ASSERT_EQ(joint->angularYMotion, JointMotion::Limited);
        ASSERT_EQ(joint->angularXMotion, JointMotion::Limited);
        yawLimit = joint->angularYLimit;
        pitchLimit = std::max(std::abs(joint->lowAngularXLimit), std::abs(joint->highAngularXLimit));
        world->Destroy(probe);
        Steps(1);
    }
    std::printf("steepest grade of the map %.1f %%; coupling limits: swing %.0f, pitch %.0f degrees\n", grade * 100, yawLimit,
                pitchLimit);

    Figures alone[4];
    Json table = Json::array();
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(kTrucks[t]);
        const Figures f = alone[t] = Measure(kTrucks[t], std::nullopt);
        const float roll = Roll(kTrucks[t], std::nullopt, grade);
        std::printf("%s alone: 0-60 %.1f s, top %.1f km/h, brake 80 %.2f s, brake 60 %.1f m, coast 50 %.1f s, reverse %.1f km/h, "
                    "turning circle %.1f m, roll %.3f m\n",
                    kTrucks[t], f.zeroTo60, f.topKmh, f.brakeFrom80, f.brake60Metres, f.coastFrom50, f.reverseKmh,
                    f.turningCircle, roll);
        EXPECT_GE(f.zeroTo60, 8.0f);
        EXPECT_LE(f.zeroTo60, 15.0f);
        EXPECT_GE(f.topKmh, 90.0f);
        EXPECT_LE(f.topKmh, 120.0f);
        EXPECT_GE(f.brakeFrom80, 3.0f);
        EXPECT_LE(f.brakeFrom80, 5.0f);
        EXPECT_GE(f.coastFrom50, 20.0f);
        EXPECT_LE(f.coastFrom50, 40.0f);
        EXPECT_GE(f.reverseKmh, 10.0f);  // a jogging pace, and no more
        EXPECT_LE(f.reverseKmh, 12.5f);
        EXPECT_LT(roll, 0.1f);
        EXPECT_GT(f.turningCircle, 5.0f);
        // Crawling, each truck takes a corner of the town's 9 m streets in one go (the route's
        // curve there has a radius of some 10 m).
        EXPECT_LE(f.turningCircle, 16.0f);

        for (const Items cargo : kCargo) {
            SCOPED_TRACE(std::string("towing ") + std::string(EnumNames<Items>()[static_cast<std::size_t>(cargo)].name));
            const Figures g = Measure(kTrucks[t], cargo);
            const float towRoll = Roll(kTrucks[t], cargo, grade);
            std::printf("  towing %-9s: 0-60 %.1f s, top %.1f km/h, brake 60 %.1f m, coast 50 %.1f s, reverse %.1f km/h, "
                        "bend: swing %.1f, pitch %.1f degrees at %.1f km/h, roll %.3f m\n",
                        std::string(EnumNames<Items>()[static_cast<std::size_t>(cargo)].name).c_str(), g.zeroTo60, g.topKmh,
                        g.brake60Metres, g.coastFrom50, g.reverseKmh, g.bendYaw, g.bendPitch, g.bendReverseKmh, towRoll);
            // The load costs pace: at least a fifth more time to 60, and a lower top speed.
            EXPECT_GT(g.zeroTo60, 0.0f);
            EXPECT_GE(g.zeroTo60, 1.2f * f.zeroTo60);
            EXPECT_LT(g.topKmh, f.topKmh - 1.0f);
            EXPECT_GT(g.brake60Metres, 0.0f);  // the rig stops
            EXPECT_GT(g.coastFrom50, 0.0f);
            EXPECT_GE(g.reverseKmh, 6.0f);
            EXPECT_LE(g.reverseKmh, 8.5f);
            EXPECT_LE(g.bendReverseKmh, 8.5f);
            // The coupling holds its angles: no jackknife past its stop, no rearing up.
            EXPECT_LE(g.bendYaw, yawLimit + 2.0f);
            EXPECT_GT(g.bendYaw, 10.0f);  // it did swing round the bend
            EXPECT_LE(g.bendPitch, pitchLimit + 1.0f);
            EXPECT_LT(towRoll, 0.1f);
        }
        auto tenths = [](float x) { return std::round(static_cast<double>(x) * 10) / 10; };
        table.push_back({{"truck", kTrucks[t]},
                         {"topKmh", tenths(f.topKmh)},
                         {"zeroTo60", tenths(f.zeroTo60)},
                         {"brake60Metres", tenths(f.brake60Metres)},
                         {"turningCircle", tenths(f.turningCircle)},
                         {"nitroBoost", tenths(f.nitroBoost * 10) / 10},
                         {"nitroSeconds", tenths(f.nitroSeconds)}});
    }

    // The dearer, the better: each truck beats every cheaper one on top speed, pace, brakes,
    // turning and nitro (so the dearest leads on top speed and 0-60 and the cheapest trails).
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            SCOPED_TRACE(std::string(kTrucks[b]) + " over " + kTrucks[a]);
            EXPECT_GT(alone[b].topKmh, alone[a].topKmh + 2.0f);
            EXPECT_LT(alone[b].zeroTo60, alone[a].zeroTo60 - 0.2f);
            EXPECT_LT(alone[b].brake60Metres, alone[a].brake60Metres - 0.3f);
            EXPECT_LT(alone[b].turningCircle, alone[a].turningCircle - 0.3f);
            EXPECT_GT(alone[b].nitroBoost * alone[b].nitroSeconds, alone[a].nitroBoost * alone[a].nitroSeconds);
        }

    const fs::path committed = SceneLibrary::DefaultAssetDir().parent_path() / "tools" / "gameplay" / "truck_figures.json";
    if (const char* out = std::getenv("HAULWAY_WRITE_TRUCK_FIGURES")) {
        std::ofstream(out) << table.dump(2) << "\n";
        std::printf("wrote %s\n", out);
        return;
    }
    // The garage's bars come from the committed table: it must say what the trucks do.
    const Json saved = ReadJson(committed);
    ASSERT_EQ(saved.size(), table.size()) << committed;
    for (std::size_t t = 0; t < table.size(); ++t) {
        SCOPED_TRACE(committed.string() + ": " + table[t]["truck"].get<std::string>() +
                     " (run tools/measure_trucks after changing a truck)");
        EXPECT_EQ(saved[t]["truck"], table[t]["truck"]);
        EXPECT_NEAR(saved[t]["topKmh"].get<float>(), table[t]["topKmh"].get<float>(), 1.0f);
        EXPECT_NEAR(saved[t]["zeroTo60"].get<float>(), table[t]["zeroTo60"].get<float>(), 0.2f);
        EXPECT_NEAR(saved[t]["brake60Metres"].get<float>(), table[t]["brake60Metres"].get<float>(), 0.5f);
        EXPECT_NEAR(saved[t]["turningCircle"].get<float>(), table[t]["turningCircle"].get<float>(), 0.3f);
        EXPECT_NEAR(saved[t]["nitroBoost"].get<float>(), table[t]["nitroBoost"].get<float>(), 0.01f);
        EXPECT_NEAR(saved[t]["nitroSeconds"].get<float>(), table[t]["nitroSeconds"].get<float>(), 0.05f);
    }
}

// A full tank sees a slow new player through a task: with the throttle held down the whole time
// (a key gives all or nothing) every truck runs 11 minutes or more on it, and idling costs
// little; yet a tank runs out within half an hour of that, so filling up still matters.
TEST_F(TruckFeel, AFullTankLastsElevenMinutesOfFullThrottle) {
    for (const char* name : kTrucks) {
        SCOPED_TRACE(name);
        const Rig rig = Build(name, std::nullopt);
        ASSERT_NE(rig.v, nullptr);
        GameObject& truck = *rig.truck;
        PlayerVehicle* v = rig.v;
        v->SetFuelTank(100);
        const auto run = [&](VehicleInput in, int steps) {
            const float before = v->fuelTank();
            for (int i = 0; i < steps; ++i) {
                v->SetInput(in);
                Steps(1);
            }
            return before - v->fuelTank();
        };
        const float idlePerMinute = run({0, 0, 0, true}, 500) * 6;  // 10 s standing
        const float fullPerMinute = run({1, 0, 0, false}, 500) * 6;  // 10 s flat out
        EXPECT_LE(fullPerMinute * 11, 100.0f) << fullPerMinute << " a minute at full throttle";
        EXPECT_GE(fullPerMinute * 30, 100.0f) << fullPerMinute << " a minute at full throttle";
        EXPECT_GT(idlePerMinute, 0.0f);
        EXPECT_LE(idlePerMinute * 60, 100.0f) << idlePerMinute << " a minute idling";
        world->Destroy(truck);
        Steps(1);
    }
}

// A dry tank never strands the player: on the reserve every truck climbs a 12 % grade from a
// standstill (the map's roads reach 11 % where the depot lane meets the highway), at a crawl.
// The slope is the gravity tilted back along the truck's heading.
TEST_F(TruckFeel, ReserveClimbsTheSteepestRoad) {
    const float grade = 0.12f;
    const float s = grade / std::sqrt(1.0f + grade * grade), c = 1.0f / std::sqrt(1.0f + grade * grade);
    physics().SetGravity({0, -9.81f * c, -9.81f * s});
    for (const char* name : kTrucks) {
        SCOPED_TRACE(name);
        const Rig rig = Build(name, std::nullopt);
        ASSERT_NE(rig.v, nullptr);
        GameObject& truck = *rig.truck;
        PlayerVehicle* v = rig.v;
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
