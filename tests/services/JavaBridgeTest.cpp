#include "platform/services/JavaBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/Activity.h"
#include "platform/services/App.h"
#include "platform/services/Services.h"
#include "support/TempDir.h"

namespace hw {
namespace {

class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Services::SetCurrent(&services);
    }
    void TearDown() override { Services::SetCurrent(nullptr); }

    // Declared before `services`, whose options take their data folder from it.
    test::TempDir dir;
    Services services{Services::Options{.dataDir = dir.Path(),
                                        .device = DeviceInfo{.model = "Phone", .memoryMB = 2048, .apiLevel = 27},
                                        .headless = true}};
};

// The API level read the way the ad code does it: release the handle, then let errors pass on.
int ReadApiLevel() {
    JavaClass version("android.os.Build$VERSION");
    try {
        const int level = version.GetStaticIntField("SDK_INT");
        // Released here and again in the catch, so the handle is given back whether or not the
        // field can be read.
        version.Dispose();
        return level;
    } catch (const JavaException&) {
        version.Dispose();
        throw;
    }
}

TEST_F(JavaBridgeTest, ApiLevelComesFromTheCurrentDeviceAndFailsWhenTheProfileSaysSo) {
    EXPECT_EQ(ReadApiLevel(), 27);
    EXPECT_EQ(JavaClass::OpenHandles(), 0);

    // The device is changed after a successful read, so the failure shows that the value is looked
    // up at the time of the call and not remembered.
    services.device.apiReadFails = true;
    EXPECT_THROW(ReadApiLevel(), JavaException);
    // The count is 0 after the exception as well, which the release in the catch of ReadApiLevel
    // has to ensure.
    EXPECT_EQ(JavaClass::OpenHandles(), 0);

    services.device.apiReadFails = false;
    services.device.apiLevel = 30;
    EXPECT_EQ(ReadApiLevel(), 30);
}

TEST_F(JavaBridgeTest, HandlesAreCountedUntilReleasedAndUnusableAfter) {
    {
        JavaClass a("android.os.Build$VERSION");
        JavaClass b("android.content.Intent");
        EXPECT_EQ(JavaClass::OpenHandles(), 2);
        // Moving hands the open handle over without opening another: the count stays at 2, and the
        // moved-from object must not release it a second time.
        JavaClass moved = std::move(a);
        EXPECT_EQ(JavaClass::OpenHandles(), 2);
        b.Dispose();
        // A second Dispose does nothing. If it counted again, the total would fall to 0 instead of
        // 1.
        b.Dispose();
        EXPECT_EQ(JavaClass::OpenHandles(), 1);
        EXPECT_THROW(b.GetStaticStringField("EXTRA_TEXT"), JavaException);
        EXPECT_EQ(moved.GetStaticIntField("SDK_INT"), 27);
    }
    // Leaving the block released `moved` through its destructor, without a call to Dispose.
    EXPECT_EQ(JavaClass::OpenHandles(), 0);
}

