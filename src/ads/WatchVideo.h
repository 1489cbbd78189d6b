#pragma once
// A button that offers a rewarded video: the first network's when one is loaded, otherwise the
// second network's, paying the scene-set `RewadFunction` when the video has been watched.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"

namespace hw {

class WatchVideo final : public Behaviour {
public:
    Ref<Button> WatchVideoButton;  // empty: the button on this object
    // The payout. The controller's payout field is pointed at this very event object.
    std::shared_ptr<SceneEvent> RewadFunction = std::make_shared<SceneEvent>();

    void OnStart() override;
    static void Describe(TypeBuilder<WatchVideo>& t);

private:
    void ShowWatchVideo();
};

}  // namespace hw
