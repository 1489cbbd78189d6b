#pragma once
// The play screen's coupling sign: whether the trolley hangs on the truck, is within reach of
// the tow bar (with the key that couples it) or stands uncoupled (how far back), read every
// frame from TrailerCoupling. Hidden while no trolley is out. It writes its text only when what
// it says changes.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/vehicle/TrailerCoupling.h"

namespace hw {

class Image;
class Text;

class CouplingSign final : public Behaviour {
public:
    Ref<GameObject> sign;   // shown while a trolley is out
    Ref<Text> label;
    Ref<Image> back;        // tinted by the state
    float uncoupledRange = 60;  // metres: an uncoupled trolley farther away is not shown
    // "Coupled", "In reach" and "Uncoupled" tints of `back`.
    Color coupledColour{0.16f, 0.62f, 0.56f, 0.9f};
    Color reachColour{1.0f, 0.72f, 0.2f, 0.95f};
    Color uncoupledColour{0.9f, 0.22f, 0.27f, 0.9f};

    CouplingKind shown() const { return shownKind_; }

    void OnEnable() override;
    void OnFrame() override;

    static void Describe(TypeBuilder<CouplingSign>& t);

private:
    void Show(const CouplingState& s);
    CouplingKind shownKind_ = CouplingKind::None;
    bool shownJust_ = false;
    int shownMetres_ = -1;
    std::string line_;
};

}  // namespace hw
