#pragma once
// "Press the key you want": while a settings control waits for a key or a gamepad button, the
// front end hands the next press to it here instead of to the menus or the truck.
//
//   KeyCapture& capture = KeyCapture::Of(world);
//   capture.Arm(KeyCapture::Device::Keyboard);    // the control starts waiting
//   ...the front end: if (capture.Offer(device, name)) the press is used up
//   if (auto press = capture.Take()) ...          // the control reads it in its next frame
//
// Escape on the keyboard, or B or back on a pad, while armed ends the wait with a cancelled
// press (the back button does not fire). Other presses of the device not waited for are
// swallowed while armed.
// Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/World.h"

namespace hw {

class KeyCapture final : public WorldService {
public:
    enum class Device { Keyboard, Gamepad };
    struct Press {
        Device device;
        std::string name;  // scancode name ("W") or pad button name ("a")
        bool cancelled = false;
    };

    explicit KeyCapture(World&) {}
    static KeyCapture& Of(World& world) { return world.Service<KeyCapture>(); }

    void Arm(Device device);
    void Disarm();
    bool armed() const { return armed_.has_value(); }

    // A key or button went down. True when the capture took it (the caller drops the press).
    bool Offer(Device device, std::string_view name);
    // The press taken since Arm, once; the capture is disarmed by then.
    std::optional<Press> Take();

private:
    std::optional<Device> armed_;
    std::optional<Press> taken_;
};

}  // namespace hw
