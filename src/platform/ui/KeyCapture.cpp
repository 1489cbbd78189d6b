#include "platform/ui/KeyCapture.h"

namespace hw {

void KeyCapture::Arm(Device device) {
    armed_ = device;
    taken_.reset();
}

void KeyCapture::Disarm() {
    armed_.reset();
    taken_.reset();
}

bool KeyCapture::Offer(Device device, std::string_view name) {
    if (!armed_) return false;
    const bool cancel = device == Device::Keyboard ? (name == "Escape" || name == "AC Back") : (name == "b" || name == "back");
    // A press of the other device is swallowed, so it neither drives nor works the menus, unless
    // it is that device's back press: either device can end the wait.
    if (device != *armed_ && !cancel) return true;
    taken_ = Press{device, std::string(name), cancel};
    armed_.reset();
    return true;
}

std::optional<KeyCapture::Press> KeyCapture::Take() {
    std::optional<Press> p = std::move(taken_);
    taken_.reset();
    return p;
}

}  // namespace hw
