// ProgressWindowTest.cpp - the cancelable progress window against in-memory windows.
#include "progress/ProgressWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fakes/FakeProgressWindowViews.h"
#include "fakes/FakePlatform.h"
#include "system/BusyState.h"
#include "core/Exceptions.h"
#include "support/RaisedMessage.h"

namespace ostrevin {
namespace {

using Strings = std::vector<std::wstring>;

// Each test gets a fresh fake platform and in-memory progress-window views, and the views stay
// installed as the ProgressWindowViews port for the fixture's lifetime.
class CancelableMessage : public ::testing::Test {
 protected:
  // Stops whatever a failed test left open, one stop per start still pending, so no window or
  // handler carries over into the next test.
  ~CancelableMessage() override {
    while (CancelableForm() != nullptr) StopCancelableMessage();
  }

  // The labels set since the last call.
  Strings TakeMessages() { return std::exchange(windows.Messages, {}); }
  // Whether a progress window's handler is still installed: ending one
  // without any raises "No global message handlers to end.".
  static bool HandlerInstalled() {
    // Pops with a dummy owner pointer. Only an empty handler stack gives exactly the text compared
    // below, so any other outcome counts as a handler still installed.
    const std::wstring raised =
        RaisedMessage<EVemInternalError>([] { PopGlobalMessageHandler(reinterpret_cast<const void*>(1)); });
    return raised != L"Internal Error: No global message handlers to end.";
  }

