#pragma once
// The game's request to end the application. The front end polls QuitRequested() once a frame
// and closes down in its own time; the request is kept in Services::Current().
namespace hw {

class App {
public:
    static void Quit();
    static bool QuitRequested();
};

}  // namespace hw
