#include "platform/render/RenderQuality.h"

#include <algorithm>
#include <cctype>

namespace hw {

RenderSettings SettingsFor(RenderQuality quality, bool softwareRenderer) {
    RenderSettings s;
    switch (quality) {
        case RenderQuality::Low:
            // On llvmpipe multisampling multiplies the fill and a 2048 shadow map costs as much
            // as the scene: one sample, a small map and one tap keep the frame under 33 ms. The
            // scene at three quarters of the window's size saves a quarter of the CPU a frame
            // costs there (the fill of its threads); the play screen stays at full size. The
            // ground's cover map (gravel shoulders, bare earth) is left out: its lookup on every
            // ground pixel cost about an eighth of the frame.
            s = {.msaaSamples = 0, .shadowMapSize = 1024, .softShadows = false, .lodDistance = 70,
                 .smallPieceDistance = 160, .trilinear = false, .anisotropy = 1, .renderScale = 0.75f,
                 .groundDetail = false, .groundCoverDistance = 0};
            break;
        case RenderQuality::Medium:
            // The cover's gravel takes its stones from the grass's grain: its own texture, one
            // more lookup on the ground's pixels, put Medium past 33 ms on llvmpipe.
            s = {.msaaSamples = 2, .shadowMapSize = 1536, .softShadows = true, .lodDistance = 100,
                 .smallPieceDistance = 260, .trilinear = true, .anisotropy = 4, .groundDetail = false,
                 .groundCoverDistance = 160};
            break;
        case RenderQuality::High: break;
    }
    if (softwareRenderer) s.anisotropy = 1;
    return s;
}

std::optional<RenderQuality> ParseRenderQuality(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "low") return RenderQuality::Low;
    if (lower == "medium") return RenderQuality::Medium;
    if (lower == "high") return RenderQuality::High;
    return std::nullopt;
}

const char* RenderQualityName(RenderQuality quality) {
    switch (quality) {
        case RenderQuality::Low: return "low";
        case RenderQuality::Medium: return "medium";
        case RenderQuality::High: return "high";
    }
    return "high";
}

bool IsSoftwareRenderer(std::string_view glRenderer) {
    for (std::string_view needle : {"llvmpipe", "softpipe", "SwiftShader", "GDI Generic", "Software Rasterizer"})
        if (glRenderer.find(needle) != std::string_view::npos) return true;
    return false;
}

RenderQuality ChooseRenderQuality(std::optional<int> stored, bool softwareRenderer) {
    if (stored && *stored >= 0 && *stored <= 2) return static_cast<RenderQuality>(*stored);
    return softwareRenderer ? RenderQuality::Low : RenderQuality::High;
}

}  // namespace hw
