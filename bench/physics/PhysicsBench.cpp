// Cost of a fixed step of the play scene's physics through the engine (objects, components,
// transform sync, contact reports, the vehicle package) against bare Bullet stepping the same
// bodies, in the same run: a player truck towing a trolley in a circle, 200 dynamic boxes dropped
// in piles, 500 trigger volumes the truck drives through. Goals: ratio <= 1.15; at least 100
// simulated seconds per wall second headless.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"

namespace {

using namespace hw;
// Builds one play scene twice, as engine objects in EngineScene and as plain Bullet bodies in
// RawScene, and compares what a fixed step costs in each. BoxPosition, TriggerPosition and
// kTriggerSize feed both constructors, but masses, box sizes, wheel places and start positions are
// written out separately, so a change to one scene has to be repeated in the other for the ratio
// to mean anything. The first benchmark steps the two scenes alternately on one thread and sums
// their CPU time apart. The second steps the engine scene alone against the wall clock.
constexpr int kBoxes = 200;
constexpr int kTriggers = 500;
// The number is fixed because each iteration moves the same scene onward. If the library chose the
// count, the average would cover a different mix of falling and resting boxes.
constexpr int kSteps = 1500;  // 30 simulated seconds: the piles fall, settle and sleep

// Ten boxes to a pile, five piles along x and four along z. Box 57 is pile 5, level 7, at (150,
// 7.85, -6). A level is 1.05 high, which leaves unit boxes a gap of 0.05 to fall through.
Vec3 BoxPosition(int i) {
    const int pile = i / 10, level = i % 10;
    // Away from the truck's circle, so that both runs do the same work.
    return {150.0f + static_cast<float>(pile % 5) * 4.0f, 0.5f + 1.05f * static_cast<float>(level),
            -10.0f + static_cast<float>(pile / 5) * 4.0f};
}
// A grid of 25 by 20 volumes, 9 apart and 4 wide, standing on the ground from y = 0 to 3. The last
// one, 499, is centred at x = 106, z = 81, well short of the piles that start at x = 150.
Vec3 TriggerPosition(int i) {
    return {-110.0f + static_cast<float>(i % 25) * 9.0f, 1.5f, -90.0f + static_cast<float>(i / 25) * 9.0f};
}
const Vec3 kTriggerSize{4, 3, 4};

// What a trigger relay of the game does: count who comes and goes.
class Counter : public Behaviour {
public:
    int enters = 0, exits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

// ---- the engine's scene

struct EngineScene {
    std::unique_ptr<World> world;
    PlayerVehicle* truck = nullptr;

