#pragma once
// Small behaviours the scene tests place in their files: one field of every kind the loader
// handles, a receiver that records the calls bindings make, and a hook recorder.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLibrary.h"

namespace scenetest {

using namespace hw;

enum class DriveMode { Idle = 0, Haul = 1, Park = 2 };

struct TruckRecord {
    int id = -1;
    std::string name;
    float price = 0;
    static void Describe(TypeBuilder<TruckRecord>& t);
};

class Receiver : public Behaviour {
public:
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
    void SetValue(float v) { calls.push_back("SetValue " + std::to_string(v)); }
    void Say(std::string s) { calls.push_back("Say " + s); }
    static void Describe(TypeBuilder<Receiver>& t);
};

// A Receiver by inheritance: bindings and Ref<Receiver> fields accept it.
class LoudReceiver : public Receiver {
public:
    void Shout() { calls.push_back("Shout"); }
    static void Describe(TypeBuilder<LoudReceiver>& t);
};

// Refuses a mass that is not above zero, as the game's own setters do: with an error in the log.
// Its OnEnable complains about a mass left unset.
class Weight : public Behaviour {
public:
    void SetMass(float mass);
    void OnEnable() override;
    float mass = 0;
    static void Describe(TypeBuilder<Weight>& t);
};

class Probe : public Behaviour {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Vec3 offset{0, 0, 0};
    Color tint;
    Ref<GameObject> target;
    Ref<Receiver> receiver;
    std::vector<Ref<GameObject>> points;
    SceneEvent onClick;
    SceneEvent1<float> onSlide;
    TemplateRef prefab;
    DriveMode mode = DriveMode::Idle;
    TruckRecord truck;
    std::vector<TruckRecord> trucks;
    static void Describe(TypeBuilder<Probe>& t);
};

// Appends "create Path", "enable Path", "start Path" to HookLog(); in OnCreate it also notes
// whether its `peer` is already set and makes a copy of `spawn` when one is set.
class HookRecorder : public Behaviour {
public:
    Ref<GameObject> peer;
    TemplateRef spawn;
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    static void Describe(TypeBuilder<HookRecorder>& t);
};

std::vector<std::string>& HookLog();
// What the "@Radio" handle of scene bindings resolves to (a surviving object's Receiver).
Ref<Receiver>& RadioHandle();
void RegisterSceneTestTypes();

// A temporary assets folder the test writes its files into, removed afterwards.
class TempAssets {
public:
    TempAssets();
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;
    const std::filesystem::path& dir() const { return dir_; }
    // `relative` such as "scenes/Main.scene.json".
    void Write(const std::string& relative, const std::string& text) const;
    void Remove(const std::string& relative) const;

private:
    std::filesystem::path dir_;
};

// Every object of the world, depth first from the roots.
std::vector<GameObject*> AllObjects(const World& world);

}  // namespace scenetest
