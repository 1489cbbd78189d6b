#pragma once
// Small helpers for physics tests: a headless world stepping one fixed step per frame, ground,
// boxes and a behaviour that records the contact reports it hears.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

namespace hw::testkit {

// Writes "<name> enter|exit|hit <other object>" to a shared list.
class ContactLog : public Behaviour {
public:
    std::vector<std::string>* out = nullptr;
    std::string label;
    Collision lastCollision;
    void OnTriggerEnter(Collider& c) override { out->push_back(label + " enter " + c.gameObject().name); }
    void OnTriggerExit(Collider& c) override { out->push_back(label + " exit " + c.gameObject().name); }
    void OnCollisionEnter(Collision& c) override {
        out->push_back(label + " hit " + c.gameObject->name);
        lastCollision = c;
    }
};

class PhysicsWorldTest : public ::testing::Test {
protected:
    PhysicsWorldTest() { Log::SetEcho(false); }
    ~PhysicsWorldTest() override { Log::SetEcho(true); }

    std::vector<std::string> events;  // before the world: listeners write into it until the end
    // One frame is exactly one fixed step.
    std::unique_ptr<World> world = std::make_unique<World>(std::make_unique<ManualClock>(Time::kFixedDelta));

    PhysicsWorld& physics() { return PhysicsWorld::Of(*world); }
    void Steps(int n) { world->StepFrames(n); }

    GameObject& Ground() {
        GameObject& g = world->CreateObject("Ground");
        g.AddComponent<TerrainCollider>();
        return g;
    }
    GameObject& Box(const std::string& name, Vec3 pos, Vec3 size, float mass = 0, bool trigger = false) {
        GameObject& o = world->CreateObject(name);
        o.transform().SetPosition(pos);
        auto* box = o.AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        if (mass > 0) o.AddComponent<Rigidbody>()->SetMass(mass);
        return o;
    }
    ContactLog& Listen(GameObject& o, const std::string& label) {
        auto* l = o.AddComponent<ContactLog>();
        l->out = &events;
        l->label = label;
        return *l;
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& e : events) n += e == line ? 1 : 0;
        return n;
    }
};

}  // namespace hw::testkit
