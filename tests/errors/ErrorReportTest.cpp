// ErrorReportTest.cpp - the details text: the program line, the exception chain, the controls and the extra lines.
#include "errors/ErrorReport.h"

#include <gtest/gtest.h>

#include "errors/StackTestFixture.h"
#include "platform/OleError.h"
#include "fakes/VersionBlockBuilder.h"
#include "system/FileVersion.h"

namespace ostrevin {
namespace {

class ErrorReportTest : public StackTestFixture {
 protected:
  void SetUp() override {
    StackTestFixture::SetUp();
    platform.Modules.SetExecutable(L"C:\\Tools\\MyApp.exe");
    platform.Files.AddFile(L"C:\\Tools\\MyApp.exe");
    platform.Modules.SetVersionResource(L"C:\\Tools\\MyApp.exe",
                                        VersionBlockBuilder().FileVersion({2, 1, 51, 555}).Build());
    // This runs after the version resource is registered. TearDown finalizes it before the base
    // fixture tears down, which reverses this order.
    InitializeVemLXVerUtils();
  }
  void TearDown() override {
    // The extra-details hook is global, so clearing it keeps a hook set by one test out of the
    // details that later tests build.
    SetExtraDetailsHook(nullptr);
    FinalizeVemLXVerUtils();
    StackTestFixture::TearDown();
  }

