// ErrorReportWinTest.cpp - stack records of real raises under Wine, and the log files of the first fifty.
#include "platform/WinApi_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/StringList.h"
#include "errors/ErrorReport.h"
#include "errors/StackInfo.h"
#include "errors/StackListText.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "platform/RaiseMonitor.h"
#include "platform/Win32Platform.h"
#include "system/DataFolders.h"
#include "system/Paths.h"
#include "system/WineDetection.h"

namespace ostrevin {
namespace {

std::wstring LogFolder() {
  // The same folder as the logs' folder in the error log tests: the maker folder under local app
  // data, then the test program's base name, then EventLogs.
  return AddBackslash(GetLocalAppDataFolder()) + L"Halvorn\\" + ExtractFileBaseName(GetAppExeName()) + L"\\EventLogs\\";
}

std::vector<std::wstring> Logs() {
  std::vector<std::wstring> names;
  for (const FileSystemEntry& entry : Current<FileSystem>().ListFolder(LogFolder()))
    if (!entry.Folder) names.push_back(entry.Name);
  // Sorted so that, with names made of time stamp and counter, the first file written comes first.
  std::sort(names.begin(), names.end());
  return names;
}

void RemoveLogs() {
  for (const std::wstring& name : Logs()) Current<FileSystem>().RemoveFile(LogFolder() + name);
}

// The line of the throw in ThrowFromHere.
int gThrowLine = 0;

// Kept out of line so its own frame appears in the trace.
[[gnu::noinline]] void ThrowFromHere(const wchar_t* message) {
  // The throw must stay on the very next line, because the expected frame text is built from this
  // number.
  gThrowLine = __LINE__ + 1;
  throw EVemGeneralError(message);
}

class ErrorReportWin : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeWineDetection();
    InitializeDataFolders();
    RemoveLogs();
    // Restores the full log budget before each test, since the fifty-raise test uses all of it.
    SetRemainingEventLogEntries(kEventLogEntries);
    InitializeVemTrxStackInfo();
  }
  void TearDown() override {
    FinalizeVemTrxStackInfo();
    RemoveLogs();
    FinalizeDataFolders();
    FinalizeWineDetection();
  }

  Win32Platform platform;
};

// The frame lines of a stack trace, without the header.
std::vector<std::wstring> FrameLines(const std::wstring& trace) {
  TVemStringList lines;
  lines.SetText(trace);
  std::vector<std::wstring> frames;
  for (int i = 1; i < lines.Count() && !lines[i].starts_with(L"    "); ++i) frames.push_back(lines[i]);
  return frames;
}

TEST_F(ErrorReportWin, ARaiseNamesTheThrowingFunctionItsFileAndLineFirst) {
  try {
    ThrowFromHere(L"Disk full");
    FAIL() << "no raise";
  } catch (const Exception& e) {
    const std::wstring trace = e.StackTrace();
    ASSERT_TRUE(trace.starts_with(L"Stack list, generated ")) << trace;
    const std::vector<std::wstring> frames = FrameLines(trace);
    ASSERT_FALSE(frames.empty()) << trace;
    EXPECT_NE(frames[0].find(L"ErrorReportWinTest."), std::wstring::npos) << trace;
    EXPECT_NE(frames[0].find(L"ThrowFromHere (Line " + std::to_wstring(gThrowLine) + L", \"ErrorReportWinTest.cpp\")"),
              std::wstring::npos)
        << trace;
    // The raise location must name the thrower, not a frame of the exception machinery.
    EXPECT_EQ(ExtractMethodName(ExtractRaiseLocation(trace)).ends_with(L"ThrowFromHere"), true) << trace;
    // The raise address is the thrower's: no ">> " line.
    EXPECT_EQ(trace.find(L">> "), std::wstring::npos) << trace;
  }
}

