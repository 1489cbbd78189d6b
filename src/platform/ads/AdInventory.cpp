/*
 * Holds the list of ad creatives and looks them up by id. The default constructor takes the
 * built-in list without checks, while a caller's list is checked before the object exists, so
 * entries added to the built-in list must keep their ids non-empty and unique by hand.
 */
#include "platform/ads/AdInventory.h"

#include <stdexcept>
#include <unordered_set>

namespace hw {

namespace {

std::vector<AdCreative> BuiltInCreatives() {
    return {
        {"gravel-gum", "Gravel Gum", "Chew the long road.", 0xE4572Eu},
        {"puddlejump-wipers", "Puddlejump Wipers", "See every mile, rain or shine.", 0x2E86ABu},
        {"cloudbarrow-pillows", "Cloudbarrow Pillows", "Sleep well at every truck stop.", 0x8E7DBEu},
        {"quillfeather-maps", "Quillfeather Maps", "Never miss a turn again.", 0x3BB273u},
        {"marrowfield-jam", "Marrowfield Jam", "Spread it thick before the shift.", 0xC0392Bu},
    };
}

}  // namespace

AdInventory::AdInventory() : creatives_(BuiltInCreatives()) {}

AdInventory::AdInventory(std::vector<AdCreative> creatives) : creatives_(std::move(creatives)) {
    if (creatives_.empty()) {
        throw std::invalid_argument("AdInventory: an inventory needs at least one creative");
    }
    std::unordered_set<std::string> ids;
    for (const AdCreative& c : creatives_) {
        if (c.id.empty()) throw std::invalid_argument("AdInventory: a creative has an empty id");
        // insert reports false in second when the id is already in the set, which is how a repeat
        // is found.
        if (!ids.insert(c.id).second) {
            throw std::invalid_argument("AdInventory: creative id '" + c.id + "' is used twice");
        }
    }
}

// The pointer refers into the inventory's own vector, so it must not outlive the inventory.
const AdCreative* AdInventory::Find(std::string_view id) const {
    for (const AdCreative& c : creatives_) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

}  // namespace hw
