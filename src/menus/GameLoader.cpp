/*
 * Seeds the coin balance when the loading scene starts, then runs a timed routine that shows the
 * overlay, waits and loads the main menu.
 */
#include "menus/GameLoader.h"

#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "state/PersistedKeys.h"

namespace hw {

void GameLoader::Describe(TypeBuilder<GameLoader>& t) {
    t.Field("_loadingScreen", &GameLoader::_loadingScreen);
    t.Field("loadingTime", &GameLoader::loadingTime);
}

void GameLoader::OnStart() {
    // Comes first so the balance exists before the menu loads.
    SeedCoinsIfAbsent(KeyValueStore::Current());
    StartRoutine(LoadingScene());
}

TimedRoutine GameLoader::LoadingScene() {
    _loadingScreen->SetActive(true);
    co_await WaitGameSeconds{static_cast<float>(loadingTime)};
    world().LoadScene(scenes::MainMenu);
}

}  // namespace hw
