// The GamePlay map (written by tools/gen_gameplay.py), loaded as the game loads it: the roads
// lie on the ground the wheels touch, the edge holds, and the coins, obstacles, start points and
// trolley are there in the numbers and forms the play scene relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "app/Session.h"
#include "effects/CameraAnimation.h"
#include "effects/SplineAnimationHandler.h"
#include "effects/TruckLamps.h"
#include "gameplay/CoinsManager.h"
#include "gameplay/FuelRepairManager.h"
#include "gameplay/GameController.h"
#include "gameplay/TriggerEvent.h"
#include "tasks/TrollyItems.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/core/AssetDir.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PixelImage.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/spline/PathGate.h"
#include "platform/spline/PathSpline.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/vehicle/TrailerHitch.h"

namespace hw {
namespace {

class GamePlayMap : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Log::SetEcho(false);
        RegisterAllTypes();
        scenes_ = new SceneLibrary;
        world_ = new World(std::make_unique<ManualClock>(1.0 / 60.0));
        world_->SetSceneSource(scenes_);
        loaded_ = world_->LoadScene("GamePlay");
        world_->StepFrames(2);
    }
    static void TearDownTestSuite() {
        delete world_;
        delete scenes_;
        world_ = nullptr;
        scenes_ = nullptr;
        Log::SetEcho(true);
    }
    void SetUp() override { ASSERT_TRUE(loaded_) << "the GamePlay scene does not load"; }

    World& world() { return *world_; }
    // The ground's height under (x, z), as a wheel's ray finds it; NaN when it finds none.
    float GroundAt(float x, float z) {
        RaycastHit hit;
        QueryFilter only;
        only.groups = PhysicsGroup::kStatic;
        float y = 400.0f;
        // Step down through anything standing on the ground until the terrain is hit.
        for (int i = 0; i < 8; ++i) {
            if (!PhysicsWorld::Of(world()).Raycast({x, y, z}, {0, -1, 0}, 800.0f, hit, only)) return NAN;
            if (dynamic_cast<TerrainCollider*>(hit.collider)) return hit.point.y;
            y = hit.point.y - 0.01f;
        }
        return NAN;
    }

    // How far (x, z) lies outside the nearest road's edge (negative on the road), from the drawn
    // ribbons under "Roads".
    float OffRoad(float x, float z) {
        float best = INFINITY;
        for (GameObject* road : world().Find("Roads")->children()) {
            const MeshRenderer* r = road->GetComponent<MeshRenderer>();
            for (std::size_t i = 0; i + 1 < r->points.size(); ++i) {
                const Vec2 a(r->points[i].x, r->points[i].z), b(r->points[i + 1].x, r->points[i + 1].z);
                const Vec2 ab = b - a, p(x, z);
                const float l2 = glm::dot(ab, ab);
                const float t = l2 > 0 ? std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
                best = std::min(best, glm::length(p - (a + ab * t)) - r->width / 2);
            }
        }
        return best;
    }

    // The ground plan of every solid collider of the map (no triggers, no sight-only volumes, not
    // the ground), each outline as points at most half a metre apart, with the object it is on.
    struct Solid {
        const GameObject* object;
        std::vector<Vec2> outline;
    };
    std::vector<Solid> Solids() {
        std::vector<Solid> out;
        for (GameObject* root : world().Roots())
            for (Collider* c : root->GetComponentsInChildren<Collider>(true)) {
                if (c->isTrigger() || c->sightOnly() || dynamic_cast<TerrainCollider*>(c)) continue;
                const Transform& t = c->transform();
                Solid s{&c->gameObject(), {}};
                auto add = [&](Vec3 local) {
                    const Vec3 p = t.TransformPoint(local);
                    s.outline.emplace_back(p.x, p.z);
                };
                if (const auto* box = dynamic_cast<BoxCollider*>(c)) {
                    const Vec3 h = box->size() * 0.5f;
                    const int nx = std::max(1, static_cast<int>(std::ceil(h.x * 4))), nz = std::max(1, static_cast<int>(std::ceil(h.z * 4)));
                    for (int i = 0; i <= nx; ++i)
                        for (float sz : {-1.0f, 1.0f}) add(box->center() + Vec3(h.x * (2.0f * i / nx - 1), -h.y, sz * h.z));
                    for (int j = 0; j <= nz; ++j)
                        for (float sx : {-1.0f, 1.0f}) add(box->center() + Vec3(sx * h.x, -h.y, h.z * (2.0f * j / nz - 1)));
                } else {
                    float r = 0;
                    if (const auto* sphere = dynamic_cast<SphereCollider*>(c)) r = sphere->radius();
                    if (const auto* capsule = dynamic_cast<CapsuleCollider*>(c)) r = capsule->radius();
                    for (int k = 0; k < 16; ++k) {
                        const float a = 6.2831853f * static_cast<float>(k) / 16.0f;
                        add(c->center() + Vec3(r * std::cos(a), 0, r * std::sin(a)));
                    }
                }
                out.push_back(std::move(s));
            }
        return out;
    }
    static bool Under(const GameObject* o, const char* prefix) {
        for (; o != nullptr; o = o->parent())
            if (o->name.rfind(prefix, 0) == 0) return true;
        return false;
    }
    static bool IsBuilding(const GameObject* o) { return Under(o, "Block") || Under(o, "House"); }

    static inline SceneLibrary* scenes_ = nullptr;
    static inline World* world_ = nullptr;
    static inline bool loaded_ = false;
};

