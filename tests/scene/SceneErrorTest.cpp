// Broken files: each is refused with one exact "file: json path: what is wrong" message, nothing
// of it is created, and the scene that was running stays as it was.
#include <gtest/gtest.h>

#include "SceneTestTypes.h"
#include "platform/core/Handle.h"
#include "platform/core/Log.h"

namespace scenetest {
namespace {

// Feeds broken scene, template and resource files to the loader and compares the complaints word
// for word. A BrokenCase holds the files to write, the scene to ask for and the message expected;
// Cases lists them and ProbeScene builds the JSON many of them share. The fixture starts a small
// valid scene named Base, so the main test can show after every refusal that the running world is
// untouched. Two further tests cover problems that show up only while objects are built, and
// broken or missing resources.
struct BrokenCase {
    // Shown by SCOPED_TRACE when a check fails, so it is what tells one failing case from another
    // in the output.
    const char* what;
    // Pairs of a path inside the asset folder and the file's text. It is empty for cases about a
    // file that does not exist or a name that is refused.
    std::vector<std::pair<std::string, std::string>> files;  // written for the case, removed after
    // The bare name given to the loader, without folder or ending: "Broken" is read from
    // scenes/Broken.scene.json.
    const char* scene;
    // Compared for equality, so any change to the wording of a message in the loader has to be
    // made here too.
    const char* message;
};

// A one-object scene whose Probe has the given fields, beside a few objects to refer to.
std::string ProbeScene(const std::string& fields) {
    // The text in `fields` is pasted between the braces unchanged, so it must be the inside of a
    // JSON object, such as "count": 3. Holder comes first, which is why the expected messages
    // start at /objects/0/components/0/fields. The other objects serve the reference cases:
    // Canvas/Slider has a Receiver, Empty has no components, and Truck has two children named
    // Wheel, so that path is ambiguous.
    return R"({"objects": [
      {"name": "Holder", "components": [{"type": "Probe", "fields": {)" +
           fields + R"(}}]},
      {"name": "Canvas", "children": [{"name": "Slider", "components": [{"type": "Receiver"}]}]},
      {"name": "Empty"},
      {"name": "Truck", "children": [{"name": "Wheel"}, {"name": "Wheel"}]}
    ]})";
}

const std::vector<BrokenCase>& Cases() {
    // The numbers are chosen to catch silent conversions. 3000000000 is above the largest 32-bit
    // integer, 2147483647; 4294967296 is 2^32 and would be cut down to 0; 18446744073709551615 is
    // 2^64 - 1 and would wrap round to -1. 1e39 fits a double but not a float, whose limit is
    // about 3.4e38, while 1e400 does not even fit a double and so fails in the parser, with a line
    // and column. A position of 1e30 under a scale of 1e30 is fine in each part, but the product
    // of 1e60 is not.
    static const std::vector<BrokenCase> cases = {
        {"JSON syntax error, with its line and column",
         {{"scenes/Broken.scene.json", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}\n"}},
         "Broken",
         "scenes/Broken.scene.json: line 3, column 18: syntax error while parsing object key - unexpected '}'; "
         "expected string literal"},
        {"JSON cut short after a comment",
         {{"scenes/Broken.scene.json", "// the level\n{\"objects\": [\n"}},
         "Broken",
         "scenes/Broken.scene.json: line 3, column 1: syntax error while parsing value - unexpected end of input; "
         "expected '[', '{', or a literal"},
        {"missing scene file", {}, "Nowhere", "scenes/Nowhere.scene.json: file not found"},
        {"not a scene",
         {{"scenes/Broken.scene.json", "[1, 2]"}},
         "Broken",
         "scenes/Broken.scene.json: expected {\"objects\": [...]}, found a list"},
        {"unknown object key",
         {{"scenes/Broken.scene.json", R"({"objects": [{"name": "A", "compnents": []}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/compnents: unknown key \"compnents\" (an object has name, id, tag, "
         "active, static, transform, components, children)"},
        {"object without a name",
         {{"scenes/Broken.scene.json", R"({"objects": [{"name": "A", "children": [{"tag": "X"}]}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/children/0: an object needs a \"name\""},
        {"name holding a slash",
         {{"scenes/Broken.scene.json", R"({"objects": [{"name": "A/B"}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/name: a name cannot hold '/' (paths use it)"},
        {"position of two numbers",
         {{"scenes/Broken.scene.json", R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/transform/position: expected [x, y, z], found a list"},
        {"rotation with a string inside",
         {{"scenes/Broken.scene.json", R"({"objects": [{"name": "A", "transform": {"rotation": [0, "90", 0]}}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/transform/rotation/1: expected a number, found a string"},
        {"unknown type (the first of two, in file order)",
         {{"scenes/Broken.scene.json",
           R"({"objects": [{"name": "A", "components": [{"type": "Receiver"}, {"type": "Nope"}]},
                           {"name": "B", "components": [{"type": "AlsoNope"}]}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/1/type: unknown type \"Nope\""},
        {"a record type is not a component",
         {{"scenes/Broken.scene.json", R"({"objects": [{"name": "A", "components": [{"type": "TruckRecord"}]}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/type: type \"TruckRecord\" cannot be placed on an object"},
        {"unknown field",
         {{"scenes/Broken.scene.json", ProbeScene(R"("cuont": 3)")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/cuont: unknown field \"cuont\" of Probe"},
        {"unknown field with a slash in its name, escaped in the pointer",
         {{"scenes/Broken.scene.json", ProbeScene(R"("a/b": 3)")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/a~1b: unknown field \"a/b\" of Probe"},
        {"wrong value kind",
         {{"scenes/Broken.scene.json", ProbeScene(R"("count": "seven")")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/count: expected an integer, found a string"},
        {"integer out of range",
         {{"scenes/Broken.scene.json", ProbeScene(R"("count": 3000000000)")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/count: integer 3000000000 is outside the 32-bit "
         "range"},
        {"integer beyond 64 bits' half, not wrapped round to -1",
         {{"scenes/Broken.scene.json", ProbeScene(R"("count": 18446744073709551615)")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/count: integer 18446744073709551615 is outside the "
         "32-bit range"},
        {"negative integer out of range",
         {{"scenes/Broken.scene.json", ProbeScene(R"("count": -3000000000)")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/count: integer -3000000000 is outside the 32-bit "
         "range"},
        {"float beyond the float range",
         {{"scenes/Broken.scene.json", ProbeScene(R"("speed": -1e39)")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/speed: number -1e+39 is beyond the float range"},
        {"position beyond the float range",
         {{"scenes/Broken.scene.json", R"({"objects": [{"name": "A", "transform": {"position": [0, 1e39, 0]}}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/transform/position/1: number 1e+39 is beyond the float range"},
        {"colour component beyond the float range",
         {{"scenes/Broken.scene.json", ProbeScene(R"("tint": [1, 0, 5e38])")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/tint/2: number 5e+38 is beyond the float range"},
        {"a binding's constant beyond its method's int",
         {{"scenes/Broken.scene.json",
           ProbeScene(
               R"("onClick": [{"target": "Canvas/Slider", "component": "Receiver", "method": "Add", "arg": 4294967296}])")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/onClick/0/arg: integer 4294967296 is outside the "
         "32-bit range"},
        {"number beyond even a double, with its line",
         {{"scenes/Broken.scene.json", "{\"objects\": [\n  {\"name\": \"A\", \"transform\": {\"position\": [1e400, 0, 0]}}]}"}},
         "Broken",
         "scenes/Broken.scene.json: line 2, column 48: number overflow parsing '1e400'"},
        {"finite values whose product is not: a child 1e30 away under a scale of 1e30",
         {{"scenes/Broken.scene.json", R"({"objects": [{"name": "A", "transform": {"scale": [1e30, 1, 1]},
             "children": [{"name": "Ok"}, {"name": "B", "transform": {"position": [1e30, 0, 0]}}]}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/children/1: this object lies beyond the float range once its parents' "
         "positions, rotations and scales are applied"},
        {"a template copy whose child ends up beyond the float range",
         {{"templates/Mast.json", R"({"name": "Mast", "children": [{"name": "Top", "transform": {"position": [0, 1e30, 0]}}]})"},
          {"scenes/Broken.scene.json", R"({"objects": [{"template": "Mast"}, {"template": "Mast", "transform": {"scale": [1, 1e30, 1]}}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/1: an object of this template copy lies beyond the float range once its "
         "parents' positions, rotations and scales are applied"},
        {"structure is checked before values: the unknown type is found first",
         {{"scenes/Broken.scene.json",
           R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": "x"}}]},
                           {"name": "B", "components": [{"type": "Nope"}]}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/1/components/0/type: unknown type \"Nope\""},
        {"dangling reference",
         {{"scenes/Broken.scene.json", ProbeScene(R"("target": {"ref": "Canvas/Slidr"})")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/target/ref: dangling reference: no object "
         "\"Canvas/Slidr\" in this file"},
        {"dangling path into a template copy",
         {{"scenes/Broken.scene.json",
           R"({"objects": [{"name": "H", "components": [{"type": "Probe", "fields": {"target": {"ref": "C/Lid"}}}]},
                           {"template": "Crate", "name": "C"}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/target/ref: dangling reference: no object "
         "\"C/Lid\" in this file"},
        {"dangling id",
         {{"scenes/Broken.scene.json", ProbeScene(R"("target": {"ref": "#nope"})")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/target/ref: dangling reference: no object with "
         "id \"nope\" in this file"},
        {"ambiguous reference",
         {{"scenes/Broken.scene.json", ProbeScene(R"("points": [{"ref": "Canvas"}, {"ref": "Truck/Wheel"}])")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/points/1/ref: ambiguous reference: 2 objects in "
         "this file have the path \"Truck/Wheel\"; rename one or refer to it by \"#id\""},
        {"duplicate id",
         {{"scenes/Broken.scene.json",
           R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "children": [{"name": "C", "id": "x"}]}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/1/children/0/id: duplicate id \"x\" (first given at /objects/0)"},
        {"component reference to an object without that component",
         {{"scenes/Broken.scene.json", ProbeScene(R"("receiver": {"ref": "Empty"})")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/receiver: object \"Empty\" has no Receiver "
         "component"},
        {"unknown method",
         {{"scenes/Broken.scene.json",
           ProbeScene(R"("onClick": [{"target": "Canvas/Slider", "component": "Receiver", "method": "Pong"}])")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/onClick/0/method: unknown method \"Pong\" of "
         "Receiver"},
        {"binding to an object without the component",
         {{"scenes/Broken.scene.json",
           ProbeScene(R"("onClick": [{"target": "Empty", "component": "Receiver", "method": "Ping"}])")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/onClick/0/component: object \"Empty\" has no "
         "Receiver component"},
        {"binding to a dangling target",
         {{"scenes/Broken.scene.json",
           ProbeScene(R"("onClick": [{"target": "Ghost", "component": "Receiver", "method": "Ping"}])")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/onClick/0/target: dangling reference: no object "
         "\"Ghost\" in this file"},
        {"binding to an unknown handle",
         {{"scenes/Broken.scene.json",
           ProbeScene(R"("onClick": [{"target": "@Nobody", "component": "Receiver", "method": "Ping"}])")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/onClick/0/target: unknown handle \"@Nobody\""},
        {"binding constant of the wrong kind",
         {{"scenes/Broken.scene.json",
           ProbeScene(
               R"("onClick": [{"target": "Canvas/Slider", "component": "Receiver", "method": "Add", "arg": "five"}])")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/onClick/0/arg: method \"Add\" takes an integer, "
         "found a string"},
        {"slider binding to a string method without a constant",
         {{"scenes/Broken.scene.json",
           ProbeScene(R"("onSlide": [{"target": "Canvas/Slider", "component": "Receiver", "method": "Say"}])")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/onSlide/0: method \"Say\" takes a string: give a "
         "constant \"arg\""},
        {"record in a list with an unknown field",
         {{"scenes/Broken.scene.json", ProbeScene(R"("trucks": [{"id": 0}, {"nmae": "Tipper"}])")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/trucks/1/nmae: unknown field \"nmae\" of "
         "TruckRecord"},
        {"template copy of a missing template",
         {{"scenes/Broken.scene.json", R"({"objects": [{"name": "A"}, {"template": "Nope"}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/1/template: no template named \"Nope\" (no file templates/Nope.json)"},
        {"template field naming a missing template",
         {{"scenes/Broken.scene.json", ProbeScene(R"("prefab": {"template": "Nope"})")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/prefab/template: no template named \"Nope\" (no "
         "file templates/Nope.json)"},
        {"template copy of a broken template",
         {{"templates/BadCrate.json", R"({"name": "BadCrate", "components": [{"type": "Nope"}]})"},
          {"scenes/Broken.scene.json", R"({"objects": [{"template": "BadCrate", "name": "C"}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/template: template \"BadCrate\" is broken: templates/BadCrate.json: "
         "/components/0/type: unknown type \"Nope\""},
        {"template field naming a template with a syntax error",
         {{"templates/Typo.json", "{\"name\": \"Typo\" \"tag\": \"X\"}"},
          {"scenes/Broken.scene.json", ProbeScene(R"("prefab": {"template": "Typo"})")}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components/0/fields/prefab/template: template \"Typo\" is broken: "
         "templates/Typo.json: line 1, column 21: syntax error while parsing object - unexpected string literal; "
         "expected '}'"},
        {"template that contains a copy of itself",
         {{"templates/Loop.json",
           R"({"name": "Loop", "children": [{"name": "Inner", "children": [{"template": "Loop"}]}]})"},
          {"scenes/Broken.scene.json", R"({"objects": [{"template": "Loop"}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/template: template \"Loop\" is broken: templates/Loop.json: "
         "/children/0/children/0/template: template \"Loop\" includes itself"},
        {"template copies take no components",
         {{"scenes/Broken.scene.json", R"({"objects": [{"template": "Crate", "components": []}]})"}},
         "Broken",
         "scenes/Broken.scene.json: /objects/0/components: unknown key \"components\" (a template copy has template, "
         "name, id, tag, active, static, transform)"},
        {"scene name climbing out of the folder", {}, "../secrets", "bad scene name \"../secrets\""},
    };
    // The list is static, so it is built on the first call and the returned reference stays valid
    // for the rest of the run.
    return cases;
}

// Gives each test its own asset folder, library and world, with Base already running and its
// objects created.
class SceneErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The component and record types named in the JSON must be known before a file is loaded,
        // or even Base would be refused for an unknown type.
        RegisterSceneTestTypes();
        // This template is also used by some of the broken cases, such as the one looking for a
        // child "Lid" that Crate does not have.
        assets.Write("templates/Crate.json", R"({"name": "Crate", "components": [{"type": "Receiver"}]})");
        // Base makes three objects: Road, its child Sign, and the copy of Crate.
        assets.Write("scenes/Base.scene.json", R"({"objects": [
          {"name": "Road", "children": [{"name": "Sign", "components": [{"type": "Receiver"}]}]},
          {"template": "Crate", "transform": {"position": [1, 0, 0]}}
        ]})");
        // The world is given the address of the library and loads scenes by name from it, so this
        // comes before LoadScene.
        world.SetSceneSource(&library);
        // ASSERT rather than EXPECT, as a world without its Base scene would make the later checks
        // meaningless.
        ASSERT_TRUE(world.LoadScene("Base"));
        // Loading takes two stages: LoadScene accepts the scene, and the following step puts it
        // into effect.
        world.Step();
    }
    // The order of these members matters. The library is built from the folder of `assets`, so
    // that has to exist first, and destruction runs backwards: the world goes before the library
    // it points to, and the library before the folder.
    TempAssets assets;
    SceneLibrary library{assets.dir()};
    World world;
};

TEST_F(SceneErrorTest, EachBrokenFileIsRefusedWithItsMessageAndTheRunningSceneStays) {
    // The same world serves all the cases, so damage done by one of them would still be seen in
    // those that follow.
    const std::vector<GameObject*> before = AllObjects(world);
    ASSERT_EQ(before.size(), 3u);
    // A Ref tests false once its object is gone, so these tell whether the very same objects
    // survive. Equal paths alone would also fit a scene torn down and built again.
    std::vector<Ref<GameObject>> refs(before.begin(), before.end());
    // Paths are kept as text, so the comparison needs nothing from the objects as they are now.
    std::vector<std::string> paths;
    for (GameObject* o : before)
        paths.push_back(o->Path());

    for (const BrokenCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        for (const auto& [file, text] : c.files)
            assets.Write(file, text);
        // Both counts are taken after the files are written and before the loader runs, so a
        // difference comes from the loading attempt.
        const std::size_t objects = world.ObjectCount();
        const std::size_t handles = HandleTable::LiveCount();

        std::string error;
        // First the library alone: Prepare must return null and fill in the message.
        EXPECT_EQ(library.Prepare(c.scene, error), nullptr);
        EXPECT_EQ(error, c.message);
        // The handle count covers the whole process and not only this world, so it also shows
        // objects made and left behind outside it.
        EXPECT_EQ(HandleTable::LiveCount(), handles) << "validation created something";

        // Then the same scene through the world, which must refuse it at once and leave no load
        // waiting.
        EXPECT_FALSE(world.LoadScene(c.scene));
        EXPECT_FALSE(world.SceneLoadPending());
        // A load queued by mistake would take effect in this step, so the checks on the running
        // scene come after it.
        world.Step();
        EXPECT_EQ(world.ActiveSceneName(), "Base");
        EXPECT_EQ(world.ObjectCount(), objects);
        EXPECT_EQ(HandleTable::LiveCount(), handles);
        std::vector<std::string> now;
        for (GameObject* o : AllObjects(world))
            now.push_back(o->Path());
        // Compares the order as well as the names, so reordered, renamed or reparented objects are
        // noticed too.
        EXPECT_EQ(now, paths);
        for (const Ref<GameObject>& r : refs)
            EXPECT_TRUE(r);

        // Nearly all cases write the same scenes/Broken.scene.json, and some add templates;
        // removing them keeps one case's files from being found by the next.
        for (const auto& [file, text] : c.files)
            assets.Remove(file);
    }
}

// A value the checks let through but the game refuses while building (a mass below zero), or a
// hook's complaint when the objects come alive, names the file it came from: the scene's, or the
// template's for what a copy sets.
TEST_F(SceneErrorTest, ProblemsFoundWhileBuildingNameTheFile) {
    // Replaces the Crate of the fixture with one whose mass is negative. The number is valid as a
    // field value, so the checks on the file accept it.
    assets.Write("templates/Crate.json", R"({"name": "Crate", "components": [{"type": "Weight", "fields": {"mass": -1}}]})");
    // One object with a refused mass, one with no mass given, and one copy whose bad mass comes
    // from the template file.
    assets.Write("scenes/Heavy.scene.json", R"({"objects": [
      {"name": "Load", "components": [{"type": "Weight", "fields": {"mass": -2}}]},
      {"name": "Empty", "components": [{"type": "Weight"}]},
      {"template": "Crate"}
    ]})");
    SceneLibrary fresh{assets.dir()};  // not the cached Crate
    // A separate world, so the Base scene and its library play no part in the messages.
    World w;
    w.SetSceneSource(&fresh);
    // Drops what loading Base and earlier tests may have logged, so the lines found below belong
    // to this load.
    Log::Clear();
    // The load succeeds: a value refused while building is logged and does not stop the scene,
    // unlike the faults in Cases.
    ASSERT_TRUE(w.LoadScene("Heavy"));
    w.Step();
    // The first two lines come from building, as each mass is set; the other three come when the
    // objects come alive, in scene order. Load and Crate appear twice because a refused mass
    // leaves them without one. Crate changes file between its lines: the bad value belongs to
    // templates/Crate.json, but the later complaint is about an object of the scene.
    const std::vector<std::string> expected = {
        "scenes/Heavy.scene.json: Weight on Load: mass -2.000000 must be above zero",
        "templates/Crate.json: Weight on Crate: mass -1.000000 must be above zero",
        "scenes/Heavy.scene.json: Weight on Load: no mass",
        "scenes/Heavy.scene.json: Weight on Empty: no mass",
        "scenes/Heavy.scene.json: Weight on Crate: no mass",
    };
    std::vector<std::string> found;
    // Keeps only the lines about Weight, so unrelated log output during the load cannot fail the
    // test.
    for (const std::string& line : Log::Lines())
        if (line.find("Weight on") != std::string::npos) found.push_back(line);
    // Order counts here, so a hook that ran before all masses were set would fail the test.
    EXPECT_EQ(found, expected);
    Log::Clear();
    // The file name is put in front only while a scene is being loaded. A warning logged
    // afterwards must come out bare, or it would blame a file that has nothing to do with it.
    Log::Warning("Weight on nothing: after the build");
    EXPECT_EQ(Log::Lines(), std::vector<std::string>{"Weight on nothing: after the build"}) << "the file is no longer named";
}

TEST_F(SceneErrorTest, BrokenAndMissingResourcesAreReportedByFile) {
    // A resource file holds one object at its root, so the path in the message starts at
    // /components and not at /objects/0.
    assets.Write("resources/Half.json",
                 R"({"name": "Half", "components": [{"type": "Probe", "fields": {"speed": true}}]})");
    // One file that exists but gives a boolean for a number, and one that was not written at all.
    // Both messages must begin with the resource's path.
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"Half", "resources/Half.json: /components/0/fields/speed: expected a number, found a boolean"},
        {"Gone", "resources/Gone.json: file not found"},
    };
    for (const auto& c : cases) {
        std::string error;
        // As with scenes, failure means a null result with the reason in `error`, which is
        // declared anew for each case so that no old text can pass for a new message.
        EXPECT_EQ(Resources::Load(c.name, error), nullptr);
        EXPECT_EQ(error, c.message);
    }
}

}  // namespace
}  // namespace scenetest
