#pragma once
// The keys and gamepad buttons that drive the truck, as the player has set them in the
// settings, kept in the preferences store: "DriveKey" + the action's name holds the key's code,
// "DrivePad" + the name the pad button's code (PersistedKeys.h). Absent keys mean the defaults.
//
// Each key and each pad button drives at most one action: binding one that another action holds
// swaps the two, so no action is ever left without a key. A few keys and buttons stay with the
// interface and cannot be bound (Escape and the pad's B and back are the back button; C changes
// the on-screen scheme; F3, F11 and F12 are the window's).
//
// Keys are named by their position on the keyboard (scancode names: "W", "Space", "Left Shift");
// codes are the USB usage numbers, so a stored code keeps its meaning whatever order the table
// below has. Pad buttons are SDL's names ("a", "dpleft", "rightshoulder").
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hw {

class KeyValueStore;

enum class DriveAction { Accelerate, BrakeReverse, SteerLeft, SteerRight, Handbrake, Coupling, Nitro, Horn };
inline constexpr std::size_t kDriveActionCount = 8;

struct DriveActionInfo {
    DriveAction action;
    std::string_view name;     // the store keys' suffix
    std::string_view caption;  // shown in the settings
    std::string_view defaultKey;
    std::string_view defaultPad;
};
std::span<const DriveActionInfo, kDriveActionCount> DriveActions();
const DriveActionInfo& Info(DriveAction action);

enum class BindDevice { Keyboard, Gamepad };

// Codes of the keys and buttons that can be stored; nullopt for a name the game does not bind.
std::optional<int> KeyCodeOf(std::string_view keyName);
std::optional<std::string_view> KeyNameOf(int code);
std::optional<int> PadCodeOf(std::string_view buttonName);
std::optional<std::string_view> PadNameOf(int code);
// False for the keys and buttons that belong to the interface, and for unknown names.
bool Bindable(BindDevice device, std::string_view name);

class DrivingBindings {
public:
    static DrivingBindings Defaults();
    // Reads the store. A code the game does not know, or two actions on one key, gives the
    // defaults for that device (the store is not touched; `damaged` says so when given).
    static DrivingBindings Load(const KeyValueStore& store, bool* damaged = nullptr);
    // Writes every action's key and button in one transaction: all of them or none.
    bool Save(KeyValueStore& store) const;

    const std::string& Key(DriveAction a) const { return keys_[Index(a)]; }
    const std::string& Pad(DriveAction a) const { return pads_[Index(a)]; }
    const std::string& Of(BindDevice d, DriveAction a) const { return d == BindDevice::Keyboard ? Key(a) : Pad(a); }

    struct BindResult {
        bool bound = false;                  // false: the name cannot be bound; nothing changed
        std::optional<DriveAction> swapped;  // the action that held the name and took the old one
    };
    BindResult Bind(BindDevice device, DriveAction action, std::string_view name);

    // The action the key or button drives, if any.
    std::optional<DriveAction> ActionFor(BindDevice device, std::string_view name) const;

    bool operator==(const DrivingBindings&) const = default;

private:
    static std::size_t Index(DriveAction a) { return static_cast<std::size_t>(a); }
    std::array<std::string, kDriveActionCount> keys_, pads_;
};

}  // namespace hw
