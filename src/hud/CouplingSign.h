#pragma once
// The play screen's coupling sign: whether the trolley hangs on the truck, is within reach of
// the tow bar (with the key that couples it) or stands uncoupled (how far back), read every
// frame from TrailerCoupling. Coupled and in reach show whenever they hold. An uncoupled trolley
// is shown only while a delivery has it as its load (the player must go back for it); a trolley
// merely standing in the yard, with no delivery taken, is no concern of the player's and shows
// nothing. It writes its text only when what it says changes.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/vehicle/TrailerCoupling.h"

namespace hw {

class Image;
class PickableItems;
class Text;

class CouplingSign final : public Behaviour {
public:
    Ref<GameObject> sign;   // shown while a trolley is out
    Ref<Text> label;
    Ref<Image> back;        // tinted by the state
    // "Coupled", "In reach" and "Uncoupled" tints of `back`.
    Color coupledColour{0.16f, 0.62f, 0.56f, 0.9f};
    Color reachColour{1.0f, 0.72f, 0.2f, 0.95f};
    Color uncoupledColour{0.9f, 0.22f, 0.27f, 0.9f};

    CouplingKind shown() const { return shownKind_; }
    // Whether a delivery task has loaded the trolley and not yet dropped it.
    bool Delivering();

    void OnEnable() override;
    void OnFrame() override;

    static void Describe(TypeBuilder<CouplingSign>& t);

private:
    void Show(const CouplingState& s);
    CouplingKind shownKind_ = CouplingKind::None;
    bool shownJust_ = false;
    int shownMetres_ = -1;
    std::string line_;
    bool foundTasks_ = false;
    std::vector<Ref<PickableItems>> deliveries_;
};

}  // namespace hw
