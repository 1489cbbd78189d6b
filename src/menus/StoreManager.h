#pragma once
// The coin shop and the exit question: the balance (rewritten from the store every frame), the
// whole-game operations the shop's controls call (video reward, all levels, all trucks, the
// whole game, ads off), analytics events named by the controls, and quitting.
//
// The unlock operations go through the level panel or the garage when that panel lives in this
// load of the menu, so its buttons change at once; otherwise the keys are written here (the
// truck fallback assumes the four trucks with the ids 0 to 3).
#include <cstdint>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class Text;

class StoreManager final : public Behaviour {
public:
    Ref<Text> CoinsText;  // may be absent

    static constexpr int kFallbackTrucks = 4;  // ids 0..3

    void OnFrame() override;
    void UpdateCoinsData();
    void WatchvideoReward(int reward);
    void UnlockAllLevels();
    void UnlockAlltrucks();
    // All trucks and all levels: the whole game, as the shop offers it.
    void UnlockAllGame();
    void RemoveAds();
    void ButtonSound();
    void PushAnalytics(const std::string& str);
    void OnExitYes();

    static void Describe(TypeBuilder<StoreManager>& t);
};

// Shows one offer panel, drawn at random, each time the offer holder is switched on. Panels
// shown earlier stay until their own close control hides them. An empty list shows nothing.
class OfferPannels final : public Behaviour {
public:
    std::vector<Ref<GameObject>> _offerPannel;

    void OnEnable() override;
    // The panel the last enabling switched on (-1 before any, or with an empty list).
    int lastPick() const { return lastPick_; }

    static void Describe(TypeBuilder<OfferPannels>& t);

private:
    int lastPick_ = -1;
};

}  // namespace hw
