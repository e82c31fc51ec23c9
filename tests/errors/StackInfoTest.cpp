// StackInfoTest.cpp - the record each raise leaves, the inner traces, and the event-log budget.
#include "errors/StackInfo.h"

#include <gtest/gtest.h>

#include "core/CxxRuntime.h"
#include "errors/StackTestFixture.h"

namespace ostrevin {
namespace {

using StackInfoTest = StackTestFixture;

// Trace that the fixture's raise from the thrower yields, with the runtime frames already cut;
// several tests compare against it.
constexpr const wchar_t* kSaverTrace =
    L"Stack list, generated 2026-12-12 22:34:02\r\n"
    L"[0000000140003030] AttachmentSaver.SaveAttachments (Line 52, \"AttachmentSaver.cpp\")\r\n"
    L"[0000000140004040] MainForm.TForm1::Drop (Line 7, \"MainForm_win.cpp\")";

TEST_F(StackInfoTest, ARaiseAttachesItsFramesAndRecordToTheException) {
  const std::exception_ptr p = Raised(EVemGeneralError(L"Disk full"));

  const Exception& e = Of(p);
  ASSERT_NE(e.StackInfo(), nullptr);
  // The record is that of a C++ raise, with the runtime's raise code.
  EXPECT_EQ(e.StackInfo()->ExceptRec.ExceptionCode, kCxxRaiseCode);
  EXPECT_EQ(platform.Stacks.LastStackPointer, 0x7000u);
  EXPECT_TRUE(platform.Stacks.LastRaw);
  // The raise machinery is cut and the thrower's return address stands for
  // the raise address, so no ">> " line is needed.
  EXPECT_EQ(e.StackTrace(), kSaverTrace);
  // The reported raise address is the thrower's return address, not an address inside the
  // runtime's throw routine.
  EXPECT_EQ(ReportedRecord(*e.StackInfo()).ExceptionAddress, kThrower);
}

TEST_F(StackInfoTest, TheRaiseAddressSkipsStaleFramesOfTheRuntimeAfterTheRaiseRoutine) {
  // A stale return address into __cxa_allocate_exception, lying right after the throw routine,
  // must be cut along with it.
  platform.Stacks.Locations[0x140007070] = {L"Saver.exe", L"", L"__cxa_allocate_exception", L"", 0};
  platform.Stacks.Stack = {kUnwinder, kThrowRoutine, 0x140007070, kThrower, kCaller};
  const std::exception_ptr p = Raised(EVemGeneralError(L"Disk full"));
  EXPECT_EQ(ReportedRecord(*Of(p).StackInfo()).ExceptionAddress, kThrower);
  EXPECT_EQ(Of(p).StackTrace(), kSaverTrace);
}

TEST_F(StackInfoTest, AnExceptionNeverRaisedHasNoTrace) {
  const EVemGeneralError e(L"Disk full");
  EXPECT_EQ(e.StackInfo(), nullptr);
  EXPECT_EQ(e.StackTrace(), L"");
}

TEST_F(StackInfoTest, ARaiseInsideAHandlerKeepsTheHandledExceptionAsInnerText) {
  const std::exception_ptr first = Raised(EVemGeneralError(L"Disk full"));
  std::exception_ptr second;
  try {
    std::rethrow_exception(first);
  } catch (const Exception&) {
    // This raise happens while the first exception is being handled, so that exception's class,
    // message and trace are kept, indented, between dashed lines.
    second = Raised(EVemInternalError(L"Internal Error: save failed"));
  }

  const std::wstring trace = Of(second).StackTrace();
  EXPECT_EQ(trace, std::wstring(kSaverTrace) +
                       L"\r\n    --------------------------------"
                       L"\r\n    EVemGeneralError: Disk full"
                       L"\r\n    --------------------------------"
                       L"\r\n    Stack list, generated 2026-12-12 22:34:02"
                       L"\r\n    [0000000140003030] AttachmentSaver.SaveAttachments (Line 52, \"AttachmentSaver.cpp\")"
                       L"\r\n    [0000000140004040] MainForm.TForm1::Drop (Line 7, \"MainForm_win.cpp\")");
}

TEST_F(StackInfoTest, AnExceptionThatWrapsAnInnerOneAddsNoInnerText) {
  const std::exception_ptr first = Raised(EVemGeneralError(L"Disk full"));
  std::exception_ptr second;
  try {
    std::rethrow_exception(first);
  } catch (const Exception&) {
    // Here the handled exception is passed in as the inner one, so no inner text is kept.
    second = Raised(EVemInternalError(L"Internal Error: save failed", std::current_exception()));
  }
  EXPECT_EQ(Of(second).StackInfo()->InnerExceptStackTrace, L"");
}

TEST_F(StackInfoTest, RaisingTheSameObjectAgainKeepsTheFirstTraceAndTakesNewFrames) {
  const std::exception_ptr p = Raised(EVemGeneralError(L"Disk full"));
  TStackInfoList* first = Of(p).StackInfo();
  platform.Stacks.Stack = {kUnwinder, kThrowRoutine, kCaller};

  // Raising the same object again keeps the same record; the old trace moves into the inner text
  // unindented, under its class and message, and the frames are replaced.
  Raise(p);

  EXPECT_EQ(Of(p).StackInfo(), first);  // renewed in place
  EXPECT_EQ(first->InnerExceptStackTrace, std::wstring(L"EVemGeneralError: Disk full\r\n"
                                                       L"--------------------------------\r\n") +
                                              kSaverTrace);
  EXPECT_EQ(first->stackTrace->Frames, (std::vector<std::uintptr_t>{kUnwinder, kThrowRoutine, kCaller}));
}

TEST_F(StackInfoTest, TheFirstFiftyRaisesWriteAnEventLogEntryAndASilentAbortUsesOneUp) {
  // EAbort uses up one entry of the budget but writes no log entry, so all the raises together
  // leave one fewer report than the budget.
  Raised(EAbort());
  for (int i = 1; i < kEventLogEntries; ++i) Raised(EVemGeneralError(L"Disk full"));
  EXPECT_EQ(platform.Events.Reports.size(), static_cast<std::size_t>(kEventLogEntries - 1));
  EXPECT_EQ(RemainingEventLogEntries(), 0);

  // Once the budget is used up, a further raise writes nothing.
  Raised(EVemGeneralError(L"The 51st"));
  EXPECT_EQ(platform.Events.Reports.size(), static_cast<std::size_t>(kEventLogEntries - 1));

  EXPECT_EQ(platform.Events.Reports.front().Source, L"Saver");
  EXPECT_EQ(platform.Events.Reports.front().Text,
            std::wstring(L"EVemGeneralError: Disk full\r\n"
                         L"Exception Address: 0000000140003030\r\n"
                         L"--------------------------------\r\n") +
                kSaverTrace + L"\r\n");
}

TEST_F(StackInfoTest, AnExternalExceptionIsLoggedByItsCodeWithItsAddressUnderTheHeader) {
  platform.Stacks.Stack = {kCaller};
  TExceptionRecord violation;
  // A code that is not a C++ raise is logged under "External Exception:" with the code in hex.
  violation.ExceptionCode = 0xC0000005;
  violation.ExceptionAddress = kOutside;
  violation.NumberParameters = 2;

  const std::shared_ptr<TStackInfoList> info = GetExceptionStackInfo(violation, 0x7000);

  ASSERT_NE(info, nullptr);
  // A record that is not a C++ raise carries no exception object.
  EXPECT_EQ(ExceptionObjectOf(violation), nullptr);
  ASSERT_EQ(platform.Events.Reports.size(), 1u);
  EXPECT_EQ(platform.Events.Reports[0].Text,
            L"External Exception: C0000005\r\n"
            L"Exception Address: 00007FF812345678\r\n"
            L"--------------------------------\r\n"
            L"Stack list, generated 2026-12-12 22:34:02\r\n"
            L">> (00007FF812345678) [00007FF812345678]\r\n"
            L"[0000000140004040] MainForm.TForm1::Drop (Line 7, \"MainForm_win.cpp\")\r\n");
}

TEST_F(StackInfoTest, TheThreadNamingNotificationAndForeignObjectsAreNoExceptions) {
  TExceptionRecord naming;
  naming.ExceptionCode = kThreadNamingCode;
  // The thread-naming notification is no error: it yields no record and writes no log entry.
  EXPECT_EQ(GetExceptionStackInfo(naming, 0), nullptr);
  EXPECT_TRUE(platform.Events.Reports.empty());

  const std::exception_ptr number = std::make_exception_ptr(42);
  // A thrown int yields no object, while a std::exception-derived object is returned as it was
  // thrown.
  EXPECT_EQ(ExceptionObjectOf(CxxRaiseOf(number)), nullptr);
  const std::exception_ptr standard = std::make_exception_ptr(std::runtime_error("bad"));
  EXPECT_EQ(ExceptionObjectOf(CxxRaiseOf(standard)), ExceptionOf(standard));
}

TEST_F(StackInfoTest, ACaptureThatFailsGivesNoRecordAndDoesNotThrow) {
  // Without a stack walker the capture cannot run; the raise goes on.
  PortSlot<StackWalker>() = nullptr;
  const std::exception_ptr p = std::make_exception_ptr(EVemGeneralError(L"x"));
  // Without a stack walker the capture yields no record and does not throw, so the raise itself
  // goes on.
  EXPECT_EQ(GetExceptionStackInfo(CxxRaiseOf(p), 0), nullptr);
  // The walker is restored so later tests can capture stacks again.
  PortSlot<StackWalker>() = &platform.Stacks;
}

}  // namespace
}  // namespace ostrevin