  // Builds the details into a string list and joins them; as the expected texts show, every line
  // ends in CRLF, the last one included.
  static std::wstring Details(const TReportSubject& subject) {
    TVemStringList lines;
    BuildDetails(subject, lines);
    return lines.Text();
  }
};

// Each rule ends in column 100: 100 dashes at the top level, 4 spaces plus 96 dashes at depth one,
// and 8 spaces plus 92 dashes at depth two.
const std::wstring kRule100(100, L'-');
const std::wstring kRule96 = L"    " + std::wstring(96, L'-');
const std::wstring kRule92 = L"        " + std::wstring(92, L'-');

// Each nested cause is printed as its own block, indented four more spaces, and continuation lines
// of a message ("Try again.") are indented too. The OLE code appears in hex and as a signed
// decimal: 0x80030070 read as int32 is 2147680368 - 4294967296 = -2147286928.
TEST_F(ErrorReportTest, TheChainIsIndentedByFourAndEveryRuleEndsInColumnHundred) {
  std::exception_ptr inner = Raised(EOleSysError(static_cast<std::int32_t>(0x80030070), L"Too large."));
  std::exception_ptr middle;
  // Rethrowing inside try makes the caught exception current, so std::current_exception hands the
  // inner exception to the middle one as its cause; the outer one is built the same way.
  try {
    std::rethrow_exception(inner);
  } catch (...) {
    middle = std::make_exception_ptr(EVemGeneralError(L"Could not save.\nTry again.", std::current_exception()));
  }
  std::exception_ptr outer;
  try {
    std::rethrow_exception(middle);
  } catch (...) {
    outer = std::make_exception_ptr(EVemInternalError(L"Internal Error: save failed", std::current_exception()));
  }

  // Only the inner exception was raised with a record: the blocks of the
  // other two have nothing between their rules.
  EXPECT_EQ(Details({ExceptionOf(outer), {}}),
            L"-------------------------------------\r\n"
            L"MyApp: 2.1 r51\r\n"
            L"-------------------------------------\r\n"
            L"Exception class: EVemInternalError\r\n"
            L"Exception address: 0000000000000000\r\n"
            L"Exception message: Internal Error: save failed\r\n" +
                kRule100 + L"\r\n" + kRule100 + L"\r\n" +
                L"    Exception class: EVemGeneralError\r\n"
                L"    Exception address: 0000000000000000\r\n"
                L"    Exception message: Could not save.\r\n"
                L"    Try again.\r\n" +
                kRule96 + L"\r\n" + kRule96 + L"\r\n" +
                L"        Exception class: EOleSysError\r\n"
                L"        Exception address: 0000000000000000\r\n"
                L"        Exception message: Too large.\r\n"
                L"        OLE Exception Code: 0x80030070 (-2147286928)\r\n" +
                kRule92 + L"\r\n" +
                L"        Stack list, generated 2026-12-12 22:34:02\r\n"
                L"        [0000000140003030] AttachmentSaver.SaveAttachments (Line 52, \"AttachmentSaver.cpp\")\r\n"
                L"        [0000000140004040] MainForm.TForm1::Drop (Line 7, \"MainForm_win.cpp\")\r\n" +
                kRule92 + L"\r\n");
}

TEST_F(ErrorReportTest, TheRaiseAddressOfTheReportedExceptionHeadsEveryBlock) {
  // Only the outer exception is raised; its EAbort cause is built with make_exception_ptr, yet the
  // cause's block is expected to carry the same address, 0000000140003030.
  std::exception_ptr p = Raised(EVemGeneralError(L"Disk full", std::make_exception_ptr(EAbort())));
  const std::wstring details = Details({ExceptionOf(p), {}});
  EXPECT_NE(details.find(L"\r\nException address: 0000000140003030\r\n"), std::wstring::npos) << details;
  EXPECT_NE(details.find(L"\r\n    Exception address: 0000000140003030\r\n"), std::wstring::npos) << details;
}

TEST_F(ErrorReportTest, ExtraInfoControlsAndTheExtraDetailsHook) {
  const EExtraInfoException e(L"Could not open.", L"  open (\"a.txt\")");
  SetExtraDetailsHook([](TVemStringList& lines) { lines.Add(L"Database: none"); });

  // The second text of EExtraInfoException is expected between the BEGIN and END banners. The
  // controls are listed in the order given, and the hook's line comes after the last rule.
  const std::wstring details = Details({&e, {{L"TEdit", L"FolderEdit"}, {L"TForm1", L"Form1"}}});

  // Cutting at the message skips the program line and the class and address lines, which this test
  // does not check.
  const std::wstring tail = details.substr(details.find(L"Exception message:"));
  EXPECT_EQ(tail, L"Exception message: Could not open.\r\n"
                  L"--------------------------\r\n"
                  L"---- Extra Info BEGIN ----\r\n"
                  L"--------------------------\r\n"
                  L"  open (\"a.txt\")\r\n"
                  L"--------------------------\r\n"
                  L"----- Extra Info END -----\r\n"
                  L"--------------------------\r\n" +
                      kRule100 + L"\r\n" + kRule100 + L"\r\n" +
                      L"Active Controls hierarchy:\r\n"
                      L"TEdit \"FolderEdit\"\r\n"
                      L"TForm1 \"Form1\"\r\n" +
                      kRule100 + L"\r\n" + L"Database: none\r\n");
}

// Counts how often the details are built and keeps the logged flag, so the test can see that the
// dialog's details are built and logged only once over two calls.
class FakeOpenReport final : public TOpenReport {
 public:
  std::wstring DetailsForLog() override {
    ++Built;
    return L"the open dialog's details";
  }
  bool DetailsLogged() const override { return Logged; }
  void MarkDetailsLogged() override { Logged = true; }
  int Built = 0;
  bool Logged = false;
};

TEST_F(ErrorReportTest, ASecondaryExceptionLogsTheOpenDialogsDetailsOnceThenItself) {
  FakeOpenReport dialog;
  std::exception_ptr p = Raised(EVemGeneralError(L"Second"));
  // The remaining-entry count is set to zero, yet three reports are still expected below.
  SetRemainingEventLogEntries(0);
  // Clearing drops any earlier reports, so the indices below count only these calls.
  platform.Events.Reports.clear();

  LogSecondaryException(*ExceptionOf(p), &dialog);
  LogSecondaryException(*ExceptionOf(p), &dialog);

  // The first call logs the dialog's details and then the exception. The second call finds
  // DetailsLogged true and logs only the exception, which makes three reports.
  ASSERT_EQ(platform.Events.Reports.size(), 3u);
  EXPECT_EQ(dialog.Built, 1);
  EXPECT_EQ(platform.Events.Reports[0].Text, L"the open dialog's details");
  // The secondary report is a header line, the class name, the message and a blank line, then the
  // stack list with no CRLF after its last line.
  EXPECT_EQ(platform.Events.Reports[1].Text,
            L"<----Secondary Exception Stack Trace---->\r\nEVemGeneralError\r\nSecond\r\n\r\n"
            L"Stack list, generated 2026-12-12 22:34:02\r\n"
            L"[0000000140003030] AttachmentSaver.SaveAttachments (Line 52, \"AttachmentSaver.cpp\")\r\n"
            L"[0000000140004040] MainForm.TForm1::Drop (Line 7, \"MainForm_win.cpp\")");

  // With the event log failing and no dialog given, the test passes only if no exception escapes
  // the call.
  platform.Events.Fails = true;
  LogSecondaryException(*ExceptionOf(p), nullptr);  // swallowed
}

}  // namespace
}  // namespace ostrevin
