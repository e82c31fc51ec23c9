// WineHostTest.cpp - the Mac host, Wine's version, the work-arounds and modifier keys, against a simulated host.
#include "system/WineHost.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Exceptions.h"
#include "system/DataFolders.h"
#include "system/HostScripts.h"
#include "system/RegistryValues.h"
#include "system/WineDetection.h"
#include "HostSimulator.h"

namespace ostrevin {
namespace {

// The text the simulated host returns for the Mac version script on a Mac.
constexpr const char* kMacAnswer = "ProductName:\tMac OS X\nProductVersion:\t10.6.8\nBuildVersion:\t10K549\n";

class WineHostTest : public ::testing::Test {
 protected:
  // The modules are set up in a fixed order: detection, host scripts, then the Wine host. TearDown
  // finalizes them in reverse and also finalizes data folders.
  void SetUp() override {
    platform.Files.SetSpecialFolder(28, L"C:\\users\\ann\\AppData\\Local");
    platform.Files.AddFolder(L"Z:\\");
    InitializeWineDetection();
    InitializeHostScripts();
    InitializeWineHost();
  }
  void TearDown() override {
    FinalizeWineHost();
    FinalizeDataFolders();
    FinalizeHostScripts();
    FinalizeWineDetection();
  }

  // Makes IsWine true through the server variable and file, sets a Wine prefix, and finalizes the
  // Wine host so its kept answers are asked again.
  void UnderWine(const char* swVers) {
    platform.Environment.Set(L"WINESERVER", L"C:\\wine\\wineserver");
    platform.Files.AddFile(L"C:\\wine\\wineserver");
    platform.Environment.Set(L"WINEPREFIX", L"/home/ann/.wine");
    InitializeWineDetection();
    FinalizeWineHost();
    // The simulated host answers by script name: a home path for GetAbsHomePath, the given text
    // for GetMacVersion, and empty text for anything else.
    host.Answer = [swVers](const std::wstring& name, const std::string&) {
      if (name == L"GetAbsHomePath") return std::string("/Users/ann\n");
      return name == L"GetMacVersion" ? std::string(swVers) : std::string();
    };
  }

  FakePlatform platform;
  HostSimulator host{platform};
};

TEST(WineHostReadings, MacVersionNamesTheProductOrNothing) {
  // The name, version and build fields are joined in that order whatever order they come in, with
  // surrounding spaces trimmed and a missing field left empty. Without a non-empty ProductName the
  // result is "n/a".
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"ProductName:\tMac OS X\nProductVersion:\t10.6.8\nBuildVersion:\t10K549\n", L"Mac OS X, 10.6.8, 10K549"},
      {L"BuildVersion: 22G90\r\nProductName:  macOS  \r\n", L"macOS, , 22G90"},
      // A Linux host: its shell's error, or nothing at all.
      {L"sh: 1: sw_vers: not found", L"n/a"},
      {L"ProductVersion: 10.6.8", L"n/a"},
      {L"ProductName:", L"n/a"},
      {L"", L"n/a"},
  };
  for (const auto& [output, expected] : cases) EXPECT_EQ(MacVersionFromSwVers(output), expected) << output;
}

TEST(WineHostReadings, VersionFromBannerTakesTheVersionThatEndsTheFirstLine) {
  // Only the first non-empty line counts. Brackets and spaces around its trailing version are
  // dropped. A line without an acceptable version, such as one ending in 0.0 or 99999.1, comes
  // back whole. No non-empty line gives "unknown", and so does a first line with no text left,
  // even with a version on the next line.
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"Microsoft Windows 6.1.7601\r\n\r\nZ:\\tmp>", L"6.1.7601"},
      {L"\r\n  Wine CMD Version [5.1.2600]  \r\nsecond", L"5.1.2600"},
      {L"no version here", L"no version here"},
      {L"version 0.0", L"version 0.0"},
      {L"range 99999.1", L"range 99999.1"},
      {L"7.0", L"7.0"},
      {L"", L"unknown"},
      {L"\r\n\r\n", L"unknown"},
      {L"[ ]\r\n6.1", L"unknown"},
  };
  for (const auto& [output, expected] : cases) EXPECT_EQ(VersionFromBanner(output), expected) << output;
}

TEST_F(WineHostTest, OutsideWineNothingIsAskedOfAHost) {
  EXPECT_EQ(GetMacVersion(), L"n/a");
  EXPECT_EQ(GetWineVersion(), L"n/a");
  EXPECT_FALSE(IsMacHost());
  // Outside Wine the answers are "n/a", and no process is started to find them.
  EXPECT_TRUE(platform.Programs.Runs().empty());
}

TEST_F(WineHostTest, AMacIsAMacOnlyWhenTheHostNamesAProduct) {
  UnderWine("sh: 1: sw_vers: not found\n");
  EXPECT_FALSE(IsMacHost());
  EXPECT_EQ(GetMacVersion(), L"n/a");
  // Asked once, also when the answer is "n/a".
  int asked = 0;
  // The negative answer is kept too, so two calls run the sw_vers script only once.
  for (const auto& run : host.Runs) {
    if (run.Name != L"GetMacVersion") continue;
    ++asked;
    EXPECT_EQ(run.Script, "#!/bin/sh\nsw_vers\n");
  }
  EXPECT_EQ(asked, 1);

  UnderWine(kMacAnswer);
  EXPECT_TRUE(IsMacHost());
  EXPECT_EQ(GetMacVersion(), L"Mac OS X, 10.6.8, 10K549");

  // Wine naming its host settles it: another system is asked nothing, a
  // Mac is asked for its description.
  UnderWine(kMacAnswer);
  // With Wine reporting Linux as the host system, IsMacHost decides without running any script, as
  // the unchanged run count shows.
  platform.Modules.SetWineHostSystem(L"Linux");
  const std::size_t runs = host.Runs.size();
  EXPECT_FALSE(IsMacHost());
  EXPECT_EQ(host.Runs.size(), runs);
  UnderWine(kMacAnswer);
  platform.Modules.SetWineHostSystem(L"Darwin");
  EXPECT_EQ(GetMacVersion(), L"Mac OS X, 10.6.8, 10K549");
}

