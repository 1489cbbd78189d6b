/*
 * Ties the type names used for tweens to the C++ types behind them.
 */
#include "platform/tween/TweenTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/tween/TweenAnimation.h"

namespace hw {

void RegisterTweenTypes() {
    RegisterRecord<TweenStep>("TweenStep");
    RegisterType<TweenAnimation>("TweenAnimation");
}

}  // namespace hw
