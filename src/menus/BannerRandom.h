#pragma once
// A promotion banner for another title of ours: a picture drawn at random from `Ads` each time
// the banner is shown and again every 3 real seconds while `randFlag` holds; a tap opens the
// store page of the title on show. An empty list shows nothing and opens nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class Text;

// One promotion, set in the scene.
struct AdData {
    SpriteRef NativeAD;         // the picture
    std::string ADPackageName;  // the promoted title's package name
    std::string ADTitle;        // its name, shown under the picture when the banner has a caption

    static void Describe(TypeBuilder<AdData>& t);
};

class BannerRandom final : public Behaviour {
public:
    std::vector<AdData> Ads;

private:
    std::int32_t rand = 0;  // the promotion on show

public:
    bool randFlag = true;   // keep changing while shown
    Ref<Text> caption;      // optional: shows the title on show

    static constexpr float kChangeRealSeconds = 3.0f;
    // The store's app-details page; the package name goes after "id=".
    static constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=";

    void OnEnable() override;
    void RateLinks();
    std::int32_t shown() const { return rand; }

    static void Describe(TypeBuilder<BannerRandom>& t);

private:
    TimedRoutine ChangeBanner();
    void Draw();
};

}  // namespace hw
