/*
 * Builds the store keys that end in a number and holds the small rules for reading, seeding and
 * changing stored values. The seeding functions write only where a value is missing or, for
 * levels, 0, so calling them again changes nothing.
 */
#include "state/PersistedKeys.h"

#include <cstdint>
#include <limits>

#include "platform/store/KeyValueStore.h"

namespace hw {

std::string keys::TruckKey(int truckId) { return "Truck" + std::to_string(truckId); }

std::string keys::LevelStarsKey(int levelNumber) { return std::string(LevelStarsPrefix) + std::to_string(levelNumber); }

int AddCoins(KeyValueStore& store, int amount) {
    // Summed in 64 bits, where two 32-bit values cannot overflow: 2147483647 plus 1 is then cut
    // back to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(store.GetInt(keys::Coins, 0)) + amount;
    const std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    const std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    const int balance = static_cast<int>(sum < lo ? lo : sum > hi ? hi : sum);
    store.SetInt(keys::Coins, balance);
    return balance;
}

int AddCoins(int amount) { return AddCoins(KeyValueStore::Current(), amount); }

void SeedCoinsIfAbsent(KeyValueStore& store) {
    if (!store.HasKey(keys::Coins)) store.SetInt(keys::Coins, keys::kCoinsSeed);
}

void SeedAdsPlayIfAbsent(KeyValueStore& store) {
    if (!store.HasKey(keys::isAdsPlay)) store.SetInt(keys::isAdsPlay, 0);
}

int SeedUnlockLevels(KeyValueStore& store) {
    int levels = store.GetInt(keys::UnlockLevels, 0);
    // Only an exact 0 is replaced; any other stored number is returned as it is.
    if (levels == 0) {
        levels = 1;
        store.SetInt(keys::UnlockLevels, levels);
    }
    return levels;
}

bool IsTruckOwned(const KeyValueStore& store, int truckId) { return store.GetInt(keys::TruckKey(truckId), 0) == 1; }

std::int32_t VolumePercent(float value01) {
    const float scaled = value01 * 100.0f;  // single precision, as the slider hands it over
    // Out-of-range stored values are trusted as they are, but must not overflow the conversion.
    if (!(scaled > -2147483648.0f)) return scaled != scaled ? 0 : std::numeric_limits<std::int32_t>::min();
    // Compared with 2 to the power 31, as a float cannot hold 2147483647 exactly.
    if (scaled >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(scaled);
}

}  // namespace hw
