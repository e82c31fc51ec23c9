// ErrorLogTest.cpp - error events and the log files written under Wine.
#include "system/ErrorLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "fakes/FakePlatform.h"
#include "system/DataFolders.h"
#include "system/WineDetection.h"

namespace ostrevin {
namespace {

// Special-folder number for the local application data folder, as in the data folder tests.
constexpr int kLocalAppData = 28;
// "Saver" matches the executable name set in SetUp, as does the event source checked below.
constexpr const wchar_t* kLogFolder = L"C:\\Users\\ann\\AppData\\Local\\Halvorn\\Saver\\EventLogs";
// Ticks on the fake clock: ten million per second, and an hour is 3,600 of those.
constexpr std::int64_t kOneHour = 36'000'000'000;
constexpr std::int64_t kOneSecond = 10'000'000;

class ErrorLogTest : public ::testing::Test {
 protected:
  // Without Wine variables, detection in SetUp sees plain Windows. Tests that want Wine call
  // UnderWine afterwards.
  void SetUp() override {
    platform.Modules.SetExecutable(L"C:\\Tools\\Saver.exe");
    platform.Files.SetSpecialFolder(kLocalAppData, L"C:\\Users\\ann\\AppData\\Local");
    // 2023-12-31 23:30:05.250 UTC, in a zone an hour ahead: the local time
    // is in the next year.
    platform.Files.Now = 133'485'390'052'500'000;
    platform.Files.LocalOffset = kOneHour;
    InitializeWineDetection();
  }
  void TearDown() override {
    FinalizeDataFolders();
    FinalizeWineDetection();
  }

  // A WINESERVER naming an existing file is all these tests set up before detecting Wine.
  void UnderWine() {
    platform.Environment.Set(L"WINESERVER", L"C:\\wine\\wineserver");
    platform.Files.AddFile(L"C:\\wine\\wineserver");
    InitializeWineDetection();
  }

  std::vector<std::wstring> LogFiles() const { return platform.Files.FileNames(kLogFolder); }

  FakePlatform platform;
};

// Builds the expected bytes: the FF FE order mark, then each character as low byte and high byte.
// For example, L'A' (0x41) gives 41 00. Only 16 bits per character are kept.
std::vector<std::uint8_t> Utf16LEWithBom(const std::wstring& text) {
  std::vector<std::uint8_t> bytes{0xFF, 0xFE};
  for (wchar_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
  }
  return bytes;
}

// The local time is 23:30:05 UTC plus one hour, which is 2024-01-01 00:30:05. That gives
// Log_20240101_003005 with counter 000; the .250 milliseconds play no part. Each lone \n becomes
// \r\n, an existing \r\n is not doubled, and a final \r\n is added.
TEST_F(ErrorLogTest, TheFileIsNamedAfterTheLocalTimeAndHoldsTheTextAsUtf16WithCrLf) {
  UnderWine();
  WriteErrorLogFile(L"Could not save \u00ABa.txt\u00BB\nsecond line\r\nthird");
  ASSERT_EQ(LogFiles(), std::vector<std::wstring>{L"log_20240101_003005_000.txt"});
  EXPECT_EQ(platform.Files.Bytes(std::wstring(kLogFolder) + L"\\Log_20240101_003005_000.txt"),
            Utf16LEWithBom(L"Could not save \u00ABa.txt\u00BB\r\nsecond line\r\nthird\r\n"));
}

// The counter skips names already taken, whether by a file (000) or a folder (001). So "one" gets
// 002 and "two" gets 003. A new second starts again at 000.
TEST_F(ErrorLogTest, ErrorsOfOneSecondCountUpAndANewSecondStartsAtZero) {
  UnderWine();
  platform.Files.AddFile(std::wstring(kLogFolder) + L"\\Log_20240101_003005_000.txt", {'o', 'l', 'd'});
  platform.Files.AddFolder(std::wstring(kLogFolder) + L"\\Log_20240101_003005_001.txt");
  WriteErrorLogFile(L"one");
  WriteErrorLogFile(L"two");
  platform.Files.Now += kOneSecond;
  WriteErrorLogFile(L"three");
  EXPECT_EQ(LogFiles(), (std::vector<std::wstring>{L"log_20240101_003005_000.txt", L"log_20240101_003005_002.txt",
                                                   L"log_20240101_003005_003.txt", L"log_20240101_003006_000.txt"}));
  // What was there stays as it was.
  EXPECT_EQ(platform.Files.Bytes(std::wstring(kLogFolder) + L"\\Log_20240101_003005_000.txt"),
            (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(platform.Files.Bytes(std::wstring(kLogFolder) + L"\\Log_20240101_003005_002.txt"),
            Utf16LEWithBom(L"one\r\n"));
}

// A log folder that cannot be created raises EVemGeneralError. A log folder that exists but
// refuses the new file raises EFCreateError.
TEST_F(ErrorLogTest, AFolderOrFileThatCannotBeMadeRaises) {
  UnderWine();
  platform.Files.Refuse(L"C:\\Users\\ann\\AppData\\Local\\Halvorn");
  EXPECT_THROW(WriteErrorLogFile(L"lost"), EVemGeneralError);

  platform.Files.AddFolder(kLogFolder);
  platform.Files.Refuse(kLogFolder);
  EXPECT_THROW(WriteErrorLogFile(L"lost"), EFCreateError);
}

// Under Wine the message is written both to a log file and to the event log, with the executable's
// name as the event source.
TEST_F(ErrorLogTest, UnderWineAnErrorGoesToAFileAndToTheEventLog) {
  UnderWine();
  LogErrorEvent(L"It failed.");
  EXPECT_EQ(LogFiles(), std::vector<std::wstring>{L"log_20240101_003005_000.txt"});
  ASSERT_EQ(platform.Events.Reports.size(), 1u);
  EXPECT_EQ(platform.Events.Reports[0].Source, L"Saver");
  EXPECT_EQ(platform.Events.Reports[0].Text, L"It failed.");
}

// On plain Windows no log folder is made at all.
TEST_F(ErrorLogTest, OnWindowsAnErrorGoesToTheEventLogOnly) {
  LogErrorEvent(L"It failed.");
  EXPECT_FALSE(platform.Files.FolderExists(kLogFolder));
  ASSERT_EQ(platform.Events.Reports.size(), 1u);
  EXPECT_EQ(platform.Events.Reports[0].Source, L"Saver");
}

// LogErrorEvent swallows failures. A file that cannot be written still lets the event be reported,
// and a failing event log leaves no report, yet neither raises.
TEST_F(ErrorLogTest, NeitherAFailingFileNorAFailingEventLogRaises) {
  UnderWine();
  platform.Files.Refuse(L"C:\\Users\\ann\\AppData\\Local\\Halvorn");
  LogErrorEvent(L"no file");
  // The event log still hears of it.
  ASSERT_EQ(platform.Events.Reports.size(), 1u);
  EXPECT_EQ(platform.Events.Reports[0].Text, L"no file");

  platform.Events.Fails = true;
  LogErrorEvent(L"nowhere");
  EXPECT_EQ(platform.Events.Reports.size(), 1u);
}

}  // namespace
}  // namespace ostrevin