TEST_F(WineHostTest, WineVersionFromTheLayerElseFromCmdsBanner) {
  UnderWine("");
  // A usable version from the Wine layer is taken as is, with no process started.
  platform.Modules.SetWineLayerVersion(L"8.0");
  EXPECT_EQ(GetWineVersion(), L"8.0");
  EXPECT_TRUE(platform.Programs.Runs().empty());

  FinalizeWineHost();
  platform.Modules.SetWineLayerVersion(L"not a version");
  // When the layer's version is unusable, the version is parsed from the banner of "cmd.exe /c
  // ver", and the result is kept, so a second call starts no new run.
  platform.Programs.Script({"\r\nWine CMD Version [7.22]\r\n"});
  EXPECT_EQ(GetWineVersion(), L"7.22");
  EXPECT_EQ(platform.Programs.Runs().back().CommandLine, L"cmd.exe /c ver");
  GetWineVersion();
  EXPECT_EQ(platform.Programs.Runs().size(), 1u);

  // cmd failing is no error: the version is unknown.
  FinalizeWineHost();
  platform.Modules.SetWineLayerVersion(L"");
  // A failing cmd gives "unknown" rather than raising.
  platform.Programs.Script({"oops"}, 1);
  EXPECT_EQ(GetWineVersion(), L"unknown");
}

TEST_F(WineHostTest, WineTricksFollowTheSettingThenTheWineVersion) {
  struct Case {
    const char* Name;
    bool Wine;
    const wchar_t* Setting;  // nullptr: none
    const wchar_t* Max;
    bool Expected;
  } cases[] = {
      {"setting false wins under Wine", true, L"fALSE", L"unknown", false},
      {"setting true wins on Windows", false, L"TRUE", L"1.0", true},
      {"other setting ignored", false, L"yes", L"unknown", false},
      {"Windows", false, nullptr, L"unknown", false},
      {"any Wine", true, nullptr, L"unknown", true},
      {"max", true, nullptr, L"max", true},
      {"older Wine", true, nullptr, L"9.1", true},
      {"same Wine", true, nullptr, L"8.0", true},
      {"newer Wine", true, nullptr, L"7.99", false},
  };
  for (const Case& c : cases) {
    FakePlatform local;
    local.Modules.SetWineLayerVersion(L"8.0");
    if (c.Wine) {
      local.Environment.Set(L"WINESERVER", L"C:\\wine\\wineserver");
      local.Files.AddFile(L"C:\\wine\\wineserver");
    }
    if (c.Setting) RegWriteString(RegistryRoot::CurrentUser, L"Software\\Wine", L"HalvornWineTricks", c.Setting);
    InitializeWineDetection();
    FinalizeWineHost();
    EXPECT_EQ(WineTricksEnabled(c.Max), c.Expected) << c.Name;
  }
}

TEST_F(WineHostTest, WineTricksRefuseAMaximumThatIsNoVersion) {
  UnderWine("");
  try {
    // An empty maximum raises its own message.
    WineTricksEnabled(L"");
    ADD_FAILURE() << "an empty maximum";
  } catch (const EVemInternalError& e) {
    EXPECT_EQ(e.Message(), L"Internal Error: Max Wine Version was not specified.");
  }
  // "Unknown" is refused although "unknown" is accepted, so the special words are matched with
  // case.
  for (const wchar_t* max : {L"Unknown", L"v8"}) {
    try {
      WineTricksEnabled(max);
      ADD_FAILURE() << "maximum " << testing::PrintToString(std::wstring(max));
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), L"Internal Error: Unexpected Max Wine Version: \"" + std::wstring(max) + L"\"");
    }
  }
}

TEST_F(WineHostTest, KeysAreDownByTheirStateAndControlAndAltTradePlacesOnAMac) {
  // A key counts as down when the 0x8000 bit of its state is set: 0x8000 and 0x8001 are down,
  // while 0x0001 alone is not.
  platform.Keyboard.SetKeyState(kVkControl, 0x8000);
  platform.Keyboard.SetKeyState(kVkMenu, 0x0001);  // only pressed since the last query
  platform.Keyboard.SetKeyState(0x10, 0x8001);
  EXPECT_TRUE(IsKeyDown(kVkControl));
  EXPECT_FALSE(IsKeyDown(kVkMenu));
  EXPECT_TRUE(IsKeyDown(0x10));

  // On a Mac host, Control reads Alt's state and Alt reads Control's, while other keys read their
  // own.
  UnderWine(kMacAnswer);
  EXPECT_FALSE(IsKeyDown(kVkControl));
  platform.Keyboard.SetKeyState(kVkMenu, 0x8000);
  platform.Keyboard.SetKeyState(kVkControl, 0);
  EXPECT_TRUE(IsKeyDown(kVkControl));
  EXPECT_FALSE(IsKeyDown(kVkMenu));
  EXPECT_TRUE(IsKeyDown(0x10));
}

}  // namespace
}  // namespace ostrevin
