#include "menus/MenuTypes.h"

#include "menus/GameLoader.h"
#include "menus/SplashManager.h"

namespace hw {

void RegisterMenuTypes() {
    RegisterType<SplashManager>("SplashManager");
    RegisterType<GameLoader>("GameLoader");
}

}  // namespace hw
