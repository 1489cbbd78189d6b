/*
 * Binds the effect classes and gradient structs to the name strings they are registered under. The
 * template argument picks the class and the string is its registered name, so renaming a class in
 * C++ need not change the string.
 */
#include "effects/EffectsTypes.h"

#include "effects/CameraAnimation.h"
#include "effects/ChangeImageColor.h"
#include "effects/ColorGradient.h"
#include "effects/FlickerEffect.h"
#include "effects/GeneralScript.h"
#include "effects/HeadLightsOnOff.h"
#include "effects/HideNearCamera.h"
#include "effects/KillMe.h"
#include "effects/SplineAnimationHandler.h"
#include "effects/sizedemo.h"
#include "effects/Static_Batching.h"
#include "effects/TestCompression.h"
#include "effects/TruckLamps.h"

namespace hw {

void RegisterEffectsTypes() {
    // These two are plain structs held as field values, not behaviours, hence RegisterRecord
    // instead of RegisterType.
    RegisterRecord<GradientKey>("GradientKey");
    RegisterRecord<ColorGradient>("ColorGradient");
    RegisterType<FlickerEffect>("FlickerEffect");
    RegisterType<ChangeImageColor>("ChangeImageColor");
    RegisterType<HeadLightsOnOff>("HeadLightsOnOff");
    RegisterType<HideNearCamera>("HideNearCamera");
    RegisterType<CameraAnimation>("CameraAnimation");
    RegisterType<GeneralScript>("GeneralScript");
    RegisterType<KillMe>("KillMe");
    RegisterType<SplineAnimationHandler>("SplineAnimationHandler");
    RegisterType<Static_Batching>("Static_Batching");
    RegisterType<TruckLamps>("TruckLamps");
    // Stays registered although it does nothing, because scenes still name it.
    RegisterType<sizedemo>("sizedemo");
    RegisterType<TestCompression>("TestCompression");
}

}  // namespace hw
