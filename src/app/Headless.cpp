// The headless front end: the same scenes and frame, a manual clock of 1/60 s per frame, no
// window and no sound device.
#include <cstdio>

#include "app/Session.h"
#include "platform/core/Log.h"

namespace hw {

int RunHeadless(const AppOptions& options) {
    Session session(options, std::make_unique<ManualClock>(1.0 / 60.0));
    if (!session.LoadStartScene()) return 2;
    ScriptEnv env;
    env.world = &session.world();
    long long frame = 0;
    bool scriptRunning = session.HasScript();
    while (true) {
        if (options.frames && frame >= *options.frames) break;
        if (scriptRunning && !session.AdvanceScript(env)) break;
        session.BeforeFrame();
        session.world().Step();
        session.AfterFrame();
        ++frame;
        if (session.QuitRequested()) break;
    }
    return session.ScriptStatus();
}

}  // namespace hw
