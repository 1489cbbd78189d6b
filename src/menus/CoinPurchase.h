#pragma once
// What coins buy in the shop: all levels, all trucks, both, or no more ads, each at a price in
// coins shown on its button. A press asks first: the confirmation names what is bought, its
// price and the balance after, and only its BUY spends. Too few coins says so (how many more)
// and offers the ways to earn them; the garage's BUY shows the same refusal for a truck.
//
// A purchase is one store transaction: the new balance and everything it unlocks are written
// together, or nothing is (a failed write leaves coins and ownership as they were). A balance of
// the price or more is enough, here and in the garage.
//
// The truck bundles cost their price scaled by the share of the garage's value still locked
// (rounded down to 50 coins), so a player who bought some trucks pays only for the rest; a
// bundle with nothing left to unlock shows "OWNED" and asks nothing.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/NamedEnum.h"

namespace hw {

class GarageSelection;
class Text;

enum class ShopUnlock : std::int32_t { AllLevels = 0, AllTrucks = 1, AllGame = 2, NoAds = 3 };

template <>
inline std::span<const EnumName<ShopUnlock>> EnumNames<ShopUnlock>() {
    static const EnumName<ShopUnlock> names[] = {
        {"AllLevels", ShopUnlock::AllLevels},
        {"AllTrucks", ShopUnlock::AllTrucks},
        {"AllGame", ShopUnlock::AllGame},
        {"NoAds", ShopUnlock::NoAds},
    };
    return names;
}
template <>
struct FieldCodec<ShopUnlock> : NamedEnumCodec<ShopUnlock> {};

// One thing the shop sells, set in the scene.
struct ShopItem {
    ShopUnlock unlock = ShopUnlock::AllLevels;
    std::string title;        // as the confirmation names it: "ALL TRUCKS"
    std::int32_t price = 0;   // coins, for everything still locked
    Ref<Text> priceText;      // the button's caption: the price, or "OWNED"
    std::string analyticsEvent;  // sent when bought (none when empty)

    static void Describe(TypeBuilder<ShopItem>& t);
};

class CoinPurchase final : public Behaviour {
public:
    std::vector<ShopItem> items;
    Ref<GarageSelection> garage;  // the trucks the bundles unlock (none: the ids 0 to 3, of equal worth)
    Ref<GameObject> confirmPanel;
    Ref<Text> confirmText;
    Ref<GameObject> shortPanel;
    Ref<Text> shortText;

    static constexpr const char* kOwnedCaption = "OWNED";
    static constexpr int kFallbackTrucks = 4;

    void OnStart() override;
    void OnFrame() override;

    // A shop button: the confirmation, the refusal, or nothing for an item already owned.
    void Ask(int item);
    // The confirmation's BUY: spends and unlocks in one transaction, if still affordable.
    void Confirm();
    // Hides the confirmation and the refusal.
    void Close();
    // The refusal for anything priced: "<what> costs N coins and you have M: K more to go."
    void ShowTooFew(const std::string& what, std::int32_t price);

    // What the item costs now (0 when nothing is left to unlock), and whether it is owned.
    std::int32_t PriceOf(int item) const;
    bool Owned(int item) const;
    // The item the confirmation is asking about (-1: none).
    int pending() const { return pending_; }

    static bool Affords(std::int32_t coins, std::int32_t price) { return coins >= price; }
    // 12500 -> "12,500"; negative values keep their sign.
    static std::string FormatCoins(std::int64_t coins);
    // "1 coin", "2,500 coins".
    static std::string CoinsPhrase(std::int64_t coins);

    static void Describe(TypeBuilder<CoinPurchase>& t);

private:
    struct TruckValue {
        std::int64_t locked = 0, total = 0;
    };
    TruckValue Trucks() const;
    bool LevelsOpen() const;
    void RefreshCaptions();
    std::uint32_t OwnedMask() const;

    int pending_ = -1;
    std::uint32_t shownMask_ = ~0u;  // the ownership the captions show
};

}  // namespace hw
