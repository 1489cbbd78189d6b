#pragma once
// Scrolls the texture of a path mesh along its length (towards negative texture coordinates,
// `scrollSpeed` texture lengths per game second), and writes numbers sent to it to the log.
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class MeshRenderer;

class SplineAnimationHandler final : public Behaviour {
public:
    Ref<MeshRenderer> rend;  // none: only the offset is kept up to date
    float scrollSpeed = 0.5f;

    // Writes `point` in decimal to the log; scenes bind it to events.
    void Msg(int point);
    float currentOffset() const { return offset; }

    void OnFrame() override;

    static void Describe(TypeBuilder<SplineAnimationHandler>& t);

private:
    float offset = 0;  // recomputed from the clock each frame, never accumulated
};

}  // namespace hw
