// ErrorLogWinTest.cpp - error log files and error events against Wine's files, clock and event log.
#include "platform/WinApi_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Format.h"
#include "platform/EventLog.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "platform/Win32Platform.h"
#include "system/DataFolders.h"
#include "system/ErrorLog.h"
#include "system/Paths.h"
#include "system/WineDetection.h"

namespace ostrevin {
namespace {

// The maker's folder in the test prefix, this test program's folder in it,
// and the folder of its logs.
std::wstring MakerFolder() { return AddBackslash(GetLocalAppDataFolder()) + L"Halvorn\\"; }
std::wstring ProgramFolder() { return MakerFolder() + ExtractFileBaseName(GetAppExeName()) + L"\\"; }
std::wstring LogFolder() { return ProgramFolder() + L"EventLogs\\"; }

// "20240131_142501", the form the log names carry.
std::wstring LocalStamp() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return Format(L"%.4d%.2d%.2d_%.2d%.2d%.2d", {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond});
}

class ErrorLogWin : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeWineDetection();
    InitializeDataFolders();
    RemoveLogs();
  }
  void TearDown() override {
    RemoveLogs();
    const std::wstring program = ProgramFolder();
    const std::wstring maker = MakerFolder();
    FinalizeDataFolders();
    // The folders go when nothing else is left in them.
    FileSystem& files = Current<FileSystem>();
    for (const std::wstring& folder : {program + L"EventLogs", program + L"Temp", program, maker})
      files.RemoveFolder(folder);
    FinalizeWineDetection();
  }

  // The names of the log files, sorted.
  static std::vector<std::wstring> Logs() {
    std::vector<std::wstring> names;
    for (const FileSystemEntry& entry : Current<FileSystem>().ListFolder(LogFolder()))
      if (!entry.Folder) names.push_back(entry.Name);
    std::sort(names.begin(), names.end());
    return names;
  }
  static void RemoveLogs() {
    for (const std::wstring& name : Logs()) Current<FileSystem>().RemoveFile(LogFolder() + name);
  }

  Win32Platform platform;
};

TEST_F(ErrorLogWin, TwoErrorsOfOneSecondGetZeroAndOne) {
  ASSERT_TRUE(IsWine());
  // The clock may tick into the next second between the two; then the pair
  // proves nothing and is tried again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::wstring before = LocalStamp();
    WriteErrorLogFile(L"one\ntwo");
    WriteErrorLogFile(L"three");
    const std::wstring after = LocalStamp();
    const std::vector<std::wstring> logs = Logs();
    ASSERT_EQ(logs.size(), 2u);
    for (const std::wstring& name : logs) {
      ASSERT_EQ(name.size(), std::wstring(L"Log_20240131_142501_000.txt").size()) << name;
      EXPECT_EQ(name.substr(0, 4), L"Log_") << name;
      const std::wstring stamp = name.substr(4, 15);
      EXPECT_TRUE(before <= stamp && stamp <= after) << name << " not from " << before << " to " << after;
    }
    if (logs[0].substr(0, 20) != logs[1].substr(0, 20)) {
      RemoveLogs();
      continue;
    }
    EXPECT_EQ(logs[0].substr(20), L"000.txt");
    EXPECT_EQ(logs[1].substr(20), L"001.txt");
    const std::vector<std::uint8_t> expected = {0xFF, 0xFE, 'o', 0, 'n', 0,  'e', 0, '\r', 0, '\n', 0,
                                                't',  0,    'w', 0, 'o', 0, '\r', 0, '\n', 0};
    EXPECT_EQ(Current<FileSystem>().ReadAllBytes(LogFolder() + logs[0]), expected);
    return;
  }
  FAIL() << "every pair of errors fell into two seconds";
}

TEST_F(ErrorLogWin, AnErrorEventIsReportedAndUnderWineWrittenToAFile) {
  EXPECT_TRUE(Current<EventLog>().ReportError(ExtractFileBaseName(GetAppExeName()), L"adapter test"));
  LogErrorEvent(L"It failed.");
  const std::vector<std::wstring> logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  const std::vector<std::uint8_t> bytes = Current<FileSystem>().ReadAllBytes(LogFolder() + logs[0]);
  EXPECT_EQ(bytes.size(), 2u + 2u * std::wstring(L"It failed.\r\n").size());
}

}  // namespace
}  // namespace ostrevin