    EngineScene() {
        Log::SetEcho(false);
        // The clock advances exactly one fixed step per frame, so one World::Step matches the
        // single Bullet step that RawScene::Step takes.
        world = std::make_unique<World>(std::make_unique<ManualClock>(Time::kFixedDelta));
        world->CreateObject("Ground").AddComponent<TerrainCollider>();
        for (int i = 0; i < kBoxes; ++i) {
            GameObject& b = world->CreateObject("Box");
            b.transform().SetPosition(BoxPosition(i));
            b.AddComponent<BoxCollider>();
            b.AddComponent<Rigidbody>()->SetMass(20);
        }
        for (int i = 0; i < kTriggers; ++i) {
            GameObject& t = world->CreateObject("Trigger");
            t.transform().SetPosition(TriggerPosition(i));
            auto* box = t.AddComponent<BoxCollider>();
            box->SetSize(kTriggerSize);
            box->SetTrigger(true);
            t.AddComponent<Counter>();
        }
        GameObject& o = world->CreateObject("Truck");
        o.transform().SetPosition({0, 1, 0});
        auto* rb = o.AddComponent<Rigidbody>();
        rb->SetMass(4000);
        auto* box = o.AddComponent<BoxCollider>();
        box->SetCenter({0, 0.8f, 0});
        // Full edge lengths here, while Bullet's box shapes take half of each: RawScene has 1.2,
        // 0.8 and 3.75 for the same truck.
        box->SetSize({2.4f, 1.6f, 7.5f});
        truck = o.AddComponent<PlayerVehicle>();
        GameObject& t = world->CreateObject("Trolley");
        t.transform().SetPosition({0, 0.9f, -7.2f});
        t.AddComponent<Rigidbody>()->SetMass(900);
        auto* tbox = t.AddComponent<BoxCollider>();
        tbox->SetCenter({0, 0.6f, 0});
        tbox->SetSize({2.2f, 1.0f, 5.0f});
        auto* hitch = t.AddComponent<TrailerHitch>();
        hitch->wheels = {{{-1, 0, -1.2f}, 0.45f}, {{1, 0, -1.2f}, 0.45f}, {{-1, 0, 1}, 0.45f}, {{1, 0, 1}, 0.45f}};
        // This step comes before the hitch is attached and outside the timed loop, so the engine
        // scene enters the measurement one step ahead of RawScene.
        world->Step();
        hitch->AttachTo(*truck);
        truck->SetInput({0.5f, 0, 0.35f, false});  // round and round through the triggers
    }
    void Step() { world->Step(); }
};

// ---- the same bodies on bare Bullet

// Wheel rays on solid objects only (the default raycaster also sees trigger volumes).
class SolidRaycaster final : public btVehicleRaycaster {
public:
    // Takes the address of the chassis pointer, not the pointer itself: RawScene creates its
    // raycasters as members before any body exists and fills in the chassis later. Both must be
    // set before the first step, because castRay reads them then.
    SolidRaycaster(btDynamicsWorld* world, const btRigidBody** chassis) : world_(world), chassis_(chassis) {}
    // Returns the body under the wheel, or null when the ray meets nothing or something that is
    // not a rigid body; Bullet then treats the wheel as off the ground. The result is filled in
    // only on a hit.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback final : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            const btRigidBody* self = nullptr;
            // Replaces Bullet's own group and mask test, so the ray's filter fields play no part.
            // Skipping the wheel's own chassis matters because the rays start at its underside and
            // could otherwise report it as the ground.
            bool needsCollision(btBroadphaseProxy* p) const override {
                return (p->m_collisionFilterGroup & PhysicsGroup::kSolid) && p->m_clientObject != self;
            }
        } cb(from, to);
        cb.self = *chassis_;
        world_->rayTest(from, to, cb);
        const btRigidBody* body = cb.hasHit() ? btRigidBody::upcast(cb.m_collisionObject) : nullptr;
        if (!body) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btRigidBody*>(body);
    }

private:
    btDynamicsWorld* world_;
    const btRigidBody** chassis_;
};

