#pragma once
// The main menu's link buttons: privacy policy, more games, rate us. Each button passes its
// address; only http and https addresses are opened, and never through a shell.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class MainMenuController final : public Behaviour {
public:
    void OnStart() override;  // time scale back to 1
    // The click, then `str` in the browser.
    void OpenLink(const std::string& str);

    static void Describe(TypeBuilder<MainMenuController>& t);
};

}  // namespace hw
