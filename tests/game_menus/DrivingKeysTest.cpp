// The driving keys the player sets: binding with swaps, refusals, the store's damaged values,
// the keyboard and pad reading them, and the settings page that waits for a press.
#include <gtest/gtest.h>

#include <set>

#include "MenuRig.h"
#include "app/DrivingFrontEnd.h"
#include "app/MenuKeys.h"
#include "menus/ControlRemapPanel.h"
#include "platform/ui/KeyCapture.h"
#include "platform/ui/Text.h"
#include "state/DrivingBindings.h"
#include "state/PersistedKeys.h"

namespace hw::menutest {
namespace {

constexpr BindDevice kKey = BindDevice::Keyboard;
constexpr BindDevice kPad = BindDevice::Gamepad;
using A = DriveAction;

// Every action holds a different name on each device: nothing is ever lost.
void ExpectAllDistinct(const DrivingBindings& b) {
    for (const BindDevice d : {kKey, kPad}) {
        // The set starts empty for each device, so names are compared within one device. insert
        // reports false at a repeat, and the message then gives the name held twice.
        std::set<std::string> seen;
        for (const DriveActionInfo& a : DriveActions()) EXPECT_TRUE(seen.insert(b.Of(d, a.action)).second) << b.Of(d, a.action);
    }
}

struct BindCase {
    const char* name;
    BindDevice device;
    A action;
    const char* press;
    bool bound;
    // Empty when no other action lost its name; swappedGets is then not read, which is why those
    // rows leave it blank.
    std::optional<A> swapped;
    const char* swappedGets;  // the name the swapped action holds after
};
// Test output names the case, not its bytes.
void PrintTo(const BindCase& c, std::ostream* os) { *os << c.name; }

class BindTest : public ::testing::TestWithParam<BindCase> {};

TEST_P(BindTest, AKeyHeldElsewhereIsSwappedAndTheInterfacesKeysAreRefused) {
    const BindCase& c = GetParam();
    DrivingBindings b = DrivingBindings::Defaults();
    // Bind changes b in place, so a copy is needed to show that a refusal left both devices as
    // they were.
    const DrivingBindings before = b;
    const auto r = b.Bind(c.device, c.action, c.press);
    EXPECT_EQ(r.bound, c.bound);
    EXPECT_EQ(r.swapped, c.swapped);
    if (!c.bound) {
        EXPECT_EQ(b, before) << "a refused press changes nothing";
        return;
    }
    EXPECT_EQ(b.Of(c.device, c.action), c.press);
    // Accelerate starts on W and Coupling on H. Pressing H for Accelerate moves W to Coupling, so
    // neither action is left without a key, and looking up H must now find Accelerate.
    if (c.swapped) {
        EXPECT_EQ(b.Of(c.device, *c.swapped), c.swappedGets);
    }
    EXPECT_EQ(b.ActionFor(c.device, c.press), c.action);
    ExpectAllDistinct(b);
}

// Each row starts from fresh defaults, and its expectations rest on them: W accelerates and H
// couples; on the pad, a is the handbrake, y couples and x is the nitro. Pressing the key an
// action already holds counts as bound, without a swap.
INSTANTIATE_TEST_SUITE_P(Keys, BindTest, ::testing::Values(
    BindCase{"FreeKey", kKey, A::Accelerate, "I", true, std::nullopt, ""},
    BindCase{"KeyOfAnotherAction", kKey, A::Accelerate, "H", true, A::Coupling, "W"},
    BindCase{"ItsOwnKey", kKey, A::SteerLeft, "A", true, std::nullopt, ""},
    BindCase{"AnArrow", kKey, A::Handbrake, "Down", true, std::nullopt, ""},
    BindCase{"EscapeIsTheBackButton", kKey, A::Handbrake, "Escape", false, std::nullopt, ""},
    BindCase{"CChangesTheScheme", kKey, A::Coupling, "C", false, std::nullopt, ""},
    BindCase{"UnknownKey", kKey, A::Coupling, "Media Play", false, std::nullopt, ""},
    BindCase{"PadButtonOfAnotherAction", kPad, A::Handbrake, "y", true, A::Coupling, "a"},
    BindCase{"PadBIsTheBackButton", kPad, A::Handbrake, "b", false, std::nullopt, ""},
    BindCase{"PadFreeButton", kPad, A::Coupling, "rightstick", true, std::nullopt, ""},
    BindCase{"PadButtonOfTheNitro", kPad, A::Coupling, "x", true, A::Nitro, "y"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrivingKeys, StoredBindingsRoundTripAndDamageFallsBackPerDevice) {
    MenuRig rig;
    DrivingBindings b = DrivingBindings::Defaults();
    b.Bind(kKey, A::Accelerate, "Up");
    b.Bind(kPad, A::Handbrake, "x");
    b.Save(*rig.store);
    EXPECT_EQ(rig.store->GetInt(std::string(keys::DriveKeyPrefix) + "Accelerate"), 82);
    // Starts true so that an undamaged load has to clear it; an untouched flag would fail the
    // check below.
    bool damaged = true;
    EXPECT_EQ(DrivingBindings::Load(*rig.store, &damaged), b);
    EXPECT_FALSE(damaged);

    // Two actions on one key: the keyboard falls back to the defaults, the pad keeps its own.
    rig.store->SetInt(std::string(keys::DriveKeyPrefix) + "Handbrake", 82);
    // Handbrake now repeats the 82 stored for Accelerate. The whole keyboard is given up, not just
    // the repeated entry, so Accelerate goes back to W instead of keeping Up.
    DrivingBindings loaded = DrivingBindings::Load(*rig.store, &damaged);
    EXPECT_TRUE(damaged);
    EXPECT_EQ(loaded.Key(A::Accelerate), "W");
    EXPECT_EQ(loaded.Pad(A::Handbrake), "x");
    // A code the game does not know, or a key of the interface.
    for (const int code : {-1, 3, 41, 100000}) {
        // Overwriting Handbrake also ends the clash over 82, so the damage reported here comes
        // from the new code alone.
        rig.store->SetInt(std::string(keys::DriveKeyPrefix) + "Handbrake", code);
        loaded = DrivingBindings::Load(*rig.store, &damaged);
        EXPECT_TRUE(damaged) << code;
        EXPECT_EQ(loaded.Key(A::Handbrake), "Space") << code;
    }
    EXPECT_EQ(rig.store->GetInt(std::string(keys::DriveKeyPrefix) + "Handbrake"), 100000) << "loading never writes";
}

InputEvent Press(InputEventType type, const char* name) {
    InputEvent e;
    e.type = type;
    e.name = name;
    return e;
}

TEST(DrivingKeys, TheKeyboardAndPadDriveByTheBindings) {
    DrivingBindings b = DrivingBindings::Defaults();
    b.Bind(kKey, A::Accelerate, "I");
    b.Bind(kKey, A::Handbrake, "Up");  // the arrow now brakes by hand only
    // Events are handed in without the bindings, which arrive with Read, so a held name gets its
    // meaning at the moment of reading.
    KeyboardDriving k;
    k.Handle(Press(InputEventType::KeyDown, "W"));
    EXPECT_EQ(k.Read(b).throttle, 0.0f) << "W no longer drives";
    k.Handle(Press(InputEventType::KeyDown, "I"));
    EXPECT_EQ(k.Read(b).throttle, 1.0f);
    k.ReleaseAll();
    k.Handle(Press(InputEventType::KeyDown, "Up"));
    EXPECT_EQ(k.Read(b), (VehicleInput{0, 0, 0, true}));
    k.Handle(Press(InputEventType::KeyDown, "Left"));
    EXPECT_EQ(k.Read(b).steer, -1.0f) << "an arrow nobody took still steers";

    b.Bind(kPad, A::Accelerate, "x");
    GamepadDriving g;
    g.Handle(Press(InputEventType::GamepadButtonDown, "rightshoulder"));
    EXPECT_EQ(g.Read(b).throttle, 0.0f);
    g.Handle(Press(InputEventType::GamepadButtonDown, "x"));
    g.Handle(Press(InputEventType::GamepadButtonDown, "dpleft"));
    // x was the nitro's: the swap gave it the right shoulder, still held.
    EXPECT_EQ(b.Pad(A::Nitro), "rightshoulder");
    // Three buttons are down: x gives the throttle, dpleft steers to -1, and the right shoulder
    // gives the nitro although it was pressed before x.
    EXPECT_EQ(g.Read(b), (VehicleInput{1, 0, -1, false, true}));
    g.Handle(Press(InputEventType::GamepadButtonUp, "x"));
    EXPECT_EQ(g.Read(b).throttle, 0.0f);
}

TEST(DrivingKeys, TheCaptureTakesOnePressAndEitherBackPressCancels) {
    World world;
    KeyCapture& c = KeyCapture::Of(world);
    EXPECT_FALSE(OfferToCapture(Press(InputEventType::KeyDown, "W"), world)) << "nothing waits";
    c.Arm(KeyCapture::Device::Keyboard);
    // A press from the other device is swallowed without ending the wait: Take stays empty, and
    // the W that follows is still captured.
    EXPECT_TRUE(OfferToCapture(Press(InputEventType::GamepadButtonDown, "a"), world)) << "swallowed";
    EXPECT_FALSE(c.Take());
    EXPECT_TRUE(OfferToCapture(Press(InputEventType::KeyDown, "W"), world));
    // The press itself ends the wait, before Take is called; Take then hands the result over and
    // leaves nothing behind.
    EXPECT_FALSE(c.armed());
    const auto p = c.Take();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "W");
    EXPECT_FALSE(p->cancelled);
    EXPECT_FALSE(c.Take()) << "once";
    c.Arm(KeyCapture::Device::Keyboard);
    // The capture waits for a key, yet the pad's b gets through as a cancel, unlike the a above.
    // The result still comes through Take, with its cancelled mark set.
    EXPECT_TRUE(OfferToCapture(Press(InputEventType::GamepadButtonDown, "b"), world));
    EXPECT_TRUE(c.Take()->cancelled);
}

// ---- the settings page in the real menu

constexpr const char* kKeys = "Canvas/Settings/Panel/Keys";

struct KeysPage {
    MenuRig rig;
    ControlRemapPanel* panel = nullptr;
    KeysPage() {
        // ASSERT cannot be used in a constructor because it returns from the function, so a failed
        // load is recorded here and the rest still runs.
        EXPECT_TRUE(rig.Load("MainMenu"));
        rig.OpenSettingsPage("Keys");
        rig.Frame();
        panel = &rig.Get<ControlRemapPanel>(kKeys);
    }
    std::string KeyLabel(int row) { return rig.Get<Text>(std::string(kKeys) + "/Rows/Action" + std::to_string(row) + "/Key/Label").text; }
    // A failed ASSERT leaves this helper but not the calling test. The frame lets the panel act on
    // the captured press before its labels and status are read.
    void PressKey(const char* name) {
        ASSERT_TRUE(OfferToCapture(Press(InputEventType::KeyDown, name), *rig.world));
        rig.Frame();
    }
};

TEST(DrivingKeysPage, APressBindsAndStoresAtOnceAndSwapsTheKeyItTook) {
    KeysPage p;
    EXPECT_EQ(p.KeyLabel(0), "W");
    p.panel->ListenKey(0);
    EXPECT_TRUE(p.panel->waiting());
    p.PressKey("H");
    EXPECT_FALSE(p.panel->waiting());
    EXPECT_EQ(p.KeyLabel(0), "H");
    EXPECT_EQ(p.KeyLabel(5), "W");
    EXPECT_EQ(p.panel->status(), "ACCELERATE: H. COUPLE TROLLEY took W.");
    // Read from the store with no saving step after the press, so the binding and the swap must
    // both be written by now.
    const DrivingBindings stored = DrivingBindings::Load(*p.rig.store);
    EXPECT_EQ(stored.Key(A::Accelerate), "H");
    EXPECT_EQ(stored.Key(A::Coupling), "W");
}

TEST(DrivingKeysPage, EscapeKeepsTheKeyRefusalsSayWhyAndTheResetBringsTheDefaults) {
    KeysPage p;
    p.panel->ListenKey(1);
    p.PressKey("Escape");
    EXPECT_EQ(p.panel->status(), "Nothing changed.");
    EXPECT_EQ(p.KeyLabel(1), "S");
    // A cancelled press must not write even the unchanged default, so the key stays absent.
    EXPECT_FALSE(p.rig.store->HasKey(std::string(keys::DriveKeyPrefix) + "BrakeReverse"));
    p.panel->ListenKey(1);
    p.PressKey("C");
    EXPECT_EQ(p.KeyLabel(1), "S");
    EXPECT_NE(p.panel->status().find("pick another"), std::string::npos) << p.panel->status();

    p.panel->ListenKey(2);
    p.PressKey("Left");
    EXPECT_EQ(p.KeyLabel(2), "Left");
    p.panel->ResetToDefaults();
    EXPECT_EQ(p.KeyLabel(2), "A");
    EXPECT_EQ(DrivingBindings::Load(*p.rig.store), DrivingBindings::Defaults());

    // Numbers without an action wait for nothing.
    for (const int bad : {-1, static_cast<int>(kDriveActionCount), 1000}) {
        p.panel->ListenKey(bad);
        EXPECT_FALSE(p.panel->waiting()) << bad;
        EXPECT_FALSE(KeyCapture::Of(*p.rig.world).armed()) << bad;
    }
    // Leaving the page while it waits lets go of the capture.
    p.panel->ListenPad(0);
    ASSERT_TRUE(KeyCapture::Of(*p.rig.world).armed());
    // A capture left armed would go on swallowing presses after the page is gone.
    p.rig.Find(kKeys).SetActive(false);
    EXPECT_FALSE(KeyCapture::Of(*p.rig.world).armed());
}

}  // namespace
}  // namespace hw::menutest
