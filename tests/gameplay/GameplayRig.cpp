/*
 * Composes the play scene and its templates as JSON text, writes them out as assets and loads them
 * for the gameplay tests. The constructor registers the component types and writes what does not
 * depend on options; StartPlay then builds the scene text from the options and loads it. Small
 * string helpers produce the fragments, which are joined by plain concatenation with no escaping,
 * so what goes in must already be valid JSON. Objects refer to each other by slash-separated paths
 * and to templates by name, so renaming one means changing its references too.
 */
#include "GameplayRig.h"

#include <stdexcept>

#include "hud/HudTypes.h"

namespace hw::playtest {
namespace {

// A small truck: a box body on four default wheels, tagged "Player", with its contacts.
std::string TruckTemplate(int i) {
    // The index only varies the name: 1 gives an object "Truck1", which the constructor stores as
    // template "TestTruck1". The box is centred 1 above the truck's origin and is 2 high, so it
    // reaches from 0 to 2 in the truck's own space.
    return R"({"name": "Truck)" + std::to_string(i) + R"(", "tag": "Player",
      "transform": {"position": [0, 1, 0]},
      "components": [
        {"type": "Rigidbody", "fields": {"mass": 3000}},
        {"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [2.4, 2, 6]}},
        {"type": "PlayerVehicle"},
        {"type": "TriggerManager", "fields": {"deAttach_distance": 11, "deAttach_Height": 5,
                                              "Attach_distance": 16, "Attach_Height": 7}}]})";
}

// The two lists are passed differently: `components` is a bare comma-separated list that gets its
// brackets here, while `children` must bring its own, hence the "[]" default. A caller that only
// wants an inactive object still has to pass "[]" to reach `active`.
std::string Ui(const std::string& name, const std::string& components, const std::string& children = "[]",
               bool active = true) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [)" + components + R"(], "children": )" + children + "}";
}
std::string Layout(float x, float y, float w, float h) {
    // std::to_string writes six decimals, so Layout(-500, -300, 160, 40) yields [-500.000000,
    // -300.000000] and [160.000000, 40.000000]. The last literal closes the array, the fields and
    // the component.
    return R"({"type": "UiLayout", "fields": {"anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(], "sizeDelta": [)" + std::to_string(w) + ", " + std::to_string(h) + "]}}";
}
const std::string kText = R"({"type": "Text", "fields": {"text": "-"}})";
const std::string kImage = R"({"type": "Image"})";
// Two components in one string, which works because Ui puts the brackets round the whole list.
const std::string kButton = R"({"type": "Image"}, {"type": "Button"})";

