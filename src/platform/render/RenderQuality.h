#pragma once
// How well the 3D scene is drawn, as three levels a player picks from (the stored graphics
// setting, `--quality`) or the game picks for the machine: a software renderer (Mesa's llvmpipe,
// where the CPU fills every pixel) gets Low, a graphics card High.
//
// No GL here: the game's settings panel and the headless front end use the names too.
#include <optional>
#include <string>
#include <string_view>

namespace hw {

enum class RenderQuality { Low = 0, Medium = 1, High = 2 };

// The store key of the player's choice: an int 0, 1 or 2 (RenderQuality); absent or any other
// value means "chosen for the machine".
inline constexpr const char* kGraphicsQualityKey = "GraphicsQuality";

struct RenderSettings {
    int msaaSamples = 4;        // 0: no multisampling
    int shadowMapSize = 2048;   // texels a side; 0: no shadows
    bool softShadows = true;    // four filtered taps; off: one (still the hardware's 2x2 filter)
    float lodDistance = 140;    // metres: static cells and pieces further away draw their coarse meshes
    float smallPieceDistance = 400;  // metres: moving pieces under 1 m across are left out beyond
    bool trilinear = true;      // blend between mipmap levels (a second fetch per texel)
    int anisotropy = 8;         // 1: none. Never on a software renderer, where it stalls.
    float renderScale = 1.0f;   // the 3D scene's resolution over the window's (0.25..1), stretched
                                // to the window; the play screen stays sharp. 1 with multisampling.
    bool groundDetail = true;   // the gravel's own texture where the ground's cover map lays it;
                                // off: its stones come from the grass's grain (a fetch fewer)
    float groundCoverDistance = 100000;  // metres: the cover map's gravel and earth fade out by here
};

RenderSettings SettingsFor(RenderQuality quality, bool softwareRenderer);
// "low", "medium", "high"; nullopt for anything else.
std::optional<RenderQuality> ParseRenderQuality(std::string_view name);
const char* RenderQualityName(RenderQuality quality);
// By the GL_RENDERER string: Mesa's llvmpipe and softpipe, SwiftShader, Microsoft's GDI.
bool IsSoftwareRenderer(std::string_view glRenderer);
// What to draw with: the player's stored choice (an int of kGraphicsQualityKey, or nullopt) wins
// over the machine's default.
RenderQuality ChooseRenderQuality(std::optional<int> stored, bool softwareRenderer);

}  // namespace hw
