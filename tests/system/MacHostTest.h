// MacHostTest.h - a test fixture that plays Wine on a Mac host (or another host) for the AppleScript and shell-opening tests.
//
//   class MyTest : public MacHostTest {};
//   TEST_F(MyTest, ...) {
//     UnderWine();                          // a Mac; UnderWine(false): Linux
//     Outputs[L"OpenFile"] = "some error";  // what the host prints for a run
//     ...
//     EXPECT_EQ(AppleScriptRuns(), L"OpenFile");
//   }
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "system/DataFolders.h"
#include "system/HostScripts.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"
#include "HostSimulator.h"

namespace ostrevin {

// The program's temporary folder on the Mac host: in the host user's
// Application Support folder, on drive Z.
inline constexpr const wchar_t* kMacTemp = L"Z:\\Users\\ann\\Library\\Application Support\\Halvorn\\ostrevin\\Temp\\";

class MacHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeWineDetection();
    InitializeWineHost();
    InitializeHostScripts();
  }
  void TearDown() override {
    FinalizeDataFolders();
    FinalizeHostScripts();
    FinalizeWineHost();
    FinalizeWineDetection();
  }

  // Under Wine, on a Mac unless `mac` is false. The host answers each run
  // from Outputs; the AppleScript file of a run is kept in Scripts as the
  // host would read it.
  void UnderWine(bool mac = true) {
    platform.Environment.Set(L"WINESERVER", L"C:\\wine\\wineserver");
    platform.Files.AddFile(L"C:\\wine\\wineserver");
    platform.Environment.Set(L"WINEPREFIX", L"/Users/ann/.wine");
    platform.Files.AddFolder(L"Z:\\");
    platform.Files.SetSpecialFolder(28, L"C:\\users\\ann\\AppData\\Local");
    InitializeWineDetection();
    Outputs[L"GetMacVersion"] =
        mac ? "ProductName:\tMac OS X\nProductVersion:\t10.6.8\n" : "sh: 1: sw_vers: not found\n";
    Outputs[L"GetAbsHomePath"] = "/Users/ann\n";
    host.Answer = [this](const std::wstring& name, const std::string&) {
      const std::wstring file = std::wstring(kMacTemp) + name + L".applescript";
      if (platform.Files.FileExists(file)) Scripts[name] = platform.Files.ReadAllBytes(file);
      return Outputs[name];
    };
  }

  // The runs of the host program osascript, by name, "|"-separated.
  std::wstring AppleScriptRuns() const {
    std::wstring names;
    for (const auto& run : host.Runs)
      if (run.Wrapper.find("'/usr/bin/osascript'") != std::string::npos)
        names += (names.empty() ? L"" : L"|") + run.Name;
    return names;
  }

  FakePlatform platform;
  HostSimulator host{platform};
  std::map<std::wstring, std::string> Outputs;
  std::map<std::wstring, Bytes> Scripts;
};

}  // namespace ostrevin