// Each task's gate stands clear: no lamp post within 10 m of its frame (the line between its
// posts), so no lamp stands beside a gate post or reaches its arm over the banner.
TEST_F(GamePlayMap, NoLampPostStandsBesideAGate) {
    GameObject* lamps = world().Find("Lamps");
    ASSERT_NE(lamps, nullptr);
    ASSERT_GT(lamps->children().size(), 90u);  // fewer in town since the corners were cleared
    int gates = 0;
    for (GameObject* root : world().Roots())
        for (PathGate* gate : root->GetComponentsInChildren<PathGate>(true)) {
            const Transform& t = gate->transform();
            // The posts are the gate's own boxes either side of it.
            std::vector<Vec3> posts;
            for (MeshRenderer* m : gate->gameObject().GetComponents<MeshRenderer>())
                if (std::abs(m->offset.x) > 1) posts.push_back(t.TransformPoint(Vec3(m->offset.x, 0, 0)));
            ASSERT_EQ(posts.size(), 2u) << gate->gameObject().Path();
            ++gates;
            const Vec2 a(posts[0].x, posts[0].z), b(posts[1].x, posts[1].z);
            for (GameObject* lamp : lamps->children()) {
                const Vec2 p(lamp->transform().position().x, lamp->transform().position().z);
                const float along = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
                EXPECT_GE(glm::length(p - (a + (b - a) * along)), 10.0f)
                    << lamp->name << " stands beside " << gate->gameObject().Path();
            }
        }
    EXPECT_GT(gates, 60);
}

// A long truck coming out of a town corner runs wide onto the far pavement and is straight
// again only some 25 m on; going in, its rear wheels cut across the near corner. So at every
// crossing of the town's streets, along each street that leaves it (28.5 m from its middle) and
// 9 m either side of that street's centre line (the street and the front of the pavement),
// nothing solid stands but the buildings: no lamp post, parked car, street tree, bench or
// shelter. (A parking task's own cars, in AllPoints, stand where its task needs them.)
TEST_F(GamePlayMap, NothingSolidStandsAtATownCornerWhereATruckRunsWide) {
    GameObject* crossings = world().Find("Crossings");
    ASSERT_NE(crossings, nullptr);
    ASSERT_EQ(crossings->children().size(), 25u);
    const std::vector<Solid> solids = Solids();
    int arms = 0, furniture = 0;
    for (const Solid& s : solids)
        if (!IsBuilding(s.object) && !Under(s.object, "AllPoints")) ++furniture;
    for (GameObject* crossing : crossings->children()) {
        const Vec2 c(crossing->transform().position().x, crossing->transform().position().z);
        for (const Vec2 way : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)}) {
            const Vec2 mid = c + way * 15.0f;
            if (OffRoad(mid.x, mid.y) > 0) continue;  // no street this way (the town's edge)
            ++arms;
            for (const Solid& s : solids) {
                if (IsBuilding(s.object) || Under(s.object, "AllPoints")) continue;
                for (const Vec2 p : s.outline) {
                    const float along = glm::dot(p - c, way);
                    const float across = std::abs(glm::dot(p - c, Vec2(way.y, -way.x)));
                    if (along > 0 && along < 28.5f && across < 9.0f) {
                        ADD_FAILURE() << s.object->Path() << " stands " << along << " m out of the crossing at " << c.x
                                      << ", " << c.y << ", " << across << " m from the street's centre line";
                        break;
                    }
                }
            }
        }
    }
    EXPECT_GE(arms, 60);
    EXPECT_GT(furniture, 300);  // the lamps, cars, trees, benches and shelters are there to check
}

// Between the corners too, the town's benches and bus shelters stand at the back of the
// pavement, in line with the buildings' fronts: a truck running a couple of metres wide onto the
// pavement passes them.
TEST_F(GamePlayMap, BenchesAndSheltersStandAtTheBackOfThePavement) {
    int seen = 0;
    for (const Solid& s : Solids()) {
        const std::string& name = s.object->name;
        if (!Under(s.object, "Town") || (name.rfind("Bench", 0) != 0 && name.rfind("BusStop", 0) != 0)) continue;
        ++seen;
        for (const Vec2 p : s.outline) EXPECT_GT(OffRoad(p.x, p.y), 3.5f) << s.object->Path() << " stands at the kerb";
    }
    EXPECT_GT(seen, 20);
}

// Every task's route through the town keeps 4.5 m from its buildings' walls (half a truck's
// width, the metre its rear wheels cut inside a corner's curve, and two to spare), the block's
// end buildings at the corners too.
TEST_F(GamePlayMap, TaskRoutesInTownPassClearOfTheBuildings) {
    std::vector<Vec2> walls;
    for (const Solid& s : Solids())
        if (IsBuilding(s.object) && Under(s.object, "Town")) walls.insert(walls.end(), s.outline.begin(), s.outline.end());
    ASSERT_GT(walls.size(), 1000u);
    int inTown = 0;
    bool townRun = false;
    for (GameObject* root : world().Roots())
        for (PathSpline* path : root->GetComponentsInChildren<PathSpline>(true)) {
            const std::string name = path->gameObject().Path();
            const float length = path->Length();
            if (length <= 0) continue;
            townRun = townRun || name.find("TaskTownRun") != std::string::npos;
            float nearest = INFINITY;
            Vec2 where(0);
            for (float m = 0; m <= length; m += 1.0f) {
                const Vec3 q = path->EvaluatePosition(m / length);
                if (q.x < -305 || q.x > 65 || q.z < -425 || q.z > -95) continue;  // outside the town's streets
                ++inTown;
                for (const Vec2 w : walls) {
                    const float d = glm::length(w - Vec2(q.x, q.z));
                    if (d < nearest) {
                        nearest = d;
                        where = Vec2(q.x, q.z);
                    }
                }
            }
            EXPECT_GE(nearest, 4.5f) << name << " passes " << nearest << " m from a building at " << where.x << ", "
                                     << where.y;
        }
    EXPECT_TRUE(townRun);
    EXPECT_GT(inTown, 1000);
}

