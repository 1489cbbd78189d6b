/*
 * Builds a complete play scene and drives it for the tests. The constructor registers the
 * component types and starts the services before it creates the world, and StartPlay then loads
 * the scene and lets the truck settle. Later calls find the truck and the popup's start button
 * through the controller's static instance, and other objects by path. The truck is moved by
 * writing its transform and stepping frames, so the game reacts as the world runs. A missing
 * controller, truck or object throws, which ends the test with a message.
 */
#include "TaskRig.h"

#include <unistd.h>

#include "ads/AdsTypes.h"
#include "audio/SoundManager.h"
#include "audio/SoundTypes.h"
#include "effects/EffectsTypes.h"
#include "gameplay/GameController.h"
#include "gameplay/GameplayTypes.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/SplineTypes.h"
#include "platform/tween/TweenTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"
#include "platform/vehicle/ControlScheme.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/VehicleTypes.h"
#include "state/PersistedKeys.h"
#include "tasks/TaskTypes.h"
#include "support/RigServices.h"
#include "support/TempDir.h"

namespace hw::tasktest {
// Selections, the control scheme and the log are shared by the whole process, so they are reset
// here and no rig inherits them from the test before. Clearing the log also makes LogCount start
// from zero.
TaskRig::TaskRig() : dir(test::MakeTempDir("hw-tasks")) {
    Log::SetEcho(false);
    Log::Clear();
    RegisterUiTypes();
    RegisterTweenTypes();
    RegisterSplineTypes();
    RegisterGraphicsTypes();
    RegisterVehicleTypes();
    RegisterSoundTypes();
    RegisterAdsTypes();
    RegisterTaskTypes();
    RegisterEffectsTypes();
    RegisterGameplayTypes();
    Selections::ResetToDefaults();
    ControlScheme::Set(0);

    test::StartRigServices(dir, store, services, audio);
    world = std::make_unique<World>(std::make_unique<ManualClock>(kDt));
    scenes = std::make_unique<SceneLibrary>(TASKS_FIXTURE_DIR);
    world->SetSceneSource(scenes.get());
}

// The world goes first: it holds a plain pointer to the scene library, and its objects may still
// need the services while they are destroyed.
TaskRig::~TaskRig() {
    SoundManager::songTitleText = nullptr;
    world.reset();
    scenes.reset();
    test::StopRigServices(store, services, audio);
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters inside a destructor.
    std::filesystem::remove_all(dir, ec);
}

void TaskRig::StartPlay() {
    if (!world->LoadScene("GamePlay")) throw std::runtime_error("the fixture play scene does not load");
    Frame();  // builds the scene: creation code
    Frame();  // first frame: OnStart
    Frame(32);  // the truck settles on its springs
}

GameController& TaskRig::controller() {
    GameController* gc = GameController::_Instance.Get();
    if (!gc) throw std::runtime_error("no play-scene controller");
    return *gc;
}

GameObject& TaskRig::truckObject() {
    GameObject* t = controller()._SpawnPlayerCar.Get();
    if (!t) throw std::runtime_error("no truck");
    return *t;
}

PlayerVehicle& TaskRig::truck() { return *truckObject().GetComponent<PlayerVehicle>(); }

GameObject& TaskRig::Object(const std::string& path) {
    GameObject* o = world->Find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

std::string TaskRig::TextOf(const std::string& path) { return Get<Text>(path).text; }

// Reads the stored balance, not the number on screen; a missing key counts as 0.
int TaskRig::Coins() const { return store->GetInt(keys::Coins, 0); }

// A jump in one frame, with no positions in between. Both velocities are cleared so that earlier
// motion does not carry the truck away from the new place.
void TaskRig::PlaceTruck(float x, float z) {
    GameObject& t = truckObject();
    t.transform().SetPosition({x, 0.95f, z});
    t.transform().SetRotation(Quat(1, 0, 0, 0));
    if (Rigidbody* rb = t.GetComponent<Rigidbody>()) {
        rb->SetVelocity(Vec3(0));
        rb->SetAngularVelocity(Vec3(0));
    }
    Frame();
}

// The step count is rounded up, so no frame moves the truck further than `step`: 30 m at 2 m takes
// 15 frames. A zero distance still runs one frame. Each position is worked out from the starting
// point, so physics drift does not add up, and the height and heading are not steered.
void TaskRig::SlideTruck(float x, float z, float step) {
    GameObject& t = truckObject();
    const Vec3 from = t.transform().position();
    const Vec3 to(x, from.y, z);
    const float length = glm::length(to - from);
    const int n = std::max(1, static_cast<int>(std::ceil(length / step)));
    for (int i = 1; i <= n; ++i) {
        t.transform().SetPosition(from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)));
        if (Rigidbody* rb = t.GetComponent<Rigidbody>()) rb->SetVelocity(Vec3(0));
        Frame();
    }
}

// Invoke would run the listeners even on a hidden button, so a popup that is not showing has to
// fail here.
void TaskRig::PressStart() {
    Button* start = controller().task_StartButton.Get();
    if (!start || !start->gameObject().activeInHierarchy()) throw std::runtime_error("the start button is not shown");
    start->onClick.Invoke();
}

std::vector<std::string> TaskRig::EffectStarts() {
    std::vector<std::string> out;
    SoundManager* sound = SoundManager::Instance.Get();
    if (!sound) return out;
    const AudioSourceHandle effects = sound->audio_SourceSFX->handle();
    // Keeps one-shot starts on the effects source only, in recorded order; a clip played twice is
    // listed twice.
    for (const AudioEvent& e : audio->recording()->EventsOf(AudioEvent::Kind::Start))
        if (e.source == effects && e.oneShot) out.push_back(e.clip);
    return out;
}

// Counts matching lines, so a line that holds the text twice adds one.
int TaskRig::LogCount(const std::string& text) const {
    int n = 0;
    for (const std::string& line : Log::Lines()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace hw::tasktest
