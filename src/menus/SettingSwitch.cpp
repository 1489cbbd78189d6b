/*
 * Shows one stored int as an on/off switch and writes it back as 1 or 0. Toggle derives the new
 * state from the store and not from the mark, then Set stores it and redraws through Show.
 */
#include "menus/SettingSwitch.h"

#include "menus/MenuScreensController.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"

namespace hw {

void SettingSwitch::Describe(TypeBuilder<SettingSwitch>& t) {
    t.Field("key", &SettingSwitch::key);
    t.Field("defaultOn", &SettingSwitch::defaultOn);
    t.Field("onMark", &SettingSwitch::onMark);
    t.Field("stateText", &SettingSwitch::stateText);
    t.Method("Toggle", &SettingSwitch::Toggle);
    t.Method("Set", &SettingSwitch::Set);
}

bool SettingSwitch::IsOn(const KeyValueStore& store, const std::string& key, bool defaultOn) {
    if (!store.HasKey(key)) return defaultOn;
    const int value = store.GetInt(key, 0);
    // A stored 2 is on when defaultOn is set and off when it is not, since the second reading
    // accepts 1 alone. Code that reads the same key elsewhere has to follow the same rule, or the
    // switch would show the wrong state.
    return defaultOn ? value != 0 : value == 1;
}

bool SettingSwitch::isOn() const { return IsOn(KeyValueStore::Current(), key, defaultOn); }

void SettingSwitch::OnEnable() { Show(isOn()); }

void SettingSwitch::Toggle() {
    PlayMenuClick();
    Set(!isOn());
}

void SettingSwitch::Set(bool on) {
    if (key.empty()) {
        Log::Warning("settings: a switch on " + gameObject().Path() + " has no key; nothing stored");
        // Returns before Show, so the mark does not claim a change that was not stored.
        return;
    }
    KeyValueStore::Current().SetInt(key, on ? 1 : 0);
    Show(on);
}

void SettingSwitch::Show(bool on) {
    if (GameObject* mark = onMark.Get()) mark->SetActive(on);
    if (Text* text = stateText.Get()) text->SetText(on ? kOnText : kOffText);
}

}  // namespace hw
