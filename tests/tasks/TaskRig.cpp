/*
 * Runs the fixture play scene for the task tests and moves its truck by setting positions rather
 * than by driving. StartPlay comes first, since the truck and the start button are both reached
 * through the scene's controller. Entering a start volume is a placement to the south followed by
 * a slide across it, with frames run along the way so that the scene can react. A failed load, a
 * missing truck or a hidden start button throws.
 */
#include "TaskRig.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "gameplay/GameController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "state/PersistedKeys.h"

namespace hw::tasktest {

TaskRig::TaskRig() : GameRig({.folder = "hw-tasks", .frameSeconds = kDt, .assets = TASKS_FIXTURE_DIR, .audioFollowsFrames = false}) {
    test::RegisterPlaySceneTypes();
}

void TaskRig::StartPlay() {
    // Builds the scene (creation code), runs its starts, then lets the truck settle on its springs.
    if (!LoadScene("GamePlay", 2 + 32)) throw std::runtime_error("the fixture play scene does not load");
}

GameObject& TaskRig::truckObject() {
    GameObject* t = controller()._SpawnPlayerCar.Get();
    if (!t) throw std::runtime_error("no truck");
    return *t;
}

PlayerVehicle& TaskRig::truck() { return *truckObject().GetComponent<PlayerVehicle>(); }

int TaskRig::Coins() const { return store->GetInt(keys::Coins, 0); }

void TaskRig::PlaceTruck(float x, float z) {
    GameObject& t = truckObject();
    t.transform().SetPosition({x, 0.95f, z});
    t.transform().SetRotation(Quat(1, 0, 0, 0));
    // Clearing both velocities keeps motion from before the placement out of the frame run below.
    if (Rigidbody* rb = t.GetComponent<Rigidbody>()) {
        rb->SetVelocity(Vec3(0));
        rb->SetAngularVelocity(Vec3(0));
    }
    Frame();
}

void TaskRig::SlideTruck(float x, float z, float step) {
    GameObject& t = truckObject();
    const Vec3 from = t.transform().position();
    const Vec3 to(x, from.y, z);
    const float length = glm::length(to - from);
    // Rounding up keeps each hop within step: 30 m at 2 m a frame takes 15 frames. A zero distance
    // still runs one.
    const int n = std::max(1, static_cast<int>(std::ceil(length / step)));
    for (int i = 1; i <= n; ++i) {
        t.transform().SetPosition(from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)));
        if (Rigidbody* rb = t.GetComponent<Rigidbody>()) rb->SetVelocity(Vec3(0));
        Frame();
    }
}

void TaskRig::EnterStartVolume(float x, float step) {
    PlaceTruck(x, -20);
    SlideTruck(x, 10, step);
    Frame(2);
}

void TaskRig::PressStart() {
    Button* start = controller().task_StartButton.Get();
    // Invoke does not go through the pointer, so visibility has to be checked here.
    if (!start || !start->gameObject().activeInHierarchy()) throw std::runtime_error("the start button is not shown");
    start->onClick.Invoke();
}

}  // namespace hw::tasktest