// Member order is part of the design. The world keeps plain pointers to the four objects above it,
// so they must be built earlier and destroyed later. Shapes, bodies and vehicles come after the
// world and die before it, which is why the destructor has to unregister them.
struct RawScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
    btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
    btBoxShape unitBox{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape triggerBox{btVector3(kTriggerSize.x, kTriggerSize.y, kTriggerSize.z) * 0.5f};
    btBoxShape truckBox{btVector3(1.2f, 0.8f, 3.75f)};
    btBoxShape trolleyBox{btVector3(1.1f, 0.5f, 2.5f)};
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    const btRigidBody* truckChassis = nullptr;
    const btRigidBody* trolleyChassis = nullptr;
    SolidRaycaster truckRays{&dyn, &truckChassis};
    SolidRaycaster trolleyRays{&dyn, &trolleyChassis};
    std::unique_ptr<btRaycastVehicle> truck, trolley;
    std::unique_ptr<btGeneric6DofSpring2Constraint> hitch;

    // Mass 0 makes a static body and leaves the inertia at zero. The scene owns the body through
    // the vector, and the returned pointer stays good as the vector grows because only the owning
    // pointers move.
    btRigidBody* Body(float mass, btCollisionShape* shape, btVector3 pos, int group, int mask) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
        // There is no motion state, so the place is set directly, and before the body is added,
        // since the broadphase takes its first bounds from this transform.
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
        body->setSleepingThresholds(0.2f, 0.2f);
        dyn.addRigidBody(body.get(), group, mask);
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }
    // Shifts the child shape away from the body's origin, which Bullet takes as the centre of
    // mass. The truck's box is raised by 0.8, so its mass sits level with the bottom of the box.
    btCompoundShape* Compound(btCollisionShape* child, btVector3 offset) {
        compounds.push_back(std::make_unique<btCompoundShape>(false));
        compounds.back()->addChildShape(btTransform(btQuaternion::getIdentity(), offset), child);
        return compounds.back().get();
    }
    std::unique_ptr<btRaycastVehicle> Vehicle(btRigidBody* chassis, SolidRaycaster& rays, const std::vector<btVector3>& wheels,
                                              float radius, float rest, float stiffness) {
        btRaycastVehicle::btVehicleTuning tuning;
        auto v = std::make_unique<btRaycastVehicle>(tuning, chassis, &rays);
        v->setCoordinateSystem(0, 1, 2);
        for (const btVector3& w : wheels) {
            // The last argument marks front wheels by their z: 2.3 is a front wheel, -1.9 a rear
            // one.
            btWheelInfo& info = v->addWheel(w, btVector3(0, -1, 0), btVector3(-1, 0, 0), rest, radius, tuning, w.z() > 0);
            info.m_suspensionStiffness = stiffness;
            // Bullet's default limit of 6000 N is too low here: 4000 kg on four wheels is about
            // 10000 N each, before any bump.
            info.m_maxSuspensionForce = 250000;
        }
        // A chassis that fell asleep would stop answering to its wheels, so both vehicles stay
        // awake throughout.
        chassis->setActivationState(DISABLE_DEACTIVATION);
        dyn.addAction(v.get());
        return v;
    }

    RawScene() {
        using namespace PhysicsGroup;
        // Bullet then refreshes bounds for active objects only, so the 500 sleeping triggers cost
        // nothing in that pass.
        dyn.setForceUpdateAllAabbs(false);
        // Bullet pairs two objects only if each one's mask accepts the other's group. Triggers
        // leave kStatic out of theirs, and so the ground never pairs with them.
        auto solidMask = [](int g) { return g == kStatic ? (kDynamic | kTriggerAttached) : (kStatic | kDynamic | kKinematic | kTriggers); };
        Body(0, &plane, {0, 0, 0}, kStatic, solidMask(kStatic));
        for (int i = 0; i < kBoxes; ++i) {
            const Vec3 p = BoxPosition(i);
            Body(20, Compound(&unitBox, {0, 0, 0}), {p.x, p.y, p.z}, kDynamic, solidMask(kDynamic));
        }
        for (int i = 0; i < kTriggers; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&triggerBox);
            o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
            const Vec3 p = TriggerPosition(i);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            dyn.addCollisionObject(o.get(), kTriggerStatic, kDynamic | kKinematic | kTriggerAttached);
            o->forceActivationState(ISLAND_SLEEPING);
            objects.push_back(std::move(o));
        }
        btRigidBody* chassis = Body(4000, Compound(&truckBox, {0, 0.8f, 0}), {0, 1, 0}, kDynamic, solidMask(kDynamic));
        truckChassis = chassis;
        truck = Vehicle(chassis, truckRays, {{-1.05f, 0, 2.3f}, {1.05f, 0, 2.3f}, {-1.05f, 0, -1.9f}, {1.05f, 0, -1.9f}}, 0.55f, 0.45f, 35);
        btRigidBody* cart = Body(900, Compound(&trolleyBox, {0, 0.6f, 0}), {0, 0.9f, -7.2f}, kDynamic, solidMask(kDynamic));
        trolleyChassis = cart;
        trolley = Vehicle(cart, trolleyRays, {{-1, 0, -1.2f}, {1, 0, -1.2f}, {-1, 0, 1}, {1, 0, 1}}, 0.45f, 0.4f, 40);
        // Both pivots name the same world point at the start: the cart at (0, 0.9, -7.2) plus (0,
        // 0.4, 3.0), and the truck at (0, 1, 0) plus (0, 0.3, -4.2), each give (0, 1.3, -4.2). If
        // they differed, the joint would jerk the bodies together on the first step.
        hitch = std::make_unique<btGeneric6DofSpring2Constraint>(
            *cart, *chassis, btTransform(btQuaternion::getIdentity(), btVector3(0, 0.4f, 3.0f)),
            btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, -4.2f)), RO_XYZ);
        for (int i = 0; i < 3; ++i) hitch->setLimit(i, 0, 0);
        // A lower limit above the upper one leaves an axis free, here rotation about x. The next
        // two allow about 11 degrees about y and 34 about z.
        hitch->setLimit(3, 1, -1);
        hitch->setLimit(4, -0.2f, 0.2f);
        hitch->setLimit(5, -0.6f, 0.6f);
        dyn.addConstraint(hitch.get(), true);
        truck->setSteeringValue(0.082f, 0);  // what the engine's truck steers at speed
        truck->setSteeringValue(0.082f, 1);
    }
    // The constraint goes first because removing it still touches both bodies. Whatever stayed
    // registered would leave the world, destroyed last, with pointers to freed objects.
    ~RawScene() {
        dyn.removeConstraint(hitch.get());
        dyn.removeAction(truck.get());
        dyn.removeAction(trolley.get());
        for (auto& o : objects) dyn.removeCollisionObject(o.get());
        for (auto& b : bodies) dyn.removeRigidBody(b.get());
    }
    void Step() {
        // A governor holding the engine's cruising speed.
        const float force = truck->getCurrentSpeedKmHour() < 80 ? 9000.0f : 0.0f;
        // Wheels 2 and 3 are the rear pair. A wheel keeps its last engine force, so the zero has
        // to be written as well, or the truck would go on accelerating past 80 km/h.
        for (int w = 2; w < 4; ++w) truck->applyEngineForce(force, w);
        // With zero substeps allowed, Bullet takes one step of exactly this length and skips its
        // time accumulator and interpolation.
        dyn.stepSimulation(Time::kFixedDelta, 0, Time::kFixedDelta);
    }
};

