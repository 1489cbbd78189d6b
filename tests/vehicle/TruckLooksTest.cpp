// What a player sees of the garage's trucks and the trolley, built from their templates as the
// game builds them: a tyre drawn at every wheel the physics rolls on, with a rim in a colour of
// its own that stands out of it (not buried in the hub), brake, reversing and indicator lamps
// that TruckLamps can switch and that nothing covers, and four loads that look different from
// each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "app/Session.h"
#include "effects/TruckLamps.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"

namespace hw {
namespace {

// A piece's centre in its truck's own space (a truck moves itself to its park spot when enabled).
Vec3 Centre(const MeshRenderer& r) {
    const GameObject* root = &r.gameObject();
    while (root->parent()) root = root->parent();
    return Vec3(root->transform().worldToLocalMatrix() * r.transform().localToWorldMatrix() * Vec4(r.offset, 1));
}

// How far apart two colours are: their largest difference in one channel.
float Apart(Color a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

bool Unturned(const MeshRenderer& r) { return r.rotation == Vec3(0); }

bool Inside(const GameObject& o, const GameObject& lamp) {
    for (const GameObject* g = &o; g; g = g->parent())
        if (g == &lamp) return true;
    return false;
}

class TruckLooks : public ::testing::TestWithParam<const char*> {
protected:
    TruckLooks() { RegisterAllTypes(); }
    GameObject* Build(const std::string& name) {
        std::string error;
        auto def = library.LoadTemplate(name, error);
        EXPECT_TRUE(def) << error;
        return def ? &Instantiate(*def, Vec3(0), Quat(1, 0, 0, 0)) : nullptr;
    }
    World world;
    SceneLibrary library{SceneLibrary::DefaultAssetDir()};
};

TEST_P(TruckLooks, EveryWheelHasATyreWithARimStandingOutOfIt) {
    GameObject* root = Build(GetParam());
    ASSERT_NE(root, nullptr);
    std::vector<VehicleWheel> wheels;
    if (auto* v = root->GetComponent<PlayerVehicle>()) wheels = v->wheels;
    if (auto* h = root->GetComponent<TrailerHitch>()) wheels = h->wheels;
    ASSERT_GE(wheels.size(), 4u);
    const auto pieces = root->GetComponentsInChildren<MeshRenderer>();
    for (const VehicleWheel& w : wheels) {
        const MeshRenderer* tyre = nullptr;
        for (const MeshRenderer* r : pieces) {
            const Vec3 c = Centre(*r);
            // The outer tyre of a pair is the one nearest the wheel's own place.
            if (r->shape == MeshShape::Wheel && std::abs(c.z - w.position.z) < 0.05f && std::abs(c.x - w.position.x) < 0.3f &&
                (!tyre || std::abs(c.x) > std::abs(Centre(*tyre).x)))
                tyre = r;
        }
        ASSERT_NE(tyre, nullptr) << "no tyre drawn at the wheel at x " << w.position.x << ", z " << w.position.z;
        EXPECT_NEAR(tyre->radius, w.radius, 0.05f);
        const Vec3 t = Centre(*tyre);
        const float side = t.x > 0 ? 1.0f : -1.0f;
        // The tyre mesh's hub face stands 12 % proud of its walls.
        const float hubFace = side * t.x + tyre->height * 0.5f * 1.12f;
        bool rim = false;
        for (const MeshRenderer* r : pieces) {
            if (r->shape != MeshShape::Cylinder) continue;
            const Vec3 c = Centre(*r);
            if (std::abs(c.z - t.z) > 0.02f || std::abs(c.y - t.y) > 0.02f || side * c.x < side * t.x) continue;
            if (side * c.x + r->height * 0.5f > hubFace + 1e-3f && r->radius > 0.4f * tyre->radius &&
                r->radius < tyre->radius && Apart(r->colour(), tyre->colour()) > 0.25f)
                rim = true;
        }
        EXPECT_TRUE(rim) << "the wheel at x " << w.position.x << ", z " << w.position.z
                         << " has no rim of its own colour outside its tyre's hub face";
    }
}

TEST_P(TruckLooks, BrakeReversingAndIndicatorLampsAreWiredLitAndUncovered) {
    GameObject* root = Build(GetParam());
    ASSERT_NE(root, nullptr);
    auto* lamps = root->GetComponent<TruckLamps>();
    ASSERT_NE(lamps, nullptr);
    const auto pieces = root->GetComponentsInChildren<MeshRenderer>(true);
    for (GameObject* lamp : {lamps->_brakeLamps.Get(), lamps->_reverseLamps.Get(), lamps->_leftIndicators.Get(),
                             lamps->_rightIndicators.Get()}) {
        ASSERT_NE(lamp, nullptr);
        EXPECT_FALSE(lamp->activeSelf()) << lamp->name << " lit before anything asked for it";
        const auto own = lamp->GetComponentsInChildren<MeshRenderer>(true);
        // Brake and reversing lamps come in pairs, one at each side.
        const bool pair = lamp == lamps->_brakeLamps.Get() || lamp == lamps->_reverseLamps.Get();
        EXPECT_GE(own.size(), pair ? 2u : 1u) << lamp->name;
        for (const MeshRenderer* l : own) {
            EXPECT_TRUE(l->emissive()) << lamp->name;
            ASSERT_EQ(l->shape, MeshShape::Box);
            const Vec3 c = Centre(*l);
            // A lamp in the back half faces backwards, one in the front half forwards; an
            // indicator's side is its name's.
            const float facing = c.z < 0 ? -1.0f : 1.0f;
            const float face = c.z + facing * l->size.z / 2;
            if (lamp == lamps->_leftIndicators.Get()) {
                EXPECT_LT(c.x, 0) << "a left indicator on the right";
            }
            if (lamp == lamps->_rightIndicators.Get()) {
                EXPECT_GT(c.x, 0) << "a right indicator on the left";
            }
            // Nothing drawn of the truck overlaps the lamp's face and stands further out.
            for (const MeshRenderer* r : pieces) {
                if (Inside(r->gameObject(), *lamp) || r->shape != MeshShape::Box || !Unturned(*r)) continue;
                const Vec3 o = Centre(*r);
                const bool overlaps = std::abs(o.x - c.x) < (r->size.x + l->size.x) / 2 - 1e-3f &&
                                      std::abs(o.y - c.y) < (r->size.y + l->size.y) / 2 - 1e-3f;
                const float out = facing * (o.z + facing * r->size.z / 2);  // the piece's outer face
                if (overlaps && out >= facing * face - 1e-4f && out < facing * face + 1.0f)
                    ADD_FAILURE() << lamp->name << " at (" << c.x << ", " << c.y << ", " << c.z << ") is covered by a piece of "
                                  << r->gameObject().name << " at (" << o.x << ", " << o.y << ", " << o.z << ")";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(GarageAndTrolley, TruckLooks, ::testing::Values("Truck0", "Truck1", "Truck2", "Truck3", "Trolley"));

// Each load is told apart by its pieces' shapes and colours: no two kinds may be drawn alike.
TEST(TrolleyLoads, EachKindLooksItsOwn) {
    RegisterAllTypes();
    World world;
    SceneLibrary library{SceneLibrary::DefaultAssetDir()};
    std::vector<std::set<std::tuple<int, int, int, int>>> looks;
    for (const char* kind : {"CargoWood", "CargoCrates", "CargoCylinders", "CargoDrums"}) {
        std::string error;
        auto def = library.LoadTemplate(kind, error);
        ASSERT_TRUE(def) << error;
        GameObject& load = Instantiate(*def);
        std::set<std::tuple<int, int, int, int>> look;  // shape and colour of every piece
        for (const MeshRenderer* r : load.GetComponentsInChildren<MeshRenderer>()) {
            const Color c = r->colour();
            look.insert({static_cast<int>(r->shape), static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                         static_cast<int>(c.b * 255 + 0.5f)});
        }
        EXPECT_GE(look.size(), 3u) << kind << " is drawn in fewer than three shapes and colours";
        for (const auto& other : looks) {
            std::size_t shared = 0;
            for (const auto& piece : look) shared += other.count(piece);
            EXPECT_LT(2 * shared, std::min(look.size(), other.size())) << kind << " looks much like another load";
        }
        looks.push_back(look);
    }
}

}  // namespace
}  // namespace hw
