/*
 * Turns a started intent into a clipboard copy or a logged refusal, and records it with its notice
 * either way.
 */
#include "platform/services/Activity.h"

#include "platform/core/Log.h"

namespace hw {
namespace {

constexpr std::string_view kActionSend = "android.intent.action.SEND";
constexpr std::string_view kExtraText = "android.intent.extra.TEXT";
constexpr std::string_view kExtraSubject = "android.intent.extra.SUBJECT";

}  // namespace

void Activity::StartActivity(const JavaIntent& intent) {
    Started started{.intent = intent};
    const std::string* text = intent.Extra(kExtraText);
    // Any text subtype passes: "text/html" does, "image/png" does not. An extra that is present
    // but empty passes too, and then empties clipboardText_.
    if (intent.Action() == kActionSend && intent.Type().starts_with("text/") && text) {
        clipboardText_ = *text;
        if (clipboardSink_) clipboardSink_(*text);
        const std::string* subject = intent.Extra(kExtraSubject);
        started.notice = subject && !subject->empty() ? "Copied to the clipboard: " + *subject : "Copied to the clipboard";
    } else {
        started.notice = "Nothing on this computer can take this";
        Log::Info("activity: no handler for intent action \"" + intent.Action() + "\" type \"" + intent.Type() + "\"");
    }
    Log::Notice(started.notice);
    // The move comes last because the notice is read from the local record above.
    started_.push_back(std::move(started));
}

const std::string& Activity::Notice() const {
    static const std::string none;
    // The reference can point into started_, so a later StartActivity may invalidate it when the
    // vector grows.
    return started_.empty() ? none : started_.back().notice;
}

}  // namespace hw