  FakePlatform platform;
  FakeProgressWindowViews windows;
  // Declared after windows, so it is built after the views it installs and destroyed before them.
  ScopedPort<ProgressWindowViews> install{windows};
};

TEST_F(CancelableMessage, OpensWithTheFirstMessageShowsUpdatesAndClosesRestoringTheCursor) {
  // The cursor from before the start is what the stop has to put back.
  platform.Screen.SetScreenCursor(crArrow);
  StartCancelableMessage(L"Processing 0 of 3 messages from Outlook");
  ASSERT_NE(windows.Open(), nullptr);
  EXPECT_TRUE(windows.Open()->Modal());
  // A cursor changed during the work must not survive the stop, which is checked against crArrow
  // below.
  platform.Screen.SetScreenCursor(crHourGlass);  // work in between changes it
  for (int i = 1; i <= 3; ++i) UpdateCancelableMessage(L"Processing " + std::to_wstring(i) + L" of 3");
  // Each update pumps the message queue once, so three updates give three.
  EXPECT_EQ(windows.MessagesProcessed, 3);
  // The start's own text is recorded as the first label, before any update.
  EXPECT_EQ(TakeMessages(), (Strings{L"Processing 0 of 3 messages from Outlook", L"Processing 1 of 3",
                                     L"Processing 2 of 3", L"Processing 3 of 3"}));

  StopCancelableMessage();
  EXPECT_EQ(windows.Open(), nullptr);
  EXPECT_EQ(CancelableForm(), nullptr);
  EXPECT_EQ(platform.Screen.ScreenCursor(), crArrow);
  // The stop also removes the global message handler that the start installed.
  EXPECT_FALSE(HandlerInstalled());
}

TEST_F(CancelableMessage, NestedMessagesShareOneWindowAndRestoreTheOuterMessage) {
  StartCancelableMessage(L"outer");
  StartCancelableMessage(L"inner");
  UpdateCancelableMessage(L"inner 1");
  StopCancelableMessage();
  ASSERT_NE(windows.Open(), nullptr);
  EXPECT_EQ(windows.Open()->Message(), L"outer");
  StopCancelableMessage();
  EXPECT_EQ(windows.Open(), nullptr);
  // The inner start reuses the open window instead of creating a second one.
  EXPECT_EQ(windows.Created, 1);
  // The outermost stop shows the window's first text before it closes.
  EXPECT_EQ(TakeMessages(), (Strings{L"outer", L"inner", L"inner 1", L"outer", L"Please wait..."}));
}

TEST_F(CancelableMessage, CancelRaisesTheSilentAbortAtTheNextUpdateOnlyOnce) {
  StartCancelableMessage(L"working");
  // The fake delivers the Cancel click during the update's message pump, so the same update sees
  // it.
  windows.OnProcessMessages = [&] { windows.Open()->PressCancel(); };  // the click waits in the queue
  EXPECT_THROW(UpdateCancelableMessage(L"step 1"), EAbort);
  EXPECT_TRUE(CancelableForm()->CancelPressed());
  // The pressed flag stays set, but the abort is raised only once. The later update runs normally
  // and shows its text.
  EXPECT_NO_THROW(UpdateCancelableMessage(L"step 2"));
  EXPECT_EQ(windows.Open()->Message(), L"step 2");
}

TEST_F(CancelableMessage, TheWindowGrowsToItsMessageStaysCentredAndNeverShrinks) {
  using W = FakeProgressWindowViews;
  StartCancelableMessage(L"short");
  W::Window& window = *windows.Open();
  // Design: label at 103,10 and 13 high, button 100x25, client 272x72.
  EXPECT_EQ(window.ClientWidth(), 272);
  EXPECT_EQ(window.ClientHeight(), 72);
  // The button is centred in the client area: (272 - 100) / 2 = 86.
  EXPECT_EQ(window.CancelButtonBounds().Left, 86);
  // The button sits 10 above the bottom edge: 72 - 10 - 25 = 37.
  EXPECT_EQ(window.CancelButtonBounds().Top, 72 - 10 - 25);

  const std::wstring wide(60, L'x');  // label 360 wide: client 360 + 2 x 103
  UpdateCancelableMessage(wide);
  EXPECT_EQ(window.ClientWidth(), 566);
  // The window is centred on its outer width, which is the client width plus the frame.
  EXPECT_EQ(window.Left(), (W::kScreenWidth - (566 + W::kFrameWidth)) / 2);
  // The button is recentred in the wider client area: (566 - 100) / 2 = 233.
  EXPECT_EQ(window.CancelButtonBounds().Left, (566 - 100) / 2);
  EXPECT_GT(window.Repaints(), 0);

  // A narrower text keeps the grown size of 566 by 72.
  UpdateCancelableMessage(L"short again");
  EXPECT_EQ(window.ClientWidth(), 566);
  EXPECT_EQ(window.ClientHeight(), 72);
}

TEST_F(CancelableMessage, FlashMessagesShowInTheOpenWindowAndCheckForCancel) {
  // These hooks send flash messages into an open progress window. They are removed at the end of
  // the test.
  InstallWindowedBusyHooks();
  StartCancelableMessage(L"working");
  {
    auto flash = FlashMessage(L"Connecting to Outlook...");
    EXPECT_EQ(windows.Open()->Message(), L"Connecting to Outlook...");
    // The flash message's own window exists but stays hidden while the progress window shows its
    // text.
    EXPECT_FALSE(platform.Screen.Windows().front()->Visible());
    windows.Open()->PressCancel();
    // A flash update checks for cancel and raises the same EAbort as UpdateCancelableMessage.
    EXPECT_THROW(UpdateFlashMessage(*flash, L"Logging on..."), EAbort);
  }
  auto later = FlashMessage(L"still busy");
  StopCancelableMessage();
  // With the progress window gone the flash window shows itself.
  EXPECT_TRUE(platform.Screen.Windows().back()->Visible());
  // The flash is destroyed before its hooks are removed.
  later.reset();
  RemoveWindowedBusyHooks();
}

TEST_F(CancelableMessage, MisuseAndFailuresLeaveNothingOpen) {
  // Updating or stopping without a start is an assertion failure, not a no-op.
  EXPECT_THROW(UpdateCancelableMessage(L"x"), EAssertionFailed);
  EXPECT_THROW(StopCancelableMessage(), EAssertionFailed);

  windows.FailStartModal = true;
  EXPECT_ANY_THROW(StartCancelableMessage(L"x"));
  // A start whose modal showing fails rolls back completely, leaving no form, no window and no
  // handler.
  EXPECT_EQ(CancelableForm(), nullptr);
  EXPECT_EQ(windows.Open(), nullptr);
  EXPECT_FALSE(HandlerInstalled());
}

}  // namespace
}  // namespace ostrevin