// The popup, filling, loading and pause panels start inactive, as do the two icons inside Filling.
// FuelItems and RepairItems are active themselves and hidden only by their parent. Commas between
// siblings are added by hand, with none after the last, Radio.
std::string PlayScene(const SceneOptions& o) {
    const std::string canvas = Ui("Canvas", R"({"type": "Canvas"})", "[" +
        Ui("Coins", Layout(-500, -300, 160, 40) + "," + kText + R"(, {"type": "TweenAnimation", "fields": {"kind": "PunchScale", "to": 0.2, "duration": 0.3, "playOnStart": false}})") + "," +
        Ui("Health", Layout(-500, -250, 200, 20) + R"(, {"type": "Image", "fields": {"fillMethod": "Horizontal", "colour": "#00ff00"}},
              {"type": "TweenAnimation", "fields": {"kind": "PunchScale", "to": 0.1, "duration": 0.5, "loops": -1, "playOnStart": false}})") + "," +
        Ui("StationPopup", Layout(0, 0, 500, 300), "[" +
            Ui("FuelItems", Layout(0, -40, 100, 100)) + "," + Ui("RepairItems", Layout(0, -40, 100, 100)) + "," +
            Ui("Title", Layout(0, -120, 400, 40) + "," + kText) + "," +
            Ui("Buy", Layout(-100, 100, 160, 60) + "," + kButton) + "," +
            Ui("Video", Layout(100, 100, 160, 60) + "," + kButton) + "]", false) + "," +
        Ui("Filling", Layout(0, 0, 600, 200), "[" +
            Ui("Title", Layout(0, -60, 400, 40) + "," + kText) + "," + Ui("Fuel", Layout(-200, 0, 60, 60), "[]", false) + "," +
            Ui("Repair", Layout(-200, 0, 60, 60), "[]", false) + "," +
            Ui("Bar", Layout(0, 40, 400, 20) + R"(, {"type": "Image", "fields": {"fillMethod": "Horizontal"}})") + "]", false) + "," +
        Ui("Loading", R"({"type": "Image", "fields": {"colour": "#000000"}})", "[]", false) + "," +
        Ui("Pause", Layout(0, 0, 400, 300) + "," + kImage, "[]", false) + "," +
        Ui("FloatTexts", Layout(0, 0, 1280, 720)) + "," +
        Ui("Song", Layout(300, -300, 300, 30) + "," + kText) + "," +
        Ui("Next", Layout(480, -300, 40, 40) + "," + kButton) + "," +
        Ui("Prev", Layout(120, -300, 40, 40) + "," + kButton) + "," +
        Ui("Radio", Layout(540, -300, 40, 40) + "," + kButton) + "]");
    // The fragment carries its own trailing comma, so leaving the sound manager out leaves a valid
    // object list.
    const std::string sound = !o.withSoundManager ? "" : R"(
    {"name": "SoundManager", "components": [{"type": "SoundManager", "fields": {
        "masterMixer": "Master", "audio_SourceBG": {"ref": "SoundManager/Music"},
        "audio_SourceSFX": {"ref": "SoundManager/Effects"}, "sound_ButtonClip": "click",
        "sound_CoinsCollectClip": "coin", "sound__hipHopClips": ["coin", "checkpoint", "task_complete"]}}],
     "children": [
        {"name": "Music", "components": [{"type": "AudioSource", "fields": {"group": "BG", "loop": true}}]},
        {"name": "Effects", "components": [{"type": "AudioSource", "fields": {"group": "SFX"}}]}]},)";
    // The value is inserted unquoted below: either a whole template object or a JSON null, so the
    // controller's field is present in both cases.
    const std::string floatTemplate = o.withFloatTemplate ? R"({"template": "FloatText"})" : "null";
    // The canvas follows extraObjects directly, which is why that string must be empty or end in a
    // comma. spawnerChildren likewise goes in as a complete array with its brackets. "Fixed" is in
    // the scene whatever customPosition says; the option only sets the spawner's flag.
    return R"({"objects": [)" + sound + R"(
    {"name": "Camera", "components": [{"type": "FollowCamera"}]},
    {"name": "Ground", "components": [{"type": "TerrainCollider"}]},
    {"name": "Trolley", "transform": {"position": [0, 1, -20]}, "children": [
        {"name": "Wood", "components": [{"type": "TrollyItems", "fields": {"_itemType": "Wood"}}]},
        {"name": "Crates", "components": [{"type": "TrollyItems", "fields": {"_itemType": "Crates"}}]},
        {"name": "Drums", "active": false, "components": [{"type": "TrollyItems", "fields": {"_itemType": "Drums"}}]}]},
    {"name": "TriggerA", "tag": "Triggers"},
    {"name": "TriggerB", "tag": "Triggers"},
    )" + o.extraObjects + canvas + R"(,
    {"name": "Controller", "components": [{"type": "GameController", "fields": {
        "_playerCar": [{"template": "TestTruck0"}, {"template": "TestTruck1"}, {"template": "TestTruck2"}],
        "_trollyModel": {"ref": "Trolley"},
        "fr_PopUpPannel": {"ref": "Canvas/StationPopup"}, "fuel_PopUpItems": {"ref": "Canvas/StationPopup/FuelItems"},
        "repair_PopUpItems": {"ref": "Canvas/StationPopup/RepairItems"}, "fr_PopUpItemTitle": {"ref": "Canvas/StationPopup/Title"},
        "fr_BuyButton": {"ref": "Canvas/StationPopup/Buy"}, "fr_WatchVideoButton": {"ref": "Canvas/StationPopup/Video"},
        "fillingPannel": {"ref": "Canvas/Filling"}, "fillingTitle": {"ref": "Canvas/Filling/Title"},
        "fillingFuel": {"ref": "Canvas/Filling/Fuel"}, "fillingRepair": {"ref": "Canvas/Filling/Repair"},
        "fillingBar": {"ref": "Canvas/Filling/Bar"}, "gp_RepairFillingBar": {"ref": "Canvas/Health"},
        "gp_RepairAnimation": {"ref": "Canvas/Health"},
        "_songNameText": {"ref": "Canvas/Song"}, "_nextSoundButton": {"ref": "Canvas/Next"},
        "_prevSoundButton": {"ref": "Canvas/Prev"}, "_radioButton": {"ref": "Canvas/Radio"},
        "_LoadingScreen": {"ref": "Canvas/Loading"}, "_PausePannel": {"ref": "Canvas/Pause"},
        "_floatTextCanvas": {"ref": "Canvas/FloatTexts"}, "_floatingTextGameobject": )" + floatTemplate + R"(,
        "_coin_GamePlayText": {"ref": "Canvas/Coins"},
        "fuelFillSounds": {"ref": "FuelSound"}, "repairSounds": {"ref": "RepairSound"}}}]},
    {"name": "FuelSound", "active": false},
    {"name": "RepairSound", "active": false},
    {"name": "Spawner", "components": [{"type": "PlayerSpawner", "fields": {
        "_customPositionStaus": )" + (o.customPosition ? "true" : "false") + R"(, "_customPosition": {"ref": "Fixed"}}}],
     "children": )" + o.spawnerChildren + R"(},
    {"name": "Fixed", "transform": {"position": [-30, 2, 5], "rotation": [0, 180, 0]}}
  ]})";
}

}  // namespace

// The three files written here are the ones the controller's _playerCar list names, so the loop
// count and that list have to change together.
PlayRig::PlayRig() : GameRig({.folder = "hw-gameplay", .frameSeconds = kDt, .audioFollowsFrames = false}) {
    test::RegisterPlaySceneTypes();
    RegisterHudTypes();
    for (int i = 0; i < 3; ++i) WriteAsset("templates/TestTruck" + std::to_string(i) + ".json", TruckTemplate(i));
    WriteAsset("templates/FloatText.json", R"({"name": "FloatText", "components": [
        {"type": "UiLayout", "fields": {"sizeDelta": [300, 40]}},
        {"type": "FloatinhText"}], "children": [{"name": "Label", "components": [{"type": "Text"}]}]})");
    // This scene takes no options, so it is written once per rig and not on each StartPlay.
    WriteScene("MainMenu", R"({"objects": [{"name": "Menu"}]})");
}

// The options are baked into the scene text, so changing them afterwards has no effect on the
// running scene. A failed load throws, which ends the test here before it reaches for objects that
// do not exist.
void PlayRig::StartPlay(const SceneOptions& options) {
    WriteScene("GamePlay", PlayScene(options));
    // The first frame builds the scene (creation code), the second runs its starts.
    if (!LoadScene("GamePlay", 2)) throw std::runtime_error("the fixture play scene does not load");
}

}  // namespace hw::playtest
