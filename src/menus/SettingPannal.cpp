/*
 * Keeps the sliders, the control-scheme buttons, the store and the sound mixer in agreement.
 * Showing the panel pushes stored values into the controls and from there into the mixer, while a
 * change by the player goes from the control to the store and then to whatever applies it. The
 * scheme takes the same path in both cases, through SetupControlButton. The play-scene controller
 * is reached only by method name, through the type registry.
 */
#include "menus/SettingPannal.h"

#include "audio/SoundManager.h"
#include "menus/MenuScreensController.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Slider.h"
#include "state/PersistedKeys.h"
#include "state/SceneHandles.h"

namespace hw {

bool CallPlaySceneController(const char* method, int arg) {
    // The handle is typed, but only its slot is read here: the live object behind it, if any.
    auto* controller = dynamic_cast<Component*>(HandleTable::Lookup(SceneHandles::gameController.Id()));
    if (!controller) return false;
    const MethodInfo* info = TypeRegistry::FindMethod(*controller, method);
    // The argument kind is checked because the call passes an int; a method registered with
    // another kind returns false and is not called.
    if (!info || info->argKind != ArgKind::Int) return false;
    info->call(*controller, EventArg{arg});
    return true;
}

void SettingPannal::Describe(TypeBuilder<SettingPannal>& t) {
    t.Field("Volumeslider", &SettingPannal::Volumeslider);
    t.Field("Sfx_Slider", &SettingPannal::Sfx_Slider);
    t.Field("controlButton", &SettingPannal::controlButton);
    t.Method("SoundControl", &SettingPannal::SoundControl);
    t.Method("SetupControlButton", &SettingPannal::SetupControlButton);
    t.Method("Close", &SettingPannal::Close);
}

void SettingPannal::OnEnable() {
    const KeyValueStore& store = KeyValueStore::Current();
    // Setting a value may fire the slider's change, which stores the same value again.
    if (Slider* music = Volumeslider.Get()) music->SetValue(store.GetFloat(keys::Volume, keys::kVolumeDefault));
    if (Slider* sfx = Sfx_Slider.Get()) sfx->SetValue(store.GetFloat(keys::SFX, keys::kSfxDefault));
    if (SoundManager* sound = SoundManager::Instance.Get()) {
        // Takes the value back from the slider, so the mixer follows what the panel shows. A
        // missing slider leaves its mixer group as it was.
        if (const Slider* music = Volumeslider.Get()) sound->SetVolume("BG", VolumePercent(music->value()));
        if (const Slider* sfx = Sfx_Slider.Get()) sound->SetVolume("SFX", VolumePercent(sfx->value()));
    }
    int scheme = store.GetInt(keys::Controls, keys::kControlsDefault);
    // With three buttons the valid schemes are 0 to 2, so a stored 5 falls back to the default.
    if (!HasButton(scheme)) {
        Log::Warning("settings: stored control scheme " + std::to_string(scheme) + " has no button; showing scheme " +
                     std::to_string(keys::kControlsDefault));
        scheme = keys::kControlsDefault;
    }
    // Also stores the scheme and passes it to a live play scene, so a fallback replaces the
    // unusable number in the store. With no buttons at all even the default is refused and the
    // store stays as it is.
    SetupControlButton(scheme);
}

void SettingPannal::SoundControl(const std::string& soundaction) {
    const Slider* slider = nullptr;
    std::string_view key, mixer;
    if (soundaction == "Volume") {
        slider = Volumeslider.Get(), key = keys::Volume, mixer = "BG";
    } else if (soundaction == "SFX") {
        slider = Sfx_Slider.Get(), key = keys::SFX, mixer = "SFX";
    } else {
        return;
    }
    // Without its slider there is no value to read, so neither the store nor the mixer is touched.
    if (!slider) return;
    KeyValueStore::Current().SetFloat(key, slider->value());
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->SetVolume(std::string(mixer), VolumePercent(slider->value()));
}

void SettingPannal::SetupControlButton(int val) {
    // Comes before any mark is cleared, so a refused number leaves the old selection visible; it
    // also keeps the index below in range.
    if (!HasButton(val)) {
        Log::Warning("settings: no control scheme button " + std::to_string(val) + "; nothing changed");
        return;
    }
    // All marks go off before one comes on, so no earlier choice stays marked. Empty references
    // and buttons without children are passed over.
    for (const Ref<GameObject>& ref : controlButton)
        if (GameObject* button = ref.Get(); button && !button->children().empty()) button->children()[0]->SetActive(false);
    if (GameObject* chosen = controlButton[static_cast<std::size_t>(val)].Get(); chosen && !chosen->children().empty())
        chosen->children()[0]->SetActive(true);
    KeyValueStore::Current().SetInt(keys::Controls, val);
    // The result is ignored: false only means that nothing was there to apply the scheme now, and
    // the choice is already stored.
    CallPlaySceneController("SetMobileController", val);
}

void SettingPannal::Close() {
    if (MenuScreensController* menu = MenuScreensController::Instance.Get()) {
        menu->CloseScreen();
        return;
    }
    PlayMenuClick();
    gameObject().SetActive(false);
}

}  // namespace hw
