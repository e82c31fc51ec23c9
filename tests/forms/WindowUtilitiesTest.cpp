// WindowUtilitiesTest.cpp - the window utilities' start-up on Windows, under Wine and on a Mac host.
#include "forms/WindowUtilities.h"

#include <gtest/gtest.h>

#include "fakes/FakePlatform.h"
#include "system/DataFolders.h"
#include "system/HostScripts.h"
#include "system/HostSimulator.h"
#include "system/RegistryValues.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"

namespace ostrevin {
namespace {

// SetUp lays down a Wine prefix and the Z: drive for every test; only Start(true, ...) adds the
// Wine server file that makes detection find Wine.
class WindowUtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Files.AddFolder(L"Z:\\");
    platform.Files.SetSpecialFolder(28, L"C:\\users\\ann\\AppData\\Local");
    platform.Environment.Set(L"WINEPREFIX", L"/home/ann/.wine");
  }
  void TearDown() override {
    FinalizeWindowUtilities();
    FinalizeWineHost();
    FinalizeDataFolders();
    FinalizeHostScripts();
    FinalizeWineDetection();
  }

  // swVers is the host's answer to the Mac version query and decides whether a Wine host counts as
  // a Mac. Detection is initialized before the utilities so they start with the host known.
  void Start(bool wine, const char* swVers) {
    if (wine) {
      platform.Environment.Set(L"WINESERVER", L"C:\\wine\\wineserver");
      platform.Files.AddFile(L"C:\\wine\\wineserver");
    }
    host.Answer = [swVers](const std::wstring& name, const std::string&) {
      return name == L"GetMacVersion" ? std::string(swVers) : std::string("/Users/ann\n");
    };
    InitializeWineDetection();
    InitializeWindowUtilities();
  }

  FakePlatform platform;
  HostSimulator host{platform};
};

// Outside Wine, the context-menu message is the one registered under that name and no click
// handler is installed. The reported controls version 0x50052 passes unchanged, and no message box
// appears.
TEST_F(WindowUtilitiesTest, OnWindowsTheMessageIsRegisteredAndTheControlsAreWhatTheySay) {
  platform.Screen.ControlsVersion = 0x50052;
  Start(false, "");
  EXPECT_EQ(WineContextMenuMessage(),
            platform.Screen.RegisterMessageName(L"VemLXVclUtils.WM_WINE_SIMULATE_CONTEXTMENU_ON_MOUSE_DOWN"));
  EXPECT_EQ(InstalledMacAppMessageHandler(), nullptr);
  EXPECT_EQ(CommonControlsVersionInUse(), 0x50052u);
  EXPECT_TRUE(platform.Screen.Boxes.empty());
}

// Finalizing removes the handler. With HalvornWineTricks set to False under Software\Wine,
// initializing again on the same Mac host installs none.
TEST_F(WindowUtilitiesTest, OnAMacHostTheClickHandlerIsInstalledUnlessTheWorkAroundsAreOff) {
  Start(true, "ProductName: Mac OS X\n");
  EXPECT_NE(InstalledMacAppMessageHandler(), nullptr);
  FinalizeWindowUtilities();
  EXPECT_EQ(InstalledMacAppMessageHandler(), nullptr);

  RegWriteString(RegistryRoot::CurrentUser, L"Software\\Wine", L"HalvornWineTricks", L"False");
  InitializeWindowUtilities();
  EXPECT_EQ(InstalledMacAppMessageHandler(), nullptr);
}

// A failing sw_vers means Wine on a host that is not a Mac, so no handler is installed. The
// reported 0x50051, that is 5.81, is raised to 0x60000.
TEST_F(WindowUtilitiesTest, UnderWineTheThemedControlsThatCallThemselves581CountAsVersion6) {
  platform.Screen.ControlsVersion = 0x50051;
  Start(true, "sh: 1: sw_vers: not found\n");
  EXPECT_EQ(InstalledMacAppMessageHandler(), nullptr);
  EXPECT_EQ(CommonControlsVersionInUse(), 0x60000u);
  EXPECT_TRUE(platform.Screen.Boxes.empty());
}

}  // namespace
}  // namespace ostrevin
