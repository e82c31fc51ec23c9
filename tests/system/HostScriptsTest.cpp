// HostScriptsTest.cpp - host scripts through their wrapper, and path translation, against a simulated host.
#include "system/HostScripts.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Exceptions.h"
#include "system/DataFolders.h"
#include "system/WineDetection.h"
#include "HostSimulator.h"

namespace ostrevin {
namespace {

// The program's temporary folder, below the folder SetUp registers as special folder 28. Each
// run's wrapper, script, output and marker are made here, so tests inspect it afterwards.
constexpr const wchar_t* kTemp = L"C:\\users\\ann\\AppData\\Local\\Halvorn\\ostrevin\\Temp\\";

// SetUp makes the platform look like Wine: WINESERVER names an existing file, WINEPREFIX gives the
// host prefix, and drive Z exists. The environment must be set before InitializeWineDetection,
// which NotWine runs again after changing it.
class HostScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Environment.Set(L"WINESERVER", L"C:\\wine\\wineserver");
    platform.Files.AddFile(L"C:\\wine\\wineserver");
    platform.Environment.Set(L"WINEPREFIX", L"/home/ann/.wine");
    platform.Files.AddFolder(L"Z:\\");
    platform.Files.SetSpecialFolder(28, L"C:\\users\\ann\\AppData\\Local");
    InitializeWineDetection();
    InitializeHostScripts();
  }
  void TearDown() override {
    FinalizeHostScripts();
    FinalizeDataFolders();
    FinalizeWineDetection();
  }

  void NotWine() {
    platform.Environment.Unset(L"WINESERVER");
    InitializeWineDetection();
  }

  // The scripts run so far, by name, "|"-separated.
  std::wstring Names() const {
    std::wstring names;
    for (const auto& run : host.Runs) names += (names.empty() ? L"" : L"|") + run.Name;
    return names;
  }

  // platform is declared before host, which keeps a reference to it. host installs itself as the
  // host-script wait and removes itself when destroyed, which happens before platform is
  // destroyed.
  FakePlatform platform;
  HostSimulator host{platform};
};

TEST_F(HostScriptsTest, RunsTheScriptThroughAWrapperAndReturnsItsOutputTrimmedAsCrLfLines) {
  // The output has a leading space, LF and CRLF line ends, a lone 0xE9 byte and trailing CR/LF.
  // The expected text is trimmed at both ends, every line end becomes CRLF, and the byte is read
  // as the single character U+00E9.
  host.Answer = [](const std::wstring&, const std::string&) { return std::string(" a\nb\r\ncaf\xE9\r\r\n\n"); };
  EXPECT_EQ(Wine_RunShellScript(L"Probe", L"echo a\r\necho b"), L"a\r\nb\r\ncaf\u00E9");

  const auto& run = host.Runs.back();
  EXPECT_EQ(run.Name, L"Probe");
  EXPECT_EQ(run.Script, "#!/bin/sh\necho a\necho b\n");
  const std::string hostTemp = "/home/ann/.wine/dosdevices/c:/users/ann/AppData/Local/Halvorn/ostrevin/Temp/";
  // The wrapper sends the script's output and errors to Probe.out and then writes the exit status
  // to Probe.done. The simulator follows the same order, writing the marker last.
  EXPECT_EQ(run.Wrapper, "#!/bin/sh\n'/bin/sh' '" + hostTemp + "Probe.sh' >'" + hostTemp + "Probe.out' 2>&1\necho $? >'" +
                             hostTemp + "Probe.done'\n");
  const auto& started = platform.Programs.Runs().back();
  EXPECT_EQ(started.CommandLine, L"/bin/sh \"/home/ann/.wine/dosdevices/c:/users/ann/AppData/Local/Halvorn/ostrevin/Temp/Probe.run.sh\"");
  EXPECT_EQ(started.ShowCmd, kShowCmdHidden);
  EXPECT_EQ(started.Folder, L"");
  // Nothing of the run is left.
  EXPECT_TRUE(platform.Files.FileNames(kTemp).empty());
}

