#pragma once
// The splash: asks once for acceptance of the privacy policy, remembers it, and leads to the
// main menu 0.75 real seconds after consent (at once on every later start).
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class SplashManager : public Behaviour {
public:
    Ref<GameObject> _LoadingPannel;  // shown while the main menu is about to load
    Ref<GameObject> _PrivacyPannel;  // the consent panel with its accept control and policy link

    static constexpr float kMenuDelayRealSeconds = 0.75f;

    void OnStart() override;
    // The privacy panel's accept control.
    void PrivcyAccept();
    // The policy link control; `op` is the address the control passes.
    void Link(const std::string& op);

    static void Describe(TypeBuilder<SplashManager>& t);

private:
    TimedRoutine StartScene();
};

}  // namespace hw