// The open roads' crash barriers and marker posts stand off the drawn road and its shoulders,
// and no task's route runs into a barrier (the routes keep to the roads, but one that cut a bend
// or turned off at one would meet a rail a truck cannot pass).
TEST_F(GamePlayMap, RoadSideBarriersStandOffTheRoadsAndClearOfEveryTaskRoute) {
    GameObject* side = world().Find("RoadSide");
    ASSERT_NE(side, nullptr);
    std::vector<Vec2> routes;
    for (GameObject* root : world().Roots())
        for (PathSpline* path : root->GetComponentsInChildren<PathSpline>(true)) {
            const float length = path->Length();
            for (float m = 0; length > 0 && m <= length; m += 1.0f) {
                const Vec3 q = path->EvaluatePosition(m / length);
                routes.emplace_back(q.x, q.z);
            }
        }
    ASSERT_GT(routes.size(), 2000u);
    int rails = 0, markers = 0;
    for (const Solid& s : Solids()) {
        if (!Under(s.object, "RoadSide")) continue;
        ++rails;
        for (const Vec2 p : s.outline) {
            EXPECT_GT(OffRoad(p.x, p.y), 0.15f) << s.object->Path() << " reaches onto the road at " << p.x << ", " << p.y;
            for (const Vec2 q : routes)
                if (glm::length(q - p) < 2.0f) {
                    ADD_FAILURE() << s.object->Path() << " stands in a task's route at " << p.x << ", " << p.y;
                    break;
                }
        }
    }
    for (GameObject* piece : side->children()) {
        if (piece->name.rfind("Marker", 0) != 0) continue;
        ++markers;
        const Vec3 p = piece->transform().position();
        EXPECT_GT(OffRoad(p.x, p.z), 0.1f) << piece->name;
        EXPECT_NEAR(p.y, GroundAt(p.x, p.z), 0.2f) << piece->name;
    }
    EXPECT_GT(rails, 30);
    EXPECT_GT(markers, 40);
}

// A shop's name board is one face of a many-sided bar whose faces each show one cell of
// map_signs: the face turned to the street must show a whole cell (not two halves), stand just
// proud of its building's wall, and the rest of the bar must be sunk in the building, or the
// street would see the neighbouring cells' words round the board's edges.
TEST_F(GamePlayMap, ShopBoardsShowOneWholeWordAndHideTheRestInTheirWalls) {
    const PixelImage atlas = ReadImageFile((AssetDir() / "textures" / "map_signs.png").string());
    ASSERT_FALSE(atlas.Empty());
    std::map<int, int> cells;
    for (GameObject* root : world().Roots())
        for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
            if (r->texture() != "map_signs") continue;
            const std::string name = r->gameObject().Path();
            ASSERT_EQ(r->shape, MeshShape::Cylinder) << name;
            const int n = r->segments;
            ASSERT_GE(n, 8) << name;
            EXPECT_EQ(atlas.width % n, 0) << name << ": the texture's cells are not " << n << " equal columns";
            const float step = 360.0f / static_cast<float>(n);
            const float cell = (90.0f - r->rotation.x) / step - 0.5f;
            const int k = static_cast<int>(std::lround(cell));
            EXPECT_NEAR(cell, static_cast<float>(k), 1e-3f) << name << " shows parts of two cells";
            EXPECT_GE(k, 0) << name;
            EXPECT_LT(k, n) << name;
            ++cells[k];
            const BoxCollider* wall = r->gameObject().GetComponent<BoxCollider>();
            ASSERT_NE(wall, nullptr) << name << " hangs on nothing solid";
            // In the building's own space: the face's outward direction, the bar's axis and middle.
            const Quat q = QuatFromEulerDegrees(r->rotation);
            const float theta = (static_cast<float>(k) + 0.5f) * step * 3.14159265f / 180.0f;
            const Vec3 out = q * Vec3(std::cos(theta), 0, std::sin(theta));
            const Vec3 axis = q * Vec3(0, 1, 0);
            const float apothem = r->radius * std::cos(3.14159265f / static_cast<float>(n));
            const Vec3 h = wall->size() * 0.5f;
            auto reach = [&](Vec3 d) { return std::abs(d.x) * h.x + std::abs(d.y) * h.y + std::abs(d.z) * h.z; };
            const Vec3 c = r->offset - wall->center();
            EXPECT_LT(std::abs(out.y), 1e-3f) << name << " does not face the street";
            const float proud = glm::dot(c + out * apothem, out) - reach(out);
            EXPECT_GE(proud, 0.0f) << name << " is sunk in its wall";
            EXPECT_LE(proud, 0.15f) << name << " stands out from its wall";
            EXPECT_GE(glm::dot(c - out * apothem, out), -reach(out)) << name << "'s back comes out of the building";
            EXPECT_LE(std::abs(c.y) + r->radius, h.y) << name << " shows above or below the building";
            EXPECT_LE(std::abs(glm::dot(c, axis)) + r->height / 2, reach(axis) + 0.01f) << name << " runs past its wall's end";
        }
    EXPECT_GE(cells.size(), 6u);  // the town's shops are of many kinds
    int boards = 0;
    for (const auto& [k, count] : cells) boards += count;
    EXPECT_GT(boards, 40);
}

