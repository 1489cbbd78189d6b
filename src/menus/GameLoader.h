#pragma once
// The loading screen: gives a new player the starting balance, then after `loadingTime` game
// seconds on the loading screen leads to the main menu.
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class GameLoader : public Behaviour {
public:
    Ref<GameObject> _loadingScreen;
    std::int32_t loadingTime = 0;  // seconds of scaled game time on the loading screen

    void OnStart() override;
    static void Describe(TypeBuilder<GameLoader>& t);

private:
    TimedRoutine LoadingScene();
};

}  // namespace hw
