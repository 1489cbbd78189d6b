// A good scene file: every kind of field lands on the right component, references point at the
// right objects, bindings call the right methods, and hooks run in file order.
#include <gtest/gtest.h>

#include "SceneTestTypes.h"
#include "platform/core/Handle.h"
#include "platform/scene/Instantiate.h"

namespace scenetest {
namespace {

// The inner reference is written against the template's own root name, "Crate", though the scene
// places the template as "Copy"; it must still bind to that copy's lid. The scene entry gives no
// tag and no rotation, so "Cargo" and the 45 degrees have to carry over.
constexpr const char* kCrate = R"({
  // A crate whose probe points at its own lid.
  "name": "Crate", "tag": "Cargo",
  "transform": {"position": [0, 1, 0], "rotation": [0, 0, 45]},
  "components": [{"type": "Probe", "fields": {"target": {"ref": "Crate/Lid"}, "label": "crate"}}],
  "children": [{"name": "Lid", "components": [{"type": "Receiver"}]}]
})";

// The checks below read Canvas's children by index, so their order here matters: 0 is Panel, 1 is
// Slider and 3 is the Marker with an id. Controller refers to "Copy" and "Copy/Lid", which stand
// later in the file, so its references can only be bound once those objects exist.
constexpr const char* kGood = R"({
  /* Every kind of field the loader knows. */
  "objects": [
    {
      "name": "Canvas", "tag": "UI", "static": true,
      "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
      "children": [
        {"name": "Panel", "active": false, "children": [
          {"name": "Button", "id": "ok", "components": [{"type": "LoudReceiver"}]}
        ]},
        {"name": "Slider", "components": [{"type": "Receiver"}]},
        // Two markers of one name load fine while nothing refers to "Canvas/Marker".
        {"name": "Marker"},
        {"name": "Marker", "id": "second-marker"}
      ]
    },
    {
      "name": "Controller",
      "components": [
        {"type": "Receiver"},
        {"type": "Probe", "fields": {
          "count": 7, "speed": 2.5, "flag": true, "label": "hello", "offset": [1, -2, 0.5],
          "tint": "#ff800080",
          "target": {"ref": "Canvas/Panel"},
          "receiver": {"ref": "#ok"},
          "points": [{"ref": "Canvas"}, {"ref": "#second-marker"}, null, {"ref": "Copy"}, {"ref": "Copy/Lid"}],
          "onClick": [
            {"target": "Canvas/Panel/Button", "component": "Receiver", "method": "Add", "arg": 5},
            {"target": "#ok", "component": "LoudReceiver", "method": "Shout"},
            {"target": "Controller", "component": "Receiver", "method": "Say", "arg": "clicked"},
            {"target": "@Radio", "component": "Receiver", "method": "Say", "arg": "on air"}
          ],
          "onSlide": [
            {"target": "Canvas/Slider", "component": "Receiver", "method": "SetValue"},
            {"target": "Canvas/Slider", "component": "Receiver", "method": "SetValue", "arg": 1.5},
            {"target": "Canvas/Slider", "component": "Receiver", "method": "Ping"},
            {"target": "Copy/Lid", "component": "Receiver", "method": "SetValue"}
          ],
          "prefab": {"template": "Crate"},
          "mode": 2,
          "truck": {"id": 3, "name": "Hauler", "price": 1200.5},
          "trucks": [{"id": 0, "name": "Pickup"}, {"id": 1, "name": "Tipper", "price": 10}]
        }}
      ]
    },
    {"template": "Crate", "name": "Copy", "transform": {"position": [5, 0, 0]}, "active": false}
  ]
})";

bool Near(Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-4f; }
// q and -q are the same rotation, so the sign of the dot product is dropped. For unit quaternions
// the dot is the cosine of half the angle between them, so 1 - 1e-5 lets through a difference of
// about half a degree.
bool Near(Quat a, Quat b) { return std::abs(glm::dot(a, b)) > 1 - 1e-5f; }

class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSceneTestTypes();
        // The log is shared by the whole process, so entries left by an earlier test would spoil
        // the comparison.
        HookLog().clear();
        assets.Write("templates/Crate.json", kCrate);
        world.SetSceneSource(&library);
    }
    // LoadScene only takes the request; the Step after it builds the objects, so nothing can be
    // found by path before then. A failed ASSERT leaves this helper alone, and the calling test
    // runs on.
    void Load(const std::string& name) {
        ASSERT_TRUE(world.LoadScene(name));
        world.Step();
        ASSERT_EQ(world.ActiveSceneName(), name);
    }
    // Member order matters: library takes its directory from assets during construction, and world
    // is given a pointer to library. Destruction runs in reverse, so world goes first and the
    // directory last.
    TempAssets assets;
    SceneLibrary library{assets.dir()};
    World world;
};

