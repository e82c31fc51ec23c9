// MacAppMessageHandlerTest.cpp - left clicks with the Mac's modifier keys, on and off a Mac host.
#include "forms/MacAppMessageHandler.h"

#include <gtest/gtest.h>

#include "fakes/FakePlatform.h"
#include "system/DataFolders.h"
#include "system/HostScripts.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"
#include "system/HostSimulator.h"

namespace ostrevin {
namespace {

// The message id the handler is built with; it is sent to a window to ask whether it wants a
// context menu, and a nonzero answer marks the click as handled.
constexpr std::uint32_t kContextMenuMessage = 0xC123;
constexpr WindowHandle kWindow = 0x4711;
// Button-state flags carried in wParam; the handler adds or removes the control flag as it
// rewrites a click.
constexpr std::uintptr_t kMkLButton = 0x0001;
constexpr std::uintptr_t kMkControl = 0x0008;

// Packs a client point into lParam with y in the high 16 bits and x in the low 16: Point(10, 20)
// gives 0x0014000A. A negative coordinate keeps its two's complement low word, so Point(-290, -80)
// still unpacks to the signed pair.
std::intptr_t Point(int x, int y) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                                    static_cast<std::uint16_t>(x));
}

class MacAppMessageHandlerTest : public ::testing::Test {
 protected:
  // Starts detection and the Wine host for the fresh fake, which names no Wine server; the
  // Mac-host test sets its own environment and detects again on top of this.
  void SetUp() override {
    InitializeWineDetection();
    InitializeWineHost();
  }
  // Finalizes more modules than SetUp starts, so that whatever a test brought up, such as a
  // detected Mac host, does not reach the next test.
  void TearDown() override {
    FinalizeWineHost();
    FinalizeDataFolders();
    FinalizeHostScripts();
    FinalizeWineDetection();
  }

  // Pressed: the key the program asks for (IsKeyDown), already traded back
  // on a Mac host, so the table below reads alike on every host.
  void Press(std::uint8_t key) { platform.Keyboard.SetKeyState(key, 0x8000); }

  // Sends one message from kWindow at client point (10, 20) through the handler and returns it as
  // the handler left it, possibly rewritten; handled tells whether the handler consumed it.
  TWindowMessage Handle(std::uint32_t message, std::uintptr_t wParam, bool& handled) {
    TWindowMessage m{kWindow, message, wParam, Point(10, 20)};
    handler.HandleMsg(m, handled);
    return m;
  }

  FakePlatform platform;
  // Built once per test with the context-menu id, so every ask it sends uses kContextMenuMessage.
  TMacAppMessageHandler handler{kContextMenuMessage};
};

// Each case holds at most one key down. With alt, a left press and release become the right press
// and release and lose the control flag. With control, a left press or release gains the control
// flag. A plain click, a right click and a mouse move pass unchanged.
TEST_F(MacAppMessageHandlerTest, LeftClicksWithAltBecomeRightClicksAndWithControlControlClicks) {
  struct Case {
    const char* Name;
    std::uint8_t Key;  // 0: none
    std::uint32_t Message;
    std::uintptr_t WParam;
    std::uint32_t ExpectedMessage;
    std::uintptr_t ExpectedWParam;
  } cases[] = {
      {"alt down", kVkMenu, 0x0201, kMkLButton | kMkControl, 0x0204, kMkLButton},
      {"alt up", kVkMenu, 0x0202, kMkControl, 0x0205, 0},
      {"control down", kVkControl, 0x0201, kMkLButton, 0x0201, kMkLButton | kMkControl},
      {"control up", kVkControl, 0x0202, 0, 0x0202, kMkControl},
      {"plain click", 0, 0x0201, kMkLButton, 0x0201, kMkLButton},
      {"right click with alt", kVkMenu, 0x0204, 0x0002, 0x0204, 0x0002},
      {"mouse move with control", kVkControl, 0x0200, 0, 0x0200, 0},
  };
  // The cases share the fixture's handler. Since no window answers the ask, handled stays false,
  // and only the message and wParam may change, never the point.
  for (const Case& c : cases) {
    FakePlatform local;
    if (c.Key != 0) local.Keyboard.SetKeyState(c.Key, 0x8000);
    bool handled = false;
    TWindowMessage m{kWindow, c.Message, c.WParam, Point(10, 20)};
    handler.HandleMsg(m, handled);
    EXPECT_EQ(m.Message, c.ExpectedMessage) << c.Name;
    EXPECT_EQ(m.WParam, c.ExpectedWParam) << c.Name;
    EXPECT_FALSE(handled) << c.Name;  // no window asks for a context menu
    EXPECT_EQ(m.LParam, Point(10, 20)) << c.Name;
  }
}