TEST_F(ErrorReportWin, ARethrowKeepsTheFirstTraceAsInnerText) {
  try {
    try {
      ThrowFromHere(L"Disk full");
    } catch (const Exception&) {
      // A plain rethrow of the same exception; the new trace starts at the catch site in the test,
      // and the first trace follows indented.
      throw;
    }
  } catch (const Exception& e) {
    const std::wstring trace = e.StackTrace();
    EXPECT_NE(trace.find(L"\r\n    EVemGeneralError: Disk full\r\n    --------------------------------\r\n    Stack list"),
              std::wstring::npos)
        << trace;
    const std::vector<std::wstring> frames = FrameLines(trace);
    ASSERT_FALSE(frames.empty()) << trace;
    EXPECT_NE(frames[0].find(L"ARethrowKeepsTheFirstTraceAsInnerText"), std::wstring::npos) << trace;
  }
}

TEST_F(ErrorReportWin, TheFirstFiftyRaisesLeaveUtf16LogFilesAndTheFiftyFirstNone) {
  ASSERT_TRUE(IsWine());
  for (int i = 1; i <= kEventLogEntries; ++i) {
    try {
      // The first message is not ASCII, so the UTF-16 file below proves the characters survive the
      // writing.
      ThrowFromHere(i == 1 ? L"Ошибка 错误" : L"Disk full");
    } catch (const Exception&) {
    }
  }
  std::vector<std::wstring> logs = Logs();
  ASSERT_EQ(logs.size(), static_cast<std::size_t>(kEventLogEntries));

  try {
    ThrowFromHere(L"The fifty-first");
  } catch (const Exception&) {
  }
  // Once the budget is used up, further raises add no file.
  EXPECT_EQ(Logs().size(), static_cast<std::size_t>(kEventLogEntries));

  const std::vector<std::uint8_t> bytes = Current<FileSystem>().ReadAllBytes(LogFolder() + logs.front());
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  // Skips the two-byte mark; wchar_t has two bytes on Windows, so each pair of bytes is one
  // character.
  const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  EXPECT_TRUE(text.starts_with(L"EVemGeneralError: Ошибка 错误\r\nException Address: ")) << text;
  EXPECT_NE(text.find(L"ThrowFromHere (Line "), std::wstring::npos) << text;
}

// volatile keeps the write through the null pointer from being removed, so the access violation
// really happens.
volatile int* gNowhere = nullptr;

[[gnu::noinline]] void WriteToNowhere() {
  // Kept alive across the write, so the unwind out of this frame has a destructor to run.
  std::wstring kept = L"unwound";  // a destructor to run on the way out
  *gNowhere = static_cast<int>(kept.size());
}

TEST_F(ErrorReportWin, AFaultInsideAGuardIsRaisedAsAnExternalExceptionWithTheFaultsRecord) {
  try {
    // Only inside the guard's scope is the access violation turned into an EExternalException that
    // the catch below can take.
    TFaultGuard guard;
    WriteToNowhere();
    FAIL() << "no fault";
  } catch (const EExternalException& e) {
    EXPECT_EQ(e.ExceptionCode(), 0xC0000005u);
    EXPECT_TRUE(e.Message().starts_with(L"Access violation at address ")) << e.Message();
    EXPECT_TRUE(e.Message().ends_with(L". Write of address 0000000000000000.")) << e.Message();
    ASSERT_NE(e.StackInfo(), nullptr);
    EXPECT_EQ(e.StackInfo()->ExceptRec.ExceptionCode, 0xC0000005u);
    // The faulting instruction is no return address: it heads the list.
    const std::wstring trace = e.StackTrace();
    const std::vector<std::wstring> frames = FrameLines(trace);
    ASSERT_FALSE(frames.empty()) << trace;
    // The line of the faulting instruction is marked with ">> [" and comes first, before any
    // return address.
    EXPECT_TRUE(frames[0].starts_with(L">> [")) << trace;
    EXPECT_NE(frames[0].find(L"WriteToNowhere (Line "), std::wstring::npos) << trace;
  }
  // The log has the fault once, as an external exception.
  const std::vector<std::wstring> logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  const std::vector<std::uint8_t> bytes = Current<FileSystem>().ReadAllBytes(LogFolder() + logs.front());
  const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  // The log entry is written from the fault's code, once, not also as a second exception.
  EXPECT_TRUE(text.starts_with(L"External Exception: C0000005\r\n")) << text;
}

}  // namespace
}  // namespace ostrevin