TEST_F(HostScriptsTest, AScriptThatDoesNotFinishInTimeRaisesAndLeavesItsFiles) {
  Wine_ConvertDosPathToNative(L"C:\\a");  // the known folders, found by scripts of their own
  host.Hanging = {L"Stuck"};
  // Two limits show that the wait follows the argument: on the fake clock it lasts at least the
  // limit and less than 100 ms beyond it. The second pass runs over the files the first pass left.
  for (const int seconds : {60, 2}) {
    const std::uint32_t before = platform.Ticks.Now;
    try {
      Wine_RunShellScript(L"Stuck", L"sleep 1000", seconds);
      ADD_FAILURE() << "no time-out";
    } catch (const EVemGeneralError& e) {
      EXPECT_EQ(e.Message(), L"Host script \"Stuck\" did not finish within " + std::to_wstring(seconds) + L" seconds.");
    }
    const std::uint32_t waited = platform.Ticks.Now - before;
    EXPECT_GE(waited, seconds * 1000u);
    EXPECT_LT(waited, seconds * 1000u + 100);
    // The simulator never answers a hanging script, so no .out or .done appears, and the script
    // and its wrapper stay.
    EXPECT_EQ(platform.Files.FileNames(kTemp), (std::vector<std::wstring>{L"stuck.run.sh", L"stuck.sh"}));
  }
}

// Markers from an earlier run of the same name are already present; if they were taken for the new
// run, the result would be "old".
TEST_F(HostScriptsTest, AMarkerLeftByAnEarlierRunIsNotTakenForTheNewOne) {
  platform.Files.AddFile(std::wstring(kTemp) + L"Late.done");
  platform.Files.AddFile(std::wstring(kTemp) + L"Late.out", Bytes{'o', 'l', 'd'});
  host.Answer = [](const std::wstring&, const std::string&) { return std::string("new"); };
  EXPECT_EQ(Wine_RunShellScript(L"Late", L"echo new"), L"new");
}

// Both calls raise before anything is written or started, so no program runs and neither temp
// folder gets a file.
TEST_F(HostScriptsTest, OutsideWineNoScriptRunsAndNoFileIsMade) {
  NotWine();
  try {
    Wine_RunShellScript(L"Probe", L"pwd");
    ADD_FAILURE() << "ran outside Wine";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), L"Internal Error: Can only run script under Wine.");
  }
  try {
    Wine_ConvertDosPathToNative(L"Z:\\a");
    ADD_FAILURE() << "translated outside Wine";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), L"Internal Error: Wine_ConvertDosPathToNative can only be used under WINE.");
  }
  EXPECT_TRUE(platform.Programs.Runs().empty());
  EXPECT_TRUE(platform.Files.FileNames(platform.Files.Temp).empty());
  EXPECT_TRUE(platform.Files.FileNames(kTemp).empty());
}

// The output is trimmed and counts only as a single line starting with "/", which then becomes a
// drive Z path with backslashes. Two lines, a relative line or no output give "".
TEST_F(HostScriptsTest, HomePathIsTheSingleAbsoluteLineTheHostPrints) {
  struct Case {
    std::string Output;
    std::wstring Expected;
  } cases[] = {
      {"/Users/ann\n", L"Z:\\Users\\ann"},
      {"  /home/ann  \n", L"Z:\\home\\ann"},
      {"sh: cd: no home\n/\n", L""},
      {"home\n", L""},
      {"", L""},
  };
  for (const Case& c : cases) {
    // c is captured by reference, so each case answers with its own output; every other run gets
    // nothing.
    host.Answer = [&](const std::wstring& name, const std::string&) {
      return name == L"GetAbsHomePath" ? c.Output : std::string();
    };
    EXPECT_EQ(Wine_GetHomePath(), c.Expected) << c.Output;
    EXPECT_EQ(host.Runs.back().Script, "#!/bin/sh\ncd ~\npwd\n");
  }
}

TEST_F(HostScriptsTest, NativeToDosPath) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"/Users/x/Library", L"Z:\\Users\\x\\Library"},
      {L"/", L"Z:\\"},
      {L"a/b", L"a\\b"},
      {L"C:\\no\\slash", L"C:\\no\\slash"},
      {L"", L""},
  };
  for (const auto& [host, dos] : cases) EXPECT_EQ(Wine_NativeToDosPath(host), dos) << host;
}

