/*
 * Translates between the names of keys and pad buttons and the codes kept in the store, and holds
 * which of them drives which action. Load lays the stored codes over the defaults and checks each
 * device on its own, Bind changes the bindings in memory, and Save writes them out; until Save is
 * called a change exists only in the object. Load, Bind and Save all rest on the same name tables
 * and on no name serving two actions of one device, which is what lets ActionFor give a single
 * answer.
 */
#include "state/DrivingBindings.h"

#include <algorithm>
#include <vector>

#include "platform/store/KeyValueStore.h"
#include "state/PersistedKeys.h"

namespace hw {
namespace {

// Info() indexes this table by the enum's value, so the rows must stay in the order of
// DriveAction. The second column is part of the store key: changing it would orphan what players
// have saved. The defaults are used without a check, so each must be in the tables below, not
// reserved, and used once per device.
constexpr DriveActionInfo kActions[kDriveActionCount] = {
    {DriveAction::Accelerate, "Accelerate", "ACCELERATE", "W", "rightshoulder"},
    {DriveAction::BrakeReverse, "BrakeReverse", "BRAKE / REVERSE", "S", "leftshoulder"},
    {DriveAction::SteerLeft, "SteerLeft", "STEER LEFT", "A", "dpleft"},
    {DriveAction::SteerRight, "SteerRight", "STEER RIGHT", "D", "dpright"},
    {DriveAction::Handbrake, "Handbrake", "HANDBRAKE", "Space", "a"},
    {DriveAction::Coupling, "Coupling", "COUPLE TROLLEY", "H", "y"},
    {DriveAction::Nitro, "Nitro", "NITRO", "Left Shift", "x"},
    {DriveAction::Horn, "Horn", "HORN", "G", "leftstick"},
};

// The names point at string literals, so the views handed out by KeyNameOf and PadNameOf stay
// valid for the whole run.
struct Named {
    std::string_view name;
    int code;
};

// USB usage numbers (SDL's scancodes) of the keys that can drive.
constexpr Named kKeys[] = {
    {"A", 4}, {"B", 5}, {"C", 6}, {"D", 7}, {"E", 8}, {"F", 9}, {"G", 10}, {"H", 11}, {"I", 12},
    {"J", 13}, {"K", 14}, {"L", 15}, {"M", 16}, {"N", 17}, {"O", 18}, {"P", 19}, {"Q", 20}, {"R", 21},
    {"S", 22}, {"T", 23}, {"U", 24}, {"V", 25}, {"W", 26}, {"X", 27}, {"Y", 28}, {"Z", 29},
    {"1", 30}, {"2", 31}, {"3", 32}, {"4", 33}, {"5", 34}, {"6", 35}, {"7", 36}, {"8", 37}, {"9", 38},
    {"0", 39}, {"Return", 40}, {"Escape", 41}, {"Backspace", 42}, {"Tab", 43}, {"Space", 44},
    {"-", 45}, {"=", 46}, {"[", 47}, {"]", 48}, {"\\", 49}, {";", 51}, {"'", 52}, {"`", 53},
    {",", 54}, {".", 55}, {"/", 56}, {"F3", 60}, {"F11", 68}, {"F12", 69}, {"Insert", 73},
    {"Home", 74}, {"PageUp", 75}, {"Delete", 76}, {"End", 77}, {"PageDown", 78},
    {"Right", 79}, {"Left", 80}, {"Down", 81}, {"Up", 82},
    {"Keypad /", 84}, {"Keypad *", 85}, {"Keypad -", 86}, {"Keypad +", 87}, {"Keypad Enter", 88},
    {"Keypad 1", 89}, {"Keypad 2", 90}, {"Keypad 3", 91}, {"Keypad 4", 92}, {"Keypad 5", 93},
    {"Keypad 6", 94}, {"Keypad 7", 95}, {"Keypad 8", 96}, {"Keypad 9", 97}, {"Keypad 0", 98},
    {"Left Ctrl", 224}, {"Left Shift", 225}, {"Left Alt", 226},
    {"Right Ctrl", 228}, {"Right Shift", 229}, {"Right Alt", 230},
};

// SDL's game controller buttons, numbered as SDL numbers them.
constexpr Named kPads[] = {
    {"a", 0}, {"b", 1}, {"x", 2}, {"y", 3}, {"back", 4}, {"guide", 5}, {"start", 6},
    {"leftstick", 7}, {"rightstick", 8}, {"leftshoulder", 9}, {"rightshoulder", 10},
    {"dpup", 11}, {"dpdown", 12}, {"dpleft", 13}, {"dpright", 14},
};

// These keep their rows in kKeys, so they have codes but are still refused: C is code 6, yet
// neither Bind nor a stored 6 can put it on an action.
constexpr std::string_view kReservedKeys[] = {"Escape", "C", "F3", "F11", "F12"};
constexpr std::string_view kReservedPads[] = {"b", "back", "guide"};

// Names must match exactly, case included: "W" gives 26 and "w" gives nothing. The length is a
// template parameter so that both tables can share the search.
template <std::size_t N>
std::optional<int> CodeIn(const Named (&table)[N], std::string_view name) {
    for (const Named& n : table)
        if (n.name == name) return n.code;
    return std::nullopt;
}

template <std::size_t N>
std::optional<std::string_view> NameIn(const Named (&table)[N], int code) {
    for (const Named& n : table)
        if (n.code == code) return n.name;
    return std::nullopt;
}

// Keyboard and Accelerate give "DriveKeyAccelerate".
std::string StoreKey(BindDevice device, DriveAction action) {
    return std::string(device == BindDevice::Keyboard ? keys::DriveKeyPrefix : keys::DrivePadPrefix) +
           std::string(Info(action).name);
}

}  // namespace

std::span<const DriveActionInfo, kDriveActionCount> DriveActions() { return kActions; }

// No range check: the value must be one of the enumerators.
const DriveActionInfo& Info(DriveAction action) { return kActions[static_cast<std::size_t>(action)]; }

std::optional<int> KeyCodeOf(std::string_view name) { return CodeIn(kKeys, name); }
std::optional<std::string_view> KeyNameOf(int code) { return NameIn(kKeys, code); }
std::optional<int> PadCodeOf(std::string_view name) { return CodeIn(kPads, name); }
std::optional<std::string_view> PadNameOf(int code) { return NameIn(kPads, code); }

// The test is whether a code was found, not its value, so the pad's "a" with code 0 counts as
// known.
bool Bindable(BindDevice device, std::string_view name) {
    if (device == BindDevice::Keyboard)
        return KeyCodeOf(name) && std::find(std::begin(kReservedKeys), std::end(kReservedKeys), name) == std::end(kReservedKeys);
    return PadCodeOf(name) && std::find(std::begin(kReservedPads), std::end(kReservedPads), name) == std::end(kReservedPads);
}

DrivingBindings DrivingBindings::Defaults() {
    DrivingBindings b;
    for (const DriveActionInfo& a : kActions) {
        b.keys_[Index(a.action)] = std::string(a.defaultKey);
        b.pads_[Index(a.action)] = std::string(a.defaultPad);
    }
    return b;
}

DrivingBindings DrivingBindings::Load(const KeyValueStore& store, bool* damaged) {
    const DrivingBindings defaults = Defaults();
    DrivingBindings b = defaults;
    bool bad = false;
    // Each device is judged separately, so a damaged pad layout does not cost the player the
    // keyboard one.
    for (const BindDevice device : {BindDevice::Keyboard, BindDevice::Gamepad}) {
        auto& slots = device == BindDevice::Keyboard ? b.keys_ : b.pads_;
        bool deviceBad = false;
        for (const DriveActionInfo& a : kActions) {
            const std::string key = StoreKey(device, a.action);
            // An action with nothing stored keeps the default already in its slot.
            if (!store.HasKey(key)) continue;
            // -1 is in neither table, so if the fallback comes back it is treated as an unknown
            // code.
            const int code = store.GetInt(key, -1);
            const auto name = device == BindDevice::Keyboard ? KeyNameOf(code) : PadNameOf(code);
            if (!name || !Bindable(device, *name)) {
                deviceBad = true;
                // The slots may be half overwritten at this point; that does no harm, because the
                // whole device is put back to its defaults below.
                break;
            }
            slots[Index(a.action)] = std::string(*name);
        }
        // Stored codes can also clash with defaults that were left alone. If only Horn is stored,
        // as 26 (W), it meets Accelerate's default W, and the keyboard goes back to its defaults.
        for (std::size_t i = 0; i < slots.size() && !deviceBad; ++i)
            for (std::size_t j = i + 1; j < slots.size(); ++j)
                if (slots[i] == slots[j]) deviceBad = true;
        if (deviceBad) {
            slots = device == BindDevice::Keyboard ? defaults.keys_ : defaults.pads_;
            bad = true;
        }
    }
    if (damaged) *damaged = bad;
    return b;
}

bool DrivingBindings::Save(KeyValueStore& store) const {
    // One transaction: a swap changes two keys, and a save cut between them would leave one key
    // on two actions.
    std::vector<KeyValueStore::Entry> entries;
    entries.reserve(2 * kDriveActionCount);
    for (const DriveActionInfo& a : kActions) {
        // Every name held here is in the tables: Defaults and Bind only ever put such names in.
        if (const auto code = KeyCodeOf(Key(a.action))) entries.push_back({StoreKey(BindDevice::Keyboard, a.action), *code});
        if (const auto code = PadCodeOf(Pad(a.action))) entries.push_back({StoreKey(BindDevice::Gamepad, a.action), *code});
    }
    return store.SetMany(entries);
}

DrivingBindings::BindResult DrivingBindings::Bind(BindDevice device, DriveAction action, std::string_view name) {
    BindResult result;
    if (!Bindable(device, name)) return result;
    auto& slots = device == BindDevice::Keyboard ? keys_ : pads_;
    std::string& mine = slots[Index(action)];
    result.bound = true;
    // Without this return ActionFor would find the action itself and report a swap of the action
    // with itself.
    if (mine == name) return result;
    if (const auto holder = ActionFor(device, name)) {
        // The old name must be handed over before `mine` is overwritten below. From the defaults,
        // binding Horn to W gives Accelerate the G, and `swapped` names Accelerate.
        slots[Index(*holder)] = mine;
        result.swapped = holder;
    }
    mine = std::string(name);
    return result;
}

std::optional<DriveAction> DrivingBindings::ActionFor(BindDevice device, std::string_view name) const {
    const auto& slots = device == BindDevice::Keyboard ? keys_ : pads_;
    for (const DriveActionInfo& a : kActions)
        if (slots[Index(a.action)] == name) return a.action;
    return std::nullopt;
}

}  // namespace hw
