/*
 * Quitting only raises a flag, which nothing here lowers again.
 */
#include "platform/services/App.h"

#include "platform/services/Services.h"

namespace hw {

void App::Quit() { Services::Current().quitRequested = true; }
bool App::QuitRequested() { return Services::Current().quitRequested; }

}  // namespace hw