// Thread CPU time: other work on the machine does not count against either side.
double CpuSeconds() {
    timespec ts{};
    // Only the calling thread is counted, so a scene that passed work to other threads would look
    // cheaper than it is.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Both scenes step in lockstep, each step timed on its own.
void BM_FixedStepEngineVsRawBullet(benchmark::State& state) {
    EngineScene ours;
    RawScene raw;
    double oursSeconds = 0, rawSeconds = 0;
    // The library's own time per iteration covers both scenes together; the separate costs are
    // found only in the counters.
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        ours.Step();
        const double t1 = CpuSeconds();
        raw.Step();
        const double t2 = CpuSeconds();
        oursSeconds += t1 - t0;
        rawSeconds += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = oursSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = oursSeconds / rawSeconds;
    state.counters["touching_pairs"] = static_cast<double>(PhysicsWorld::Of(*ours.world).Stats().touchingPairs);
    int awakeOurs = 0, awakeRaw = 0;
    for (GameObject* r : ours.world->Roots())
        if (auto* rb = r->GetComponent<Rigidbody>()) awakeOurs += rb->IsSleeping() ? 0 : 1;
    // Once the piles rest this comes down to 2, the truck and the trolley. Bullet puts the static
    // plane to sleep when it is added.
    for (auto& b : raw.bodies) awakeRaw += b->isActive() ? 1 : 0;
    state.counters["awake_engine"] = awakeOurs;
    state.counters["awake_raw"] = awakeRaw;
    state.counters["raw_kmh"] = raw.truck->getCurrentSpeedKmHour();
    state.counters["engine_kmh"] = ours.truck->speedKmh();
    // Counts pairs that hold a manifold, even one without contact points, so it need not equal
    // touching_pairs.
    state.counters["manifolds_raw"] = raw.dispatcher.getNumManifolds();
}
BENCHMARK(BM_FixedStepEngineVsRawBullet)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

// The whole headless frame loop as fast as it goes: one fixed step per frame.
void BM_SimulatedSecondsPerWallSecond(benchmark::State& state) {
    EngineScene ours;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) ours.Step();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Set-up is left out because the clock starts after the scene is built. 30 simulated seconds
    // in 0.1 s of wall time give 300.
    state.counters["sim_s_per_wall_s"] = static_cast<double>(state.iterations()) * Time::kFixedDelta / wall;
    state.counters["truck_kmh"] = ours.truck->speedKmh();
}
BENCHMARK(BM_SimulatedSecondsPerWallSecond)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
