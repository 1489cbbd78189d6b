#pragma once
// An on/off switch of the settings panel for one stored int: the driving aids (the missed-gate
// help, the reversing aid) and the gate cues that do not rely on colour alone.
//
// `key` names the stored int and `defaultOn` says how the game reads it, so the switch shows
// what the game does: with `defaultOn` an absent key or any value but 0 is on (the aids); without
// it only the value 1 is on (the shape cues). A press stores 1 or 0 at once; the play scene
// reads the key when it needs it. Every showing reads the key again.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class KeyValueStore;
class Text;

class SettingSwitch final : public Behaviour {
public:
    std::string key;
    bool defaultOn = true;
    Ref<GameObject> onMark;  // shown while on
    Ref<Text> stateText;     // "ON" or "OFF"

    static constexpr const char* kOnText = "ON";
    static constexpr const char* kOffText = "OFF";

    // The game's reading of the stored value.
    static bool IsOn(const KeyValueStore& store, const std::string& key, bool defaultOn);
    bool isOn() const;

    void OnEnable() override;
    // The switch's button: the click, then the other state, stored.
    void Toggle();
    void Set(bool on);

    static void Describe(TypeBuilder<SettingSwitch>& t);

private:
    void Show(bool on);
};

}  // namespace hw
