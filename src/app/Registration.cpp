// Every component type of the engine and the game, registered once at start-up. A type missing
// here cannot be named in a scene file.
#include "app/Session.h"
#include "ads/AdsTypes.h"
#include "audio/SoundTypes.h"
#include "content/GameIcons.h"
#include "content/GameSounds.h"
#include "effects/EffectsTypes.h"
#include "gameplay/GameplayTypes.h"
#include "hud/HudTypes.h"
#include "menus/MenuTypes.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/SplineTypes.h"
#include "platform/tween/TweenTypes.h"
#include "platform/vehicle/VehicleTypes.h"
#include "platform/ui/UiTypes.h"
#include "tasks/TaskTypes.h"

namespace hw {

void RegisterAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Engine types first: game types may inherit their fields.
    RegisterUiTypes();
    RegisterTweenTypes();
    RegisterSplineTypes();
    RegisterGraphicsTypes();
    RegisterVehicleTypes();  // and the physics types
    RegisterSoundTypes();
    RegisterAdsTypes();
    RegisterMenuTypes();
    RegisterTaskTypes();
    RegisterEffectsTypes();
    RegisterGameplayTypes();
    RegisterHudTypes();  // the play screen's pieces, over the gameplay and the tasks
    // The game's own content, made by code on first use.
    RegisterGameSounds();
    RegisterGameIcons();
}

}  // namespace hw
