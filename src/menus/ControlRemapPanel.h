#pragma once
// The settings page that sets the driving keys and gamepad buttons: one row per action with its
// key and its pad button; pressing either waits for the next key or button and binds it. A key
// that another action holds is swapped with it, never lost; the interface's own keys are
// refused with a word of why. Everything is stored at once (DrivingBindings), and the reset
// brings back the defaults. Showing the page reads the store again.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "state/DrivingBindings.h"

namespace hw {

class Text;

class ControlRemapPanel final : public Behaviour {
public:
    // One label per action, in the order of DriveActions(): the key and the pad button.
    std::vector<Ref<Text>> keyLabels;
    std::vector<Ref<Text>> padLabels;
    Ref<Text> statusText;

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

    // A row's buttons: wait for a key (or a pad button) for action number `action`. A number
    // with no action is refused (logged) and nothing waits.
    void ListenKey(int action);
    void ListenPad(int action);
    void ResetToDefaults();

    const DrivingBindings& bindings() const { return bindings_; }
    bool waiting() const { return waiting_.has_value(); }
    std::string status() const;

    // How a pad button is shown ("RB", "D-PAD LEFT"); key names are shown as they are.
    static std::string PadCaption(std::string_view button);

    static void Describe(TypeBuilder<ControlRemapPanel>& t);

private:
    void Listen(BindDevice device, int action);
    void Apply(BindDevice device, DriveAction action, const std::string& name);
    void ShowAll();
    void SetStatus(std::string text);

    DrivingBindings bindings_ = DrivingBindings::Defaults();
    struct Waiting {
        BindDevice device;
        DriveAction action;
    };
    std::optional<Waiting> waiting_;
};

}  // namespace hw