// The window answers 1 to the context-menu message, so the click is handled. Two messages go out:
// first the ask with both parameters zero, then a message to kWindow carrying the window in wParam
// and the click's screen point in lParam.
TEST_F(MacAppMessageHandlerTest, AWindowThatAsksGetsItsContextMenuAtTheScreenPoint) {
  Press(kVkMenu);
  platform.Screen.Answer = [](const FakeUserInterface::TSentMessage& sent) -> std::intptr_t {
    return sent.Message == kContextMenuMessage ? 1 : 0;
  };
  // Left of and above the primary monitor: the point keeps its sign.
  platform.Screen.ClientOrigin = {-300, -100};
  bool handled = false;
  const TWindowMessage m = Handle(0x0201, kMkLButton, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(m.Message, 0x0204u);
  ASSERT_EQ(platform.Screen.Sent.size(), 2u);
  EXPECT_EQ(platform.Screen.Sent[0].Message, kContextMenuMessage);
  EXPECT_EQ(platform.Screen.Sent[0].WParam, 0u);
  EXPECT_EQ(platform.Screen.Sent[0].LParam, 0);
  EXPECT_EQ(platform.Screen.Sent[1].Window, kWindow);
  EXPECT_EQ(platform.Screen.Sent[1].Message, 0x007Bu);
  EXPECT_EQ(platform.Screen.Sent[1].WParam, kWindow);
  // The screen point is the client origin plus the click: (-300 + 10, -100 + 20) = (-290, -80).
  EXPECT_EQ(platform.Screen.Sent[1].LParam, Point(-290, -80));

  // The button's release is a right button release, and asks nothing.
  handled = false;
  EXPECT_EQ(Handle(0x0202, 0, handled).Message, 0x0205u);
  EXPECT_FALSE(handled);
  EXPECT_EQ(platform.Screen.Sent.size(), 2u);
}

// Sets up a Wine server file that exists, a prefix, the Z: drive and the local data folder, then
// detects again. The simulated host answers the Mac version query with a Mac product name and
// every other script with a home path.
TEST_F(MacAppMessageHandlerTest, OnAMacHostTheKeyWineCallsControlOpensTheContextMenu) {
  platform.Environment.Set(L"WINESERVER", L"C:\\wine\\wineserver");
  platform.Files.AddFile(L"C:\\wine\\wineserver");
  platform.Environment.Set(L"WINEPREFIX", L"/home/ann/.wine");
  platform.Files.AddFolder(L"Z:\\");
  platform.Files.SetSpecialFolder(28, L"C:\\users\\ann\\AppData\\Local");
  InitializeWineDetection();
  HostSimulator host(platform);
  host.Answer = [](const std::wstring& name, const std::string&) {
    return name == L"GetMacVersion" ? std::string("ProductName: Mac OS X\n") : std::string("/Users/ann\n");
  };
  // Without a detected Mac host, the last check would only exercise the plain path.
  ASSERT_TRUE(IsMacHost());

  platform.Keyboard.SetKeyState(kVkControl, 0x8000);  // what Wine reports for the Mac's Control key
  bool handled = false;
  EXPECT_EQ(Handle(0x0201, kMkLButton | kMkControl, handled).Message, 0x0204u);
}

}  // namespace
}  // namespace ostrevin
