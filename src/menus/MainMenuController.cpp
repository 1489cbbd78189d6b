/*
 * Restores the normal time scale when the menu starts and hands each link button's address to the
 * platform's URL service after the click.
 */
#include "menus/MainMenuController.h"

#include "menus/MenuScreensController.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"

namespace hw {

void MainMenuController::Describe(TypeBuilder<MainMenuController>& t) { t.Method("OpenLink", &MainMenuController::OpenLink); }

void MainMenuController::OnStart() { Time::SetTimeScale(1.0f); }

void MainMenuController::OpenLink(const std::string& str) {
    PlayMenuClick();
    Services::Current().urls.Open(str);
}

}  // namespace hw
