#pragma once
// The "current activity" that intents are started on. The desktop has no share sheet: a
// plain-text send puts its text on the clipboard and leaves a short notice for the screen.
//
// The window front end plugs SDL's clipboard in with SetClipboardSink; headless runs leave it
// unset. Either way every started intent, the clipboard text and the notice are recorded.
#include <functional>
#include <string>
#include <vector>

#include "platform/services/JavaBridge.h"

namespace hw {

class Activity {
public:
    struct Started {
        JavaIntent intent;
        std::string notice;  // what the player is told happened
    };

    // Never reports a result to the caller, as on the phone; what could not be handled is
    // logged and noted.
    void StartActivity(const JavaIntent& intent);

    void SetClipboardSink(std::function<void(std::string)> sink) { clipboardSink_ = std::move(sink); }

    const std::vector<Started>& StartedIntents() const { return started_; }
    // The last text handed to the clipboard ("" before any).
    const std::string& ClipboardText() const { return clipboardText_; }
    // The notice of the last started intent ("" before any).
    const std::string& Notice() const;

private:
    std::function<void(std::string)> clipboardSink_;
    std::vector<Started> started_;
    std::string clipboardText_;
};

}  // namespace hw