TEST_F(SceneLoadTest, EveryFieldAndReferenceIsApplied) {
    assets.Write("scenes/Good.scene.json", kGood);
    Load("Good");

    GameObject* canvas = world.Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->tag, "UI");
    EXPECT_TRUE(canvas->isStatic);
    EXPECT_TRUE(Near(canvas->transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(canvas->transform().localRotation(), QuatFromEulerDegrees({0, 90, 0})));
    EXPECT_TRUE(Near(canvas->transform().localScale(), {2, 2, 2}));
    ASSERT_EQ(canvas->children().size(), 4u);
    EXPECT_EQ(canvas->children()[0]->name, "Panel");
    EXPECT_EQ(canvas->children()[1]->name, "Slider");

    GameObject* panel = world.Find("Canvas/Panel");
    GameObject* button = world.Find("Canvas/Panel/Button");
    ASSERT_TRUE(panel && button);
    EXPECT_FALSE(panel->activeSelf());
    // Panel's entry gives neither tag nor static, and the "UI" and true of its parent must not
    // pass down to it.
    EXPECT_EQ(panel->tag, "Untagged");
    EXPECT_FALSE(panel->isStatic);
    EXPECT_TRUE(button->activeSelf());
    // Button's own flag is true, but its parent Panel is inactive, and that is enough to make it
    // inactive in the hierarchy.
    EXPECT_FALSE(button->activeInHierarchy());

    GameObject* controller = world.Find("Controller");
    ASSERT_NE(controller, nullptr);
    auto* probe = controller->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 7);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->label, "hello");
    EXPECT_TRUE(Near(probe->offset, {1, -2, 0.5f}));
    // "#ff800080" is read as red, green, blue and alpha, two hex digits each: ff is 255 and gives
    // 1, 80 is 128 and gives about 0.502, 00 gives 0.
    EXPECT_FLOAT_EQ(probe->tint.r, 1.0f);
    EXPECT_FLOAT_EQ(probe->tint.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(probe->tint.b, 0.0f);
    EXPECT_FLOAT_EQ(probe->tint.a, 128 / 255.0f);
    EXPECT_EQ(probe->target.Get(), panel);
    // "#ok" names the button; its LoudReceiver is a Receiver.
    EXPECT_EQ(probe->receiver.Get(), button->GetComponent<LoudReceiver>());
    ASSERT_EQ(probe->points.size(), 5u);
    EXPECT_EQ(probe->points[0].Get(), canvas);
    EXPECT_EQ(probe->points[1].Get(), canvas->children()[3]);
    // A null entry keeps its place as an empty reference, so the entries after it do not move up.
    EXPECT_FALSE(probe->points[2]);
    GameObject* copy = world.Find("Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(probe->points[3].Get(), copy);
    // A path may run on into a template copy.
    EXPECT_EQ(probe->points[4].Get(), copy->FindChild("Lid"));
    EXPECT_EQ(probe->mode, DriveMode::Park);
    EXPECT_EQ(probe->truck.id, 3);
    EXPECT_EQ(probe->truck.name, "Hauler");
    EXPECT_FLOAT_EQ(probe->truck.price, 1200.5f);
    ASSERT_EQ(probe->trucks.size(), 2u);
    EXPECT_EQ(probe->trucks[0].name, "Pickup");
    EXPECT_FLOAT_EQ(probe->trucks[0].price, 0.0f);
    EXPECT_EQ(probe->trucks[1].id, 1);
    EXPECT_FLOAT_EQ(probe->trucks[1].price, 10.0f);

    // The field holds the cached template itself.
    std::string error;
    // Pointers are compared, so a later load by the same name must hand back the very definition
    // the field holds, not an equal one parsed again.
    EXPECT_EQ(probe->prefab.def, library.LoadTemplate("Crate", error));
    EXPECT_EQ(probe->prefab.name, "Crate");

    // The placed copy: the entry's name, position and activity over the template's, the
    // template's own rotation and tag, and its inner reference bound inside the copy.
    EXPECT_EQ(copy->tag, "Cargo");
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(Near(copy->transform().localPosition(), {5, 0, 0}));
    EXPECT_TRUE(Near(copy->transform().localRotation(), QuatFromEulerDegrees({0, 0, 45})));
    ASSERT_EQ(copy->children().size(), 1u);
    EXPECT_EQ(copy->GetComponent<Probe>()->target.Get(), copy->children()[0]);
    EXPECT_EQ(copy->GetComponent<Probe>()->label, "crate");
}

// Receivers append each call with its argument to a list, so the comparisons check order as well
// as values. Button sits under the inactive Panel and Copy is inactive too, yet their bindings are
// still called.
TEST_F(SceneLoadTest, BindingsCallTheirMethodWithTheConstantOrTheEventValue) {
    assets.Write("scenes/Good.scene.json", kGood);
    Load("Good");
    auto* probe = world.Find("Controller")->GetComponent<Probe>();
    auto* button = world.Find("Canvas/Panel/Button")->GetComponent<LoudReceiver>();
    auto* slider = world.Find("Canvas/Slider")->GetComponent<Receiver>();
    auto* self = world.Find("Controller")->GetComponent<Receiver>();

    // "@Radio" is looked up when the event fires: no radio yet, so that binding is skipped.
    probe->onClick.Invoke();
    EXPECT_EQ(button->calls, (std::vector<std::string>{"Add 5", "Shout"}));
    EXPECT_EQ(self->calls, (std::vector<std::string>{"Say clicked"}));
    auto* radio = world.CreateObject("Radio").AddComponent<Receiver>();
    RadioHandle() = radio;
    probe->onClick.Invoke();
    EXPECT_EQ(radio->calls, (std::vector<std::string>{"Say on air"}));
    EXPECT_EQ(self->calls, (std::vector<std::string>{"Say clicked", "Say clicked"}));
    // Two invocations have each left "Add 5" and "Shout" here. Emptying the list lets the last
    // check see a single round.
    button->calls.clear();

    // The first binding has no "arg" and passes on the event's 0.25, the second passes its own 1.5
    // instead, and Ping takes no value at all.
    probe->onSlide.Invoke(0.25f);
    EXPECT_EQ(slider->calls, (std::vector<std::string>{"SetValue 0.250000", "SetValue 1.500000", "Ping"}));
    EXPECT_EQ(world.Find("Copy/Lid")->GetComponent<Receiver>()->calls, (std::vector<std::string>{"SetValue 0.250000"}));

    // Code listeners go; the scene's bindings stay.
    probe->onClick.AddListener([] {});
    probe->onClick.RemoveAllListeners();
    EXPECT_EQ(probe->onClick.BindingCount(), 4u);
    probe->onClick.Invoke();
    EXPECT_EQ(button->calls, (std::vector<std::string>{"Add 5", "Shout"}));
    // The handle is a static that outlives this test's world, so it is emptied for any test that
    // expects no radio at first.
    RadioHandle() = nullptr;
}

TEST_F(SceneLoadTest, CreationCodeRunsInFileOrderBeforeAnyStartWithFieldsAlreadySet) {
    assets.Write("templates/Recorded.json", R"({"name": "Recorded", "components": [{"type": "HookRecorder"}]})");
    assets.Write("scenes/Hooks.scene.json", R"({"objects": [
      {"name": "A", "components": [{"type": "HookRecorder", "fields": {"peer": {"ref": "C"}}}],
       "children": [
         {"name": "A1", "components": [{"type": "HookRecorder"}]},
         {"name": "A2", "active": false, "components": [{"type": "HookRecorder"}]}
       ]},
      {"name": "B", "components": [{"type": "HookRecorder", "fields": {"spawn": {"template": "Recorded"}}}]},
      {"template": "Recorded", "name": "Copy"},
      {"name": "C", "components": [{"type": "HookRecorder"}]}
    ]})");
    // The Load helper would also step the world, and the log has to be read between the request
    // and the step.
    ASSERT_TRUE(world.LoadScene("Hooks"));
    EXPECT_TRUE(HookLog().empty()) << "nothing is built before the frame's load phase";
    world.Step();
    // A2 is inactive, so none of its hooks appear. Starts follow the order of the enable lines,
    // not of the create lines: Recorded is created after B but enabled before it, inside B's
    // OnCreate, so it also starts before B.
    const std::vector<std::string> expected = {
        "create A peer=C",  // C comes later in the file, yet the reference is already bound
        "enable A",        "create A/A1", "enable A/A1",    "create B",
        "create Recorded",  // B's OnCreate made a copy: its creation code ran inside the call
        "enable Recorded", "enable B",    "create Copy",    "enable Copy", "create C",   "enable C",
        "start A",         "start A/A1",  "start Recorded", "start B",     "start Copy", "start C",
    };
    EXPECT_EQ(HookLog(), expected);
}

TEST_F(SceneLoadTest, LoadingAnotherSceneReplacesTheObjectsOfTheFirst) {
    assets.Write("scenes/Good.scene.json", kGood);
    assets.Write("scenes/Small.scene.json", R"({"objects": [{"name": "Only"}]})");
    // The count is static rather than per world, so the test compares against a baseline taken
    // before the first load.
    const std::size_t handlesBefore = HandleTable::LiveCount();
    Load("Good");
    // A Ref is kept because the second load destroys the object: the Ref then tests false, where a
    // raw pointer would dangle.
    Ref<GameObject> canvas = world.Find("Canvas");
    Load("Small");
    EXPECT_FALSE(canvas);
    ASSERT_EQ(world.Roots().size(), 1u);
    EXPECT_EQ(world.Roots()[0]->name, "Only");
    // Every handle taken for the first scene must be given back, its components' included; the one
    // extra belongs to "Only".
    EXPECT_EQ(HandleTable::LiveCount(), handlesBefore + 1);
}

}  // namespace
}  // namespace scenetest
