#pragma once
// The garage panel: the trucks one at a time with model, name, price and four bars; next and
// previous (no wrap-around; each arrow hides at its end of the list), buy with coins (a balance
// of the price or more; else the refusal says how many more and offers the ways to earn them),
// and play, which hands the truck's position in the list to the play scene. Coming back
// to the garage shows the truck last picked.
//
// Ownership is "Truck" + the truck's id = 1 in the store. The list must hold the trucks in the
// order of the play scene's truck list, since the position picked here selects the template
// there. Positions outside the list are never read: with an empty list nothing is shown.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "state/PersistedKeys.h"
#include "state/SceneHandles.h"

namespace hw {

class CoinPurchase;
class Image;
class Text;

// One truck of the garage, set in the scene.
struct TruckData {
    bool TruckLock = true;  // not owned; recomputed from the store, never stored
    std::int32_t TruckID = 0;
    std::string TruckName;
    std::int32_t TruckPrice = 0;
    Ref<GameObject> TruckModel;  // the model on the stand; one is shown at a time
    float TopSpeedValue = 0;     // the bars' fills, 0..1
    float HandlingValue = 0;
    float BreakValue = 0;
    float NitroValue = 0;

    static void Describe(TypeBuilder<TruckData>& t);
};

class GarageSelection final : public Behaviour {
public:
    Ref<Text> TruckNameText;
    Ref<Text> TruckPriceText;  // the price, or "Unlocked"
    Ref<Image> LockerImage;    // the lock badge, shown for a locked truck
    Ref<Image> TopSpeedImage, HandlingImage, BreakImage, nitroImage;
    SpriteRef Locked, UnLocked;
    Ref<GameObject> PlayButton;  // shown for an owned truck
    Ref<GameObject> BuyButton;   // shown for a locked truck
    Ref<GameObject> NextButton;  // hidden at the last truck
    Ref<GameObject> PrevButton;  // hidden at the first truck
    Ref<CoinPurchase> purchase;  // says so when the coins are too few (none: nothing is said)
    // Position in TruckInfo of the truck picked for play; lives for the run, never stored.
    static inline std::int32_t& TruckSelected = Selections::TruckSelected;
    std::vector<TruckData> TruckInfo;
    std::int32_t index = 0;  // the truck on show
    // The garage of the loaded menu scene (stale once that scene is gone).
    static inline Ref<GarageSelection>& _Instance = SceneHandles::garageSelection;

    static constexpr const char* kUnlockedText = "Unlocked";

    void OnCreate() override;
    void OnStart() override;
    void NextTruck();
    void PrevTruck();
    void BuyTruck();
    void OnPlay();
    void UnlockAlltrucks();
    void TruckLockHandler();
    // The panel shows the truck at position i; a position outside the list is ignored.
    void TruckStatus(int i);
    // Every truck in turn (the last one's data stays on the panel).
    void TruckStatus();

    // The record on show, or null when `index` is outside the list.
    const TruckData* Shown() const;

    static void Describe(TypeBuilder<GarageSelection>& t);

private:
    bool Valid(int i) const { return i >= 0 && static_cast<std::size_t>(i) < TruckInfo.size(); }
    void ShowModel(int i, bool show);
};

}  // namespace hw
