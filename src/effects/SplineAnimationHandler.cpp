/*
 * Each frame turns the game clock into a texture offset and passes its negative to the renderer;
 * Msg stands apart and only logs.
 */
#include "effects/SplineAnimationHandler.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace hw {

void SplineAnimationHandler::Describe(TypeBuilder<SplineAnimationHandler>& t) {
    t.Field("rend", &SplineAnimationHandler::rend);
    t.Field("scrollSpeed", &SplineAnimationHandler::scrollSpeed);
    t.Method("Msg", &SplineAnimationHandler::Msg);
}

void SplineAnimationHandler::Msg(int point) { Log::Info(std::to_string(point)); }

void SplineAnimationHandler::OnFrame() {
    // At 10 s a speed of 0.5 gives 5; changing it to 0.6 jumps straight to 6.
    offset = static_cast<float>(Time::time() * scrollSpeed);
    if (MeshRenderer* r = rend.Get()) r->SetTextureOffset({0.0f, -offset});
}

}  // namespace hw