// Only an upper-case "Z:" path is already a host path, with either separator. Any other drive,
// lower-case "z:" included, goes under WINEPREFIX/dosdevices with the letter lower-cased and the
// rest unchanged. With no answers from the host, the plain join is used.
TEST_F(HostScriptsTest, PlainTranslationOfDrivesAndTheShapeErrors) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"Z:\\Users\\x\\a.txt", L"/Users/x/a.txt"},
      {L"Z:/tmp/b", L"/tmp/b"},
      {L"Z:\\", L"/"},
      {L"C:\\data\\a b.txt", L"/home/ann/.wine/dosdevices/c:/data/a b.txt"},
      {L"z:\\x", L"/home/ann/.wine/dosdevices/z:/x"},
      {L"", L""},
  };
  // Drive Z's paths are host paths already: no script looks for the known
  // folders.
  EXPECT_EQ(Wine_ConvertDosPathToNative(L"Z:\\tmp\\c"), L"/tmp/c");
  EXPECT_TRUE(platform.Programs.Runs().empty());
  for (const auto& [dos, native] : cases) EXPECT_EQ(Wine_ConvertDosPathToNative(dos), native) << dos;

  // "Z:" is too short. A bare name, a drive-relative path and a UNC path each fail as not fully
  // qualified.
  const std::pair<std::wstring, std::wstring> errors[] = {
      {L"Z:", L"Internal Error: Expected dos path (Z:) to be longer."},
      {L"abc", L"Internal Error: Expected dos path (abc) to be fully qualified."},
      {L"C:x\\y", L"Internal Error: Expected dos path (C:x\\y) to be fully qualified."},
      {L"\\\\server\\share", L"Internal Error: Expected dos path (\\\\server\\share) to be fully qualified."},
  };
  for (const auto& [dos, message] : errors) {
    try {
      Wine_ConvertDosPathToNative(dos);
      ADD_FAILURE() << "no error for " << testing::PrintToString(dos);
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

// The host answers three scripts: the link of dosdevices/c:, the absolute folder that link
// reaches, and the link of the Documents folder. Mounts lets the simulator find files named by the
// resolved drive_c path.
TEST_F(HostScriptsTest, DriveLinksAndKnownFoldersResolveThroughTheHost) {
  platform.Files.SetSpecialFolder(5, L"C:\\users\\ann\\Documents");
  host.Mounts = {{L"/home/ann/.wine/drive_c/", L"C:/"}};
  host.Answer = [](const std::wstring& name, const std::string& script) -> std::string {
    if (name == L"GetSymbolicLink" && script.find("file -h \"c:\"") != std::string::npos)
      return "C:: symbolic link to ../drive_c\n";
    if (name == L"GetAbsPath") return "/home/ann/.wine/drive_c\n";
    if (name == L"GetSymbolicLink" && script.find("file -h \"Documents\"") != std::string::npos)
      return "Documents: symbolic link to /home/ann/Documents  \n";
    return {};
  };
  // Known-folder prefixes match regardless of case, but only at a folder boundary, so "Documents2"
  // stays under drive_c. The spaces after the link target are trimmed.
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"C:\\USERS\\ann\\documents\\x.txt", L"/home/ann/Documents/x.txt"},
      {L"C:\\users\\ann\\Documents", L"/home/ann/Documents"},
      {L"C:\\users\\ann\\Documents2\\y", L"/home/ann/.wine/drive_c/users/ann/Documents2/y"},
      {L"C:\\data\\a.txt", L"/home/ann/.wine/drive_c/data/a.txt"},
  };
  for (const auto& [dos, native] : cases) EXPECT_EQ(Wine_ConvertDosPathToNative(dos), native) << dos;

  bool sawDrive = false, sawAbsolute = false, sawDocuments = false;
  for (const auto& run : host.Runs) {
    sawDrive |= run.Script == "#!/bin/sh\ncd \"/home/ann/.wine/dosdevices\"\nfile -h \"c:\"\n";
    sawAbsolute |= run.Script == "#!/bin/sh\ncd \"/home/ann/.wine/dosdevices\"\ncd \"../drive_c\"\npwd\n";
    sawDocuments |= run.Script == "#!/bin/sh\ncd \"/home/ann/.wine/drive_c/users/ann\"\nfile -h \"Documents\"\n";
  }
  EXPECT_TRUE(sawDrive && sawAbsolute && sawDocuments) << testing::PrintToString(Names());
}

// A prefix holding quotes and shell commands is only joined as text, and no program is started.
TEST_F(HostScriptsTest, AHostileWinePrefixReachesNoScript) {
  platform.Environment.Set(L"WINEPREFIX", L"/tmp/\"; rm -rf ~; \"");
  EXPECT_EQ(Wine_ConvertDosPathToNative(L"C:\\a"), L"/tmp/\"; rm -rf ~; \"/dosdevices/c:/a");
  EXPECT_TRUE(platform.Programs.Runs().empty());
}

}  // namespace
}  // namespace ostrevin