TEST_F(JavaBridgeTest, UnknownClassesAndFieldsThrowJavaStyleErrors) {
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    // The messages are searched for anywhere in the error text, so the field cases need just the
    // Java error's name. EXTRA_TEXT does exist on the Intent class, which shows that fields are
    // looked up per class.
    const Case cases[] = {
        {"class", [] { JavaClass c("android.os.Build"); }, "java.lang.ClassNotFoundException: android.os.Build"},
        {"int field", [] { JavaClass("android.os.Build$VERSION").GetStaticIntField("RELEASE"); }, "NoSuchFieldError"},
        {"string field on the wrong class", [] { JavaClass("android.os.Build$VERSION").GetStaticStringField("EXTRA_TEXT"); },
         "NoSuchFieldError"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << " did not throw";
        } catch (const JavaException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Neither a constructor that threw nor the temporaries whose field reads failed may leave a
    // handle counted.
    EXPECT_EQ(JavaClass::OpenHandles(), 0);
}

// The share button's intent, built as the game builds it.
JavaIntent ShareIntent(const std::string& subject, const std::string& text) {
    // Needed just for reading the constants; its handle is released when the function returns,
    // while the intent lives on.
    JavaClass intentClass("android.content.Intent");
    JavaIntent intent;
    intent.SetAction(intentClass.GetStaticStringField("ACTION_SEND"));
    intent.SetType("text/plain");
    intent.PutExtra(intentClass.GetStaticStringField("EXTRA_SUBJECT"), subject);
    intent.PutExtra(intentClass.GetStaticStringField("EXTRA_TEXT"), text);
    return intent;
}

TEST_F(JavaBridgeTest, SharingPlainTextPutsTheBodyOnTheClipboardAndNotesTheSubject) {
    std::vector<std::string> clipboard;
    // The sink stands in for the system clipboard and collects the texts, so the comparison below
    // also catches a text delivered twice.
    services.currentActivity.SetClipboardSink([&](std::string text) { clipboard.push_back(std::move(text)); });
    services.currentActivity.StartActivity(ShareIntent("Haulway", "https://example.com/haulway"));

    EXPECT_EQ(clipboard, std::vector<std::string>{"https://example.com/haulway"});
    EXPECT_EQ(services.currentActivity.Notice(), "Copied to the clipboard: Haulway");
    ASSERT_EQ(services.currentActivity.StartedIntents().size(), 1u);
    EXPECT_EQ(*services.currentActivity.StartedIntents()[0].intent.Extra("android.intent.extra.SUBJECT"), "Haulway");
}

TEST_F(JavaBridgeTest, WithoutAClipboardTheShareIsStillRecordedAndOtherIntentsAreOnlyNoted) {
    Activity& activity = services.currentActivity;
    // With an empty subject the notice must end after "clipboard", without the colon that would
    // introduce it.
    activity.StartActivity(ShareIntent("", "link"));
    EXPECT_EQ(activity.ClipboardText(), "link");
    EXPECT_EQ(activity.Notice(), "Copied to the clipboard");

    JavaIntent view;
    view.SetAction("android.intent.action.VIEW");
    // This intent carries a text too, but its action is not the sending one, so the clipboard must
    // still hold "link" afterwards.
    view.PutExtra("android.intent.extra.TEXT", "other");
    activity.StartActivity(view);
    EXPECT_EQ(activity.ClipboardText(), "link");
    EXPECT_EQ(activity.Notice(), "Nothing on this computer can take this");
    // Starting from 0 asks for the notices from the beginning. The last two are compared, in the
    // order the intents were started.
    std::size_t seen = 0;
    const std::vector<std::string> notices = Log::NoticesSince(seen);
    ASSERT_GE(notices.size(), 2u) << "each notice reaches the screen's queue";
    EXPECT_EQ(notices[notices.size() - 2], "Copied to the clipboard");
    EXPECT_EQ(notices.back(), "Nothing on this computer can take this");
    EXPECT_TRUE(Log::Contains("no handler for intent action \"android.intent.action.VIEW\""));
    // The intent nobody could handle is recorded as well.
    EXPECT_EQ(activity.StartedIntents().size(), 2u);
}

TEST_F(JavaBridgeTest, QuitIsAskedOfTheCurrentServicesOnly) {
    test::TempDir otherDir;
    // Constructing a second Services does not make it the current one: the quit below still lands
    // on the fixture's.
    Services other{Services::Options{.dataDir = otherDir.Path(), .device = DeviceInfo{}, .headless = true}};
    EXPECT_FALSE(App::QuitRequested());
    App::Quit();
    EXPECT_TRUE(App::QuitRequested());
    EXPECT_TRUE(services.quitRequested);
    Services::SetCurrent(&other);
    // The request belongs to the Services that was current when Quit was called, so switching to
    // `other` shows none.
    EXPECT_FALSE(App::QuitRequested());
}

}  // namespace
}  // namespace hw
