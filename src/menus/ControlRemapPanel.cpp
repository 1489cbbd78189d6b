/*
 * Turns a click on a row into a wait, the wait into a captured press, and the press into a stored
 * binding. Listen records the device and action in waiting_ and arms the world's key capture;
 * OnFrame polls that capture and passes a press on to Apply, which binds, saves and redraws. An
 * empty waiting_ is the idle state. The capture belongs to the world, not to the panel, so a wait
 * that is abandoned here also has to disarm it.
 */
#include "menus/ControlRemapPanel.h"

#include <cctype>

#include "menus/MenuScreensController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/KeyCapture.h"
#include "platform/ui/Text.h"

namespace hw {
namespace {

KeyCapture::Device CaptureDevice(BindDevice d) {
    return d == BindDevice::Keyboard ? KeyCapture::Device::Keyboard : KeyCapture::Device::Gamepad;
}

// Rows and status messages both take their names from here, so a pad button reads the same in
// either place.
std::string Caption(BindDevice device, const std::string& name) {
    return device == BindDevice::Keyboard ? name : ControlRemapPanel::PadCaption(name);
}

}  // namespace

void ControlRemapPanel::Describe(TypeBuilder<ControlRemapPanel>& t) {
    t.Field("keyLabels", &ControlRemapPanel::keyLabels);
    t.Field("padLabels", &ControlRemapPanel::padLabels);
    t.Field("statusText", &ControlRemapPanel::statusText);
    t.Method("ListenKey", &ControlRemapPanel::ListenKey);
    t.Method("ListenPad", &ControlRemapPanel::ListenPad);
    t.Method("ResetToDefaults", &ControlRemapPanel::ResetToDefaults);
}

std::string ControlRemapPanel::PadCaption(std::string_view b) {
    if (b == "leftshoulder") return "LB";
    if (b == "rightshoulder") return "RB";
    if (b == "leftstick") return "L3";
    if (b == "rightstick") return "R3";
    // "dpleft" becomes "D-PAD LEFT", and any other name is just put in capitals, "a" as "A". A
    // name shorter than two characters cannot match, so the substr(2) below never starts past the
    // end.
    if (b.substr(0, 2) == "dp") {
        std::string dir(b.substr(2));
        // The cast to unsigned char matters: toupper is undefined for a negative char other than
        // EOF.
        for (char& c : dir) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return "D-PAD " + dir;
    }
    std::string up(b);
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return up;
}

void ControlRemapPanel::OnEnable() {
    bool damaged = false;
    bindings_ = DrivingBindings::Load(KeyValueStore::Current(), &damaged);
    waiting_.reset();
    ShowAll();
    SetStatus(damaged ? "The stored keys were damaged: the defaults drive until you change them." : "");
}

void ControlRemapPanel::OnDisable() {
    // Disarmed only when this panel is waiting, so closing an idle page leaves a capture armed by
    // someone else alone.
    if (waiting_) KeyCapture::Of(world()).Disarm();
    waiting_.reset();
}

void ControlRemapPanel::ListenKey(int action) { Listen(BindDevice::Keyboard, action); }
void ControlRemapPanel::ListenPad(int action) { Listen(BindDevice::Gamepad, action); }

void ControlRemapPanel::Listen(BindDevice device, int action) {
    PlayMenuClick();
    // Checked before the cast to DriveAction below, so waiting_ never holds a number without an
    // action.
    if (action < 0 || static_cast<std::size_t>(action) >= kDriveActionCount) {
        Log::Warning("settings: no driving action " + std::to_string(action) + "; nothing waits for a key");
        return;
    }
    // Clicking another row during a wait replaces the record, so the next press goes to the row
    // clicked last.
    waiting_ = Waiting{device, static_cast<DriveAction>(action)};
    KeyCapture::Of(world()).Arm(CaptureDevice(device));
    const std::string what(Info(waiting_->action).caption);
    SetStatus(device == BindDevice::Keyboard ? "Press a key for " + what + " (Escape: keep it as it is)"
                                             : "Press a pad button for " + what + " (B: keep it as it is)");
}

void ControlRemapPanel::OnFrame() {
    if (!waiting_) return;
    KeyCapture& capture = KeyCapture::Of(world());
    std::optional<KeyCapture::Press> press = capture.Take();
    if (!press) {
        // Someone else took the capture over (another row pressed with the mouse): re-arm.
        if (!capture.armed()) capture.Arm(CaptureDevice(waiting_->device));
        return;
    }
    // Copied and cleared before the press is judged: the wait ends whether the press cancels, is
    // refused or binds. After a refusal the row has to be clicked again.
    const Waiting w = *waiting_;
    waiting_.reset();
    if (press->cancelled) {
        SetStatus("Nothing changed.");
        return;
    }
    Apply(w.device, w.action, press->name);
}

void ControlRemapPanel::Apply(BindDevice device, DriveAction action, const std::string& name) {
    // Read before Bind changes the bindings, because the swap message needs it. If one action
    // holds A and another holds D, binding D to the first reports that the second took A.
    const std::string old = bindings_.Of(device, action);
    const DrivingBindings::BindResult r = bindings_.Bind(device, action, name);
    const std::string what(Info(action).caption);
    // A refused key returns before the save and the redraw, so the store and the labels stay as
    // they were.
    if (!r.bound) {
        SetStatus(Caption(device, name) + " stays with the menus and the window; pick another for " + what + ".");
        return;
    }
    bindings_.Save(KeyValueStore::Current());
    // Redraws every row, since a swap changes two of them.
    ShowAll();
    std::string text = what + ": " + Caption(device, name) + ".";
    if (r.swapped) text += " " + std::string(Info(*r.swapped).caption) + " took " + Caption(device, old) + ".";
    SetStatus(text);
}

void ControlRemapPanel::ResetToDefaults() {
    PlayMenuClick();
    // Without this the capture would stay armed after the reset, with no row left to receive the
    // press.
    if (waiting_) KeyCapture::Of(world()).Disarm();
    waiting_.reset();
    bindings_ = DrivingBindings::Defaults();
    bindings_.Save(KeyValueStore::Current());
    ShowAll();
    SetStatus("Keys and pad buttons are back to the defaults.");
}

void ControlRemapPanel::ShowAll() {
    for (const DriveActionInfo& a : DriveActions()) {
        // The action's numeric value is the label's position. The lists may be shorter than the
        // action list, or hold dead references; those labels are skipped.
        const auto i = static_cast<std::size_t>(a.action);
        if (i < keyLabels.size())
            if (Text* t = keyLabels[i].Get()) t->SetText(Caption(BindDevice::Keyboard, bindings_.Key(a.action)));
        if (i < padLabels.size())
            if (Text* t = padLabels[i].Get()) t->SetText(Caption(BindDevice::Gamepad, bindings_.Pad(a.action)));
    }
}

void ControlRemapPanel::SetStatus(std::string text) {
    if (Text* t = statusText.Get()) t->SetText(std::move(text));
}

// Reads the label itself, as the panel keeps no copy of the text; without a label the result is
// empty.
std::string ControlRemapPanel::status() const {
    const Text* t = statusText.Get();
    return t ? t->text : std::string();
}

}  // namespace hw
