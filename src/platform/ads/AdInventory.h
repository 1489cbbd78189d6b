#pragma once
// The creatives a local network serves: made-up products of our own, drawn as an ad card.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

struct AdCreative {
    std::string id;        // stable, for records and play scripts
    std::string title;
    std::string tagline;
    std::uint32_t colour = 0;  // card colour, 0xRRGGBB
};

class AdInventory {
public:
    // The built-in creatives.
    AdInventory();
    // Throws std::invalid_argument when empty, or when an id is empty or repeated.
    explicit AdInventory(std::vector<AdCreative> creatives);

    const std::vector<AdCreative>& Creatives() const { return creatives_; }
    std::size_t Size() const { return creatives_.size(); }
    const AdCreative& At(std::size_t index) const { return creatives_.at(index); }
    // nullptr when no creative has that id.
    const AdCreative* Find(std::string_view id) const;

private:
    std::vector<AdCreative> creatives_;
};

}  // namespace hw
