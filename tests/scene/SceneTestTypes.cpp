/*
 * Supplies the scene tests with components to load, a record of what ran, and a scratch directory
 * for asset files. The Describe methods tie the names written in scene files to members, and
 * RegisterSceneTestTypes must run before a scene uses those types. HookLog and RadioHandle are
 * function statics that live as long as the process, so tests have to reset them.
 */
#include "SceneTestTypes.h"

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/scene/Instantiate.h"

namespace scenetest {

void TruckRecord::Describe(TypeBuilder<TruckRecord>& t) {
    t.Field("id", &TruckRecord::id);
    t.Field("name", &TruckRecord::name);
    t.Field("price", &TruckRecord::price);
}

void Receiver::Describe(TypeBuilder<Receiver>& t) {
    t.Method("Ping", &Receiver::Ping);
    t.Method("Add", &Receiver::Add);
    t.Method("SetValue", &Receiver::SetValue);
    t.Method("Say", &Receiver::Say);
}

void LoudReceiver::Describe(TypeBuilder<LoudReceiver>& t) {
    // The base link lets a binding or field that asks for a Receiver accept a LoudReceiver, so
    // "Add" can be called on one.
    t.Base<Receiver>();
    t.Method("Shout", &LoudReceiver::Shout);
}

void Probe::Describe(TypeBuilder<Probe>& t) {
    t.Field("count", &Probe::count);
    t.Field("speed", &Probe::speed);
    t.Field("flag", &Probe::flag);
    t.Field("label", &Probe::label);
    t.Field("offset", &Probe::offset);
    t.Field("tint", &Probe::tint);
    t.Field("target", &Probe::target);
    t.Field("receiver", &Probe::receiver);
    t.Field("points", &Probe::points);
    t.Field("onClick", &Probe::onClick);
    t.Field("onSlide", &Probe::onSlide);
    t.Field("prefab", &Probe::prefab);
    t.Field("mode", &Probe::mode);
    t.Field("truck", &Probe::truck);
    t.Field("trucks", &Probe::trucks);
}

std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

void HookRecorder::OnCreate() {
    // The line is logged before the spawn, because Instantiate runs the copy's own creation hooks
    // inside this call and their lines must come after this one.
    HookLog().push_back("create " + gameObject().Path() + (peer ? " peer=" + peer->Path() : ""));
    if (spawn) Instantiate(spawn);
}
void HookRecorder::OnEnable() { HookLog().push_back("enable " + gameObject().Path()); }
void HookRecorder::OnStart() { HookLog().push_back("start " + gameObject().Path()); }

void Weight::SetMass(float m) {
    // Zero, negative and NaN values all fail this comparison; they are logged and the previous
    // mass is kept.
    if (m > 0)
        mass = m;
    else
        Log::Error("Weight on " + gameObject().Path() + ": mass " + std::to_string(m) + " must be above zero");
}
void Weight::OnEnable() {
    if (mass == 0) Log::Warning("Weight on " + gameObject().Path() + ": no mass");
}
void Weight::Describe(TypeBuilder<Weight>& t) { t.Property("mass", &Weight::SetMass); }

void HookRecorder::Describe(TypeBuilder<HookRecorder>& t) {
    t.Field("peer", &HookRecorder::peer);
    t.Field("spawn", &HookRecorder::spawn);
}

Ref<Receiver>& RadioHandle() {
    static Ref<Receiver> radio;
    return radio;
}

void RegisterSceneTestTypes() {
    // The lambda reads the handle at each lookup, not at registration, so a radio set later is
    // still found.
    TypeRegistry::AddHandle("Radio", "Receiver", []() -> Component* { return RadioHandle().Get(); });
    RegisterRecord<TruckRecord>("TruckRecord");
    RegisterType<Receiver>("Receiver");
    RegisterType<LoudReceiver>("LoudReceiver");
    RegisterType<Probe>("Probe");
    RegisterType<HookRecorder>("HookRecorder");
    RegisterType<Weight>("Weight");
    Log::SetEcho(false);
}

TempAssets::TempAssets() {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test runs apart, and the counter separates fixtures within one
    // process.
    dir_ = std::filesystem::temp_directory_path() /
           ("haulway-scene-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process id can be reused, so leftovers from an earlier run are cleared first.
    std::filesystem::remove_all(dir_);
    for (const char* sub : {"scenes", "templates", "resources"})
        std::filesystem::create_directories(dir_ / sub);
}

TempAssets::~TempAssets() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, since an exception leaving a
    // destructor would end the process.
    std::filesystem::remove_all(dir_, ec);
}

void TempAssets::Write(const std::string& relative, const std::string& text) const {
    const auto path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Removing a file that does not exist does nothing; other failures throw.
void TempAssets::Remove(const std::string& relative) const { std::filesystem::remove(dir_ / relative); }

std::vector<GameObject*> AllObjects(const World& world) {
    std::vector<GameObject*> out;
    // Roots and children are pushed in reverse so that the first one is popped first. This gives
    // parents before children in sibling order: Canvas, Panel, Button, then Slider.
    std::vector<GameObject*> stack(world.Roots().rbegin(), world.Roots().rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

}  // namespace scenetest