// Every road is drawn just above the ground along its centre and both edges: never buried
// (the ground would hide it), never floating (the truck would seem to sink into it).
TEST_F(GamePlayMap, RoadsLieOnTheGroundAcrossTheirWholeWidth) {
    GameObject* roads = world().Find("Roads");
    ASSERT_NE(roads, nullptr);
    int checked = 0;
    for (GameObject* road : roads->children()) {
        const MeshRenderer* r = road->GetComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr) << road->name;
        ASSERT_EQ(r->shape, MeshShape::Ribbon) << road->name;
        const auto& pts = r->points;
        for (std::size_t i = 0; i + 1 < pts.size(); i += 3) {
            const Vec3 a = pts[i], b = pts[i + 1];
            const Vec3 along = glm::normalize(Vec3(b.x - a.x, 0, b.z - a.z));
            const Vec3 across(along.z, 0, -along.x);
            for (float side : {-0.45f, 0.0f, 0.45f}) {
                const Vec3 p = a + across * (side * r->width);
                const float ground = GroundAt(p.x, p.z);
                ASSERT_FALSE(std::isnan(ground)) << road->name << " at " << p.x << ", " << p.z;
                EXPECT_GT(p.y - ground, 0.0f) << road->name << " is buried at " << p.x << ", " << p.z;
                EXPECT_LT(p.y - ground, 0.25f) << road->name << " floats at " << p.x << ", " << p.z;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

// The ground's cover map lays gravel on the shoulders of the paved roads outside the town and
// round the yards and pads, bare earth beside the dirt track, thinning out within a few metres,
// and leaves the meadow between the roads grass. Read beside each road, a few metres past its
// edge and well away, and just outside each pad.
TEST_F(GamePlayMap, TheGroundsCoverMapPutsGravelAndEarthBesideTheRoadsAndGrassBeyond) {
    const MeshRenderer* ground = world().Find("Ground")->GetComponent<MeshRenderer>();
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(ground->coverMap, "map_ground");
    const PixelImage map = ReadImageFile((AssetDir() / "textures" / (ground->coverMap + ".png")).string());
    ASSERT_FALSE(map.Empty());
    const Vec3 corner = ground->transform().position() - ground->size * 0.5f;
    auto cover = [&](float x, float z) {
        const int i = std::clamp(static_cast<int>((x - corner.x) / ground->size.x * static_cast<float>(map.width)), 0, map.width - 1);
        const int j = std::clamp(static_cast<int>((z - corner.z) / ground->size.z * static_cast<float>(map.height)), 0, map.height - 1);
        return map.At(i, j);
    };
    // Inside the grid of the town's streets the roads meet pavements, not grass.
    glm::vec2 townMin(INFINITY), townMax(-INFINITY);
    for (GameObject* road : world().Find("Roads")->children()) {
        if (road->name.rfind("town-ns", 0) != 0 && road->name.rfind("town-ew", 0) != 0) continue;
        for (const Vec3& p : road->GetComponent<MeshRenderer>()->points) {
            townMin = glm::min(townMin, glm::vec2(p.x, p.z));
            townMax = glm::max(townMax, glm::vec2(p.x, p.z));
        }
    }
    auto inTown = [&](Vec3 p) { return p.x > townMin.x && p.x < townMax.x && p.z > townMin.y && p.z < townMax.y; };
    // The paved yards and station pads, which are edged with gravel too.
    std::vector<const GameObject*> pads = {world().Find("Depot/Apron"), world().Find("Yard/Concrete")};
    for (const char* station : {"Fuel1", "Fuel2", "Repair1", "Repair2"})
        pads.push_back(world().Find(std::string("Stations/") + station + "/Pad"));
    for (const GameObject* pad : pads) ASSERT_NE(pad, nullptr);
    auto nearPad = [&](Vec3 p) {
        for (const GameObject* pad : pads) {
            const Vec3 c = pad->transform().position();
            const Vec3 half = pad->GetComponent<MeshRenderer>()->size * 0.5f;
            if (std::abs(p.x - c.x) < half.x + 15.0f && std::abs(p.z - c.z) < half.z + 15.0f) return true;
        }
        return false;
    };
    std::map<std::string, int> checked;
    for (const char* name : {"ring", "highway", "hill", "dirt"}) {
        const GameObject* road = world().Find(std::string("Roads/") + name);
        ASSERT_NE(road, nullptr) << name;
        const MeshRenderer* r = road->GetComponent<MeshRenderer>();
        const bool dirt = std::string(name) == "dirt";
        for (std::size_t i = 0; i + 1 < r->points.size(); i += 7) {
            const Vec3 a = r->points[i], b = r->points[i + 1];
            const Vec3 along = glm::normalize(Vec3(b.x - a.x, 0, b.z - a.z));
            const Vec3 across(along.z, 0, -along.x);
            for (float side : {-1.0f, 1.0f}) {
                const Vec3 shoulder = a + across * (side * (r->width / 2 + 0.6f));
                const Vec3 meadow = a + across * (side * (r->width / 2 + 24.0f));
                if (inTown(shoulder) || nearPad(meadow) || OffRoad(meadow.x, meadow.z) < 20.0f || OffRoad(shoulder.x, shoulder.z) < 0.5f) continue;
                const Rgba8 on = cover(shoulder.x, shoulder.z), off = cover(meadow.x, meadow.z);
                EXPECT_GT(dirt ? on.g : on.r, 200) << name << " at " << shoulder.x << ", " << shoulder.z;
                EXPECT_EQ(off.r, 0) << name << ": gravel in the meadow at " << meadow.x << ", " << meadow.z;
                EXPECT_EQ(off.b, 0) << name << ": verge grass in the meadow at " << meadow.x << ", " << meadow.z;
                ++checked[name];
            }
        }
    }
    for (const char* name : {"ring", "highway", "hill", "dirt"}) EXPECT_GT(checked[name], 10) << name;

    // Each pad is edged with gravel all round: a metre out from the middle of each side.
    for (const GameObject* pad : pads) {
        const std::string station = pad->parent()->name;
        const Vec3 c = pad->transform().position();
        const Vec3 half = pad->GetComponent<MeshRenderer>()->size * 0.5f;
        for (const Vec3 out : {Vec3(half.x + 1, 0, 0), Vec3(-half.x - 1, 0, 0), Vec3(0, 0, half.z + 1), Vec3(0, 0, -half.z - 1)})
            EXPECT_GT(cover(c.x + out.x, c.z + out.z).r, 200) << station << " at " << c.x + out.x << ", " << c.z + out.z;
    }
}

// The farm stands off the roads: every field (its ground and the fence 2 m round it) lies clear
// of every road, and no farm building's footprint reaches onto one.
TEST_F(GamePlayMap, TheFarmsFieldsAndBuildingsStandOffTheRoads) {
    GameObject* farm = world().Find("Farm");
    ASSERT_NE(farm, nullptr);
    int fields = 0, solids = 0;
    for (GameObject* part : farm->children()) {
        const MeshRenderer* m = part->GetComponent<MeshRenderer>();
        if (m != nullptr && m->shape == MeshShape::HeightField) {
            ++fields;
            const Vec3 c = part->transform().position();
            for (int i = 0; i <= 12; ++i)
                for (int j = 0; j <= 12; ++j) {
                    const float x = c.x + (static_cast<float>(i) / 12.0f - 0.5f) * (m->size.x + 4.0f);
                    const float z = c.z + (static_cast<float>(j) / 12.0f - 0.5f) * (m->size.z + 4.0f);
                    EXPECT_GT(OffRoad(x, z), 0.5f) << part->name << " reaches onto a road at " << x << ", " << z;
                }
            continue;
        }
        for (const BoxCollider* box : part->GetComponents<BoxCollider>()) {
            if (box->isTrigger() || box->sightOnly()) continue;
            ++solids;
            const Vec3 half = box->size() * 0.5f;
            for (float sx : {-1.0f, 0.0f, 1.0f})
                for (float sz : {-1.0f, 0.0f, 1.0f}) {
                    const Vec3 p = part->transform().TransformPoint(box->center() + Vec3(sx * half.x, 0, sz * half.z));
                    EXPECT_GT(OffRoad(p.x, p.z), 1.0f) << part->name << " stands on a road at " << p.x << ", " << p.z;
                }
        }
    }
    EXPECT_EQ(fields, 2);
    EXPECT_GE(solids, 4);  // the barn, the silos, the farmhouse, the tractor and the bales
}

// A car parked in a town street stands in the lane beside the kerb: its kerb side on the road,
// within a metre of the road's edge (not up on the pavement, not out in the middle).
TEST_F(GamePlayMap, StreetCarsParkInTheLaneBesideTheKerb) {
    GameObject* parked = world().Find("Parked");
    ASSERT_NE(parked, nullptr);
    int cars = 0;
    for (GameObject* car : parked->children()) {
        if (car->name.rfind("Car", 0) != 0) continue;
        ++cars;
        const BoxCollider* body = car->GetComponent<BoxCollider>();
        ASSERT_NE(body, nullptr) << car->name;
        const Vec3 p = car->transform().position();
        const float kerbSide = OffRoad(p.x, p.z) + body->size().x / 2;
        EXPECT_LE(kerbSide, 0.0f) << car->name << " stands on the kerb";
        EXPECT_GE(kerbSide, -1.0f) << car->name << " stands out in the street";
    }
    EXPECT_GE(cars, 10);
}

// Driving out in any direction ends at a wall before the map's edge, and the ground goes on
// beyond it (higher, into the hills), so the world never visibly ends.
TEST_F(GamePlayMap, TheEdgeHoldsAndTheGroundGoesOnBeyondIt) {
    for (int k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * 2.0f * 3.14159265f / 16.0f;
        const Vec3 dir(std::sin(a), 0, std::cos(a));
        const float startY = GroundAt(0, 0) + 2.0f;
        RaycastHit hit;
        ASSERT_TRUE(PhysicsWorld::Of(world()).Raycast({0, startY + 40.0f, 0}, dir, 2000.0f, hit)) << "direction " << k;
        const float reach = std::max(std::abs(hit.point.x), std::abs(hit.point.z));
        EXPECT_LT(reach, 750.0f) << "direction " << k;
        const Vec3 beyond = dir * (1.3f * 760.0f / std::max(std::abs(dir.x), std::abs(dir.z)));
        const float far = GroundAt(std::clamp(beyond.x, -990.0f, 990.0f), std::clamp(beyond.z, -990.0f, 990.0f));
        ASSERT_FALSE(std::isnan(far)) << "no ground beyond the edge, direction " << k;
        EXPECT_GT(far, startY + 20.0f) << "the edge is no hill, direction " << k;
    }
}

TEST_F(GamePlayMap, CoinsAreTriggersWithACollectAnimationThatEndsOutOfReach) {
    const auto coins = world().FindAllWithTag("Coins");
    EXPECT_GE(coins.size(), 100u);
    for (GameObject* coin : coins) {
        const Collider* c = coin->GetComponent<Collider>();
        ASSERT_NE(c, nullptr) << coin->name;
        EXPECT_TRUE(c->isTrigger()) << coin->name;
        TweenAnimation* collect = coin->GetComponent<TweenAnimation>();
        ASSERT_NE(collect, nullptr) << coin->name;
        EXPECT_FALSE(collect->isPlaying()) << coin->name << " animates before it is collected";
    }
    // Played through, the animation takes the coin away: it is hidden at the end.
    GameObject* first = coins.front();
    first->GetComponent<TweenAnimation>()->Restart();
    world().StepFrames(90);
    EXPECT_FALSE(first->activeInHierarchy());
}

TEST_F(GamePlayMap, ObstaclesDamageAndWaitToBeKnockedAway) {
    const auto obstacles = world().FindAllWithTag("Damage");
    EXPECT_GE(obstacles.size(), 40u);
    for (GameObject* o : obstacles) {
        EXPECT_NE(o->GetComponent<Collider>(), nullptr) << o->name;
        // A hit adds the body (and the flicker) itself; one there already would stop both.
        EXPECT_EQ(o->GetComponent<Rigidbody>(), nullptr) << o->name;
        EXPECT_FALSE(o->isStatic) << o->name << " would stay in the static batch when knocked away";
    }
}

TEST_F(GamePlayMap, StartPointsStandOnTheDepotGround) {
    GameObject* points = world().Find("StartPoints");
    ASSERT_NE(points, nullptr);
    EXPECT_GE(points->children().size(), 4u);
    for (GameObject* p : points->children()) {
        const Vec3 at = p->transform().position();
        const float above = at.y - GroundAt(at.x, at.z);
        EXPECT_GT(above, 0.5f) << p->name;
        EXPECT_LT(above, 1.5f) << p->name;
    }
}

TEST_F(GamePlayMap, TheTrolleyCarriesAHitchAJointACouplingPointAndFourLoads) {
    GameObject* trolly = world().Find("Trolly");
    ASSERT_NE(trolly, nullptr);
    EXPECT_TRUE(trolly->activeInHierarchy());
    EXPECT_NE(trolly->GetComponent<TrailerHitch>(), nullptr);
    EXPECT_NE(trolly->GetComponent<ConfigurableJoint>(), nullptr);
    GameObject* coupling = world().Find("Trolly/Coupling");
    ASSERT_NE(coupling, nullptr);
    EXPECT_EQ(coupling->tag, "Attacher");
    ASSERT_NE(coupling->GetComponent<Collider>(), nullptr);
    EXPECT_TRUE(coupling->GetComponent<Collider>()->isTrigger());
    // Its brake and reversing lamps show what the truck towing it does.
    const TruckLamps* lamps = trolly->GetComponent<TruckLamps>();
    ASSERT_NE(lamps, nullptr);
    EXPECT_NE(lamps->_brakeLamps.Get(), nullptr);
    EXPECT_NE(lamps->_reverseLamps.Get(), nullptr);
    // Each load was active when the scene started, so the controller collected it and a
    // delivery can show it (the standing trolley is emptied a moment after the start).
    GameController* gc = GameController::_Instance.Get();
    ASSERT_NE(gc, nullptr);
    const std::pair<const char*, Items> kinds[] = {
        {"Wood", Items::Wood}, {"Crates", Items::Crates}, {"Cylinders", Items::Cylinders}, {"Drums", Items::Drums}};
    for (const auto& [kind, item] : kinds) {
        GameObject* load = world().Find(std::string("Trolly/Cargo/") + kind);
        ASSERT_NE(load, nullptr) << kind;
        gc->TrollyItemActivitator(item);
        EXPECT_TRUE(load->activeInHierarchy()) << kind << " must be active at the start to be collected";
    }
    gc->TrollyItemsStatus(false);
}

// Coins pay 5 to 50, lie mostly in lines on the roads and partly on detours off them, and the
// truck's contact (the coin's own action) sends a coin up and away: hidden once its animation ends.
TEST_F(GamePlayMap, CoinsPayFiveToFiftyInLinesOnRoadsAndOnDetours) {
    int onRoad = 0, detour = 0;
    for (GameObject* coin : world().FindAllWithTag("Coins")) {
        const CoinsManager* pay = coin->GetComponent<CoinsManager>();
        ASSERT_NE(pay, nullptr) << coin->name;
        EXPECT_GE(pay->_coinsValue, 5) << coin->name;
        EXPECT_LE(pay->_coinsValue, 50) << coin->name;
        const Vec3 at = coin->transform().position();
        (OffRoad(at.x, at.z) < 0.0f ? onRoad : detour) += 1;
        const float above = at.y - GroundAt(at.x, at.z);
        EXPECT_GT(above, 0.8f) << coin->name << " is buried";
        EXPECT_LT(above, 2.0f) << coin->name << " floats out of reach";
    }
    EXPECT_GE(onRoad, 80);
    EXPECT_GE(detour, 10);

    // Collected, a coin rises out of reach of the tallest truck's roof (under 4 m) within 0.4 s,
    // so a truck still driving under it cannot touch it again and be paid twice.
    GameObject* coin = world().FindAllWithTag("Coins").back();
    const Vec3 at = coin->transform().position();
    const float ground = GroundAt(at.x, at.z);
    const float reach = coin->GetComponent<SphereCollider>()->radius();
    coin->GetComponent<CoinsManager>()->TriggerAction();
    world().StepFrames(24);
    EXPECT_TRUE(coin->activeInHierarchy()) << "the coin vanished before its animation showed";
    EXPECT_GT(coin->transform().position().y - reach - ground, 4.0f) << "the coin stays within reach";
    world().StepFrames(66);
    EXPECT_FALSE(coin->activeInHierarchy());
}

// Cones, barrels, crates and barriers, most at the roads' edges where a careless driver hits
// them, each standing on the ground.
TEST_F(GamePlayMap, ObstaclesOfEveryKindStandAtTheRoadsEdges) {
    std::map<std::string, int> kinds;
    int byRoad = 0;
    for (GameObject* o : world().FindAllWithTag("Damage")) {
        for (const char* kind : {"Cone", "Barrel", "Crate", "RoadBarrier"})
            if (o->name.rfind(kind, 0) == 0 && std::isdigit(static_cast<unsigned char>(o->name[std::string(kind).size()])))
                ++kinds[kind];
        const Vec3 at = o->transform().position();
        if (OffRoad(at.x, at.z) < 3.0f) ++byRoad;
        EXPECT_NEAR(at.y, GroundAt(at.x, at.z), 0.2f) << o->name;
    }
    EXPECT_EQ(kinds.size(), 4u);
    for (const auto& [kind, n] : kinds) EXPECT_GE(n, 5) << kind;
    EXPECT_GE(byRoad, 40);
}

TEST_F(GamePlayMap, TheSpawnerHasFourOrMoreBaysAtTheDepot) {
    GameObject* spawner = world().Find("PlayerSpawner");
    ASSERT_NE(spawner, nullptr);
    const auto& bays = spawner->children();
    ASSERT_GE(bays.size(), 4u);
    const Vec3 depot = world().Find("Depot/Apron")->transform().position();
    for (std::size_t i = 0; i < bays.size(); ++i) {
        const Vec3 at = bays[i]->transform().position();
        EXPECT_LT(glm::distance(Vec2(at.x, at.z), Vec2(depot.x, depot.z)), 80.0f) << bays[i]->name;
        const float above = at.y - GroundAt(at.x, at.z);
        EXPECT_GT(above, 0.5f) << bays[i]->name;
        EXPECT_LT(above, 1.6f) << bays[i]->name;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GT(glm::distance(at, bays[j]->transform().position()), 8.0f) << "two trucks would overlap";
    }
}

// Each cargo kind has its marker and a load of its own to show.
TEST_F(GamePlayMap, EveryCargoKindHasItsMarkerAndLoad) {
    std::map<Items, int> seen;
    for (TrollyItems* marker : world().Find("Trolly")->GetComponentsInChildren<TrollyItems>(true)) {
        ++seen[marker->_itemType];
        EXPECT_GE(marker->gameObject().GetComponentsInChildren<MeshRenderer>(true).size(), 3u) << marker->gameObject().name;
    }
    for (Items kind : {Items::Wood, Items::Crates, Items::Cylinders, Items::Drums}) EXPECT_EQ(seen[kind], 1);
}

// The task points come in one template whose start volumes are tagged "Triggers" (with the
// stations' volumes, the objects a running task hides); the controller's switch reaches them all.
TEST_F(GamePlayMap, TheTaskPointsHoldTheTriggersTheSwitchesActOn) {
    GameObject* points = world().Find("AllPoints");
    ASSERT_NE(points, nullptr);
    const auto triggers = world().FindAllWithTag("Triggers");
    int inPoints = 0;
    for (GameObject* t : triggers) {
        const GameObject* up = t;
        while (up && up != points) up = up->parent();
        if (up == points) ++inPoints;
        const Collider* c = t->GetComponent<Collider>();
        ASSERT_NE(c, nullptr) << t->Path();
        EXPECT_TRUE(c->isTrigger()) << t->Path();
    }
    EXPECT_GE(inPoints, 4);
    GameController* gc = GameController::_Instance.Get();
    ASSERT_NE(gc, nullptr);
    gc->AllTriggerStatus(false);
    for (GameObject* t : triggers) EXPECT_FALSE(t->activeSelf()) << t->Path();
    gc->AllTriggerStatus(true);
    for (GameObject* t : triggers) EXPECT_TRUE(t->activeSelf()) << t->Path();
}

// The effects placed in the world run: the town is batched static before its first frame, the
// lane arrows scroll, the helicopter drifts while it keeps its nose on the park.
TEST_F(GamePlayMap, TheTownIsBatchedTheArrowsScrollAndTheHelicopterDrifts) {
    GameObject* town = world().Find("Town");
    ASSERT_NE(town, nullptr);
    ASSERT_FALSE(town->children().empty());
    for (GameObject* piece : town->children()) EXPECT_TRUE(piece->isStatic) << piece->name;

    std::vector<SplineAnimationHandler*> arrows;
    for (GameObject* root : world().Roots())
        for (SplineAnimationHandler* a : root->GetComponentsInChildren<SplineAnimationHandler>(true)) arrows.push_back(a);
    ASSERT_GE(arrows.size(), 4u);
    for (SplineAnimationHandler* a : arrows) {
        ASSERT_TRUE(a->rend) << a->gameObject().name;
        EXPECT_EQ(a->rend->texture(), "map_arrows");
    }
    GameObject* heli = world().Find("SkyPath/Helicopter");
    ASSERT_NE(heli, nullptr);
    CameraAnimation* drift = heli->GetComponent<CameraAnimation>();
    ASSERT_NE(drift, nullptr);
    ASSERT_TRUE(drift->lookatTarget);

    const float before = arrows.front()->rend->textureOffset().y;
    const Vec3 from = heli->transform().position();
    world().StepFrames(60);
    EXPECT_LT(arrows.front()->rend->textureOffset().y, before - 0.5f) << "the arrows stand still";
    EXPECT_GT(glm::distance(heli->transform().position(), from), 2.0f) << "the helicopter hangs still";
    const Vec3 toTarget = glm::normalize(drift->lookatTarget->transform().position() - heli->transform().position());
    EXPECT_GT(glm::dot(heli->transform().forward(), toTarget), 0.99f);
}

// Tests that run the play scene on: each on a world of its own.
class GamePlayMapRun : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        RegisterAllTypes();
        w_ = std::make_unique<World>(std::make_unique<ManualClock>(1.0 / 60.0));
        w_->SetSceneSource(&scenes_);
        ASSERT_TRUE(w_->LoadScene("GamePlay"));
    }
    void TearDown() override {
        w_.reset();
        Log::SetEcho(true);
    }
    World& w() { return *w_; }

    SceneLibrary scenes_;
    std::unique_ptr<World> w_;
};

// Two fuel stations and two workshops, each a trigger volume whose relay opens the station's
// popup when the truck drives in and closes it when it leaves, beside the station's buildings.
TEST_F(GamePlayMapRun, StationVolumesOpenAndCloseTheirPopupsBesideTheirBuildings) {
    World& w = this->w();
    w.StepFrames(2);
    GameController* gc = GameController::_Instance.Get();
    ASSERT_NE(gc, nullptr);
    GameObject* popup = gc->fr_PopUpPannel.Get();
    ASSERT_NE(popup, nullptr);
    int fuel = 0, repair = 0;
    for (GameObject* root : w.Roots()) {
        for (FuelRepairManager* station : root->GetComponentsInChildren<FuelRepairManager>()) {
            GameObject& volume = station->gameObject();
            const Collider* c = volume.GetComponent<Collider>();
            ASSERT_NE(c, nullptr) << volume.name;
            EXPECT_TRUE(c->isTrigger()) << volume.name;
            TriggerEvent* relay = volume.GetComponent<TriggerEvent>();
            ASSERT_NE(relay, nullptr) << volume.name;
            EXPECT_EQ(relay->tagg, "Player");
            relay->OnEnterTrigger.Invoke();
            w.StepFrames(1);
            EXPECT_TRUE(popup->activeSelf()) << volume.name << " does not open the popup";
            relay->OnExitTrigger.Invoke();
            w.StepFrames(1);
            EXPECT_FALSE(popup->activeSelf()) << volume.name << " does not close the popup";
            // The building it serves: a canopy or a workshop within 25 m.
            const std::string building = station->_isFuelPoint ? "Canopy" : "Workshop";
            float nearest = INFINITY;
            for (GameObject* s : w.Find("Stations")->children())
                if (GameObject* b = w.Find("Stations/" + s->name + "/" + building))
                    nearest = std::min(nearest, glm::distance(b->transform().position(), volume.transform().position()));
            EXPECT_LT(nearest, 25.0f) << volume.name << " has no " << building << " nearby";
            ++(station->_isFuelPoint ? fuel : repair);
        }
    }
    EXPECT_GE(fuel, 2);
    EXPECT_GE(repair, 2);
}

// The start hints: the way out of the depot shows for 25 s of play, then half a second later the
// trolley's marker for 15 s.
// The standing trolley is emptied a moment after the start, once the controller has collected
// its loads: a delivery then shows its own kind alone.
TEST_F(GamePlayMapRun, TheStandingTrolleyIsEmptiedAfterItsLoadsAreCollected) {
    World& w = this->w();
    while (Time::time() < 0.5) w.StepFrames(1);
    constexpr const char* kKinds[] = {"Wood", "Crates", "Cylinders", "Drums"};
    for (const char* kind : kKinds) {
        GameObject* load = w.Find(std::string("Trolly/Cargo/") + kind);
        ASSERT_NE(load, nullptr) << kind;
        EXPECT_FALSE(load->activeSelf()) << kind << " still on the standing trolley";
    }
    GameController* gc = GameController::_Instance.Get();
    ASSERT_NE(gc, nullptr);
    gc->TrollyItemActivitator(Items::Drums);
    for (const char* kind : kKinds)
        EXPECT_EQ(w.Find(std::string("Trolly/Cargo/") + kind)->activeSelf(), std::string(kind) == "Drums") << kind;
}

TEST_F(GamePlayMapRun, TheStartHintsGiveWayToTheTrolleysMarkerAndGo) {
    World& w = this->w();
    w.StepFrames(1);
    GameObject* start = w.Find("Hints/Start");
    GameObject* trolley = w.Find("Hints/Trolley");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(trolley, nullptr);
    struct Step {
        double until;
        bool start, trolley;
    };
    const Step steps[] = {{24.8, true, false}, {25.2, false, false}, {25.7, false, true}, {40.5, false, true},
                          {41.0, false, false}};
    for (const Step& s : steps) {
        while (Time::time() < s.until) w.StepFrames(1);
        EXPECT_EQ(start->activeSelf(), s.start) << "at " << s.until << " s";
        EXPECT_EQ(trolley->activeSelf(), s.trolley) << "at " << s.until << " s";
    }
}

}  // namespace
}  // namespace hw
