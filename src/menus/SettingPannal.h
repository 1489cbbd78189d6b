#pragma once
// The settings panel, in the main menu and in the play scene's pause panel: music and effects
// sliders (0..1) and one button per control scheme, its child 0 the selected mark. Every
// showing reloads all three from the store; every change is stored at once and applied: the
// volumes through the sound manager's mixer, the scheme through the play-scene controller when
// one is alive (in the menu the choice is only stored; the play scene applies it at its start).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class Slider;

class SettingPannal final : public Behaviour {
public:
    Ref<Slider> Volumeslider;  // music, 0..1
    Ref<Slider> Sfx_Slider;    // effects, 0..1
    // One button per ControlScheme at the scheme's number; each button's child 0 is its mark.
    std::vector<Ref<GameObject>> controlButton;

    void OnEnable() override;
    // A slider's change: "Volume" (music) or "SFX" (effects); any other text does nothing.
    void SoundControl(const std::string& soundaction);
    // Marks, stores and applies scheme `val`. A number with no button is refused (logged) and
    // changes nothing; a stored number with no button is read as the default scheme.
    void SetupControlButton(int val);
    // The panel's own close control. In the main menu the panel lives in a menu screen, so this
    // is the back button there; elsewhere (the pause panel) it switches the panel off.
    void Close();

    static void Describe(TypeBuilder<SettingPannal>& t);

private:
    bool HasButton(int val) const { return val >= 0 && static_cast<std::size_t>(val) < controlButton.size(); }
};

// Calls `method` with `arg` on the play-scene controller when one is alive; false otherwise.
// The controller is reached by its registered name, so the menus need not know its class.
bool CallPlaySceneController(const char* method, int arg);

}  // namespace hw
