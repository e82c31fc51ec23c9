// AppleScriptTest.cpp - AppleScripts and the Finder's opening of files and addresses, against a simulated Mac host.
#include "system/AppleScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/TextEncoding.h"
#include "system/DataFolders.h"
#include "system/HostScripts.h"
#include "system/RegistryValues.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"
#include "MacHostTest.h"

namespace ostrevin {
namespace {

// The same temp folder as the host's shell sees it; the wrapper names the script and its result
// files by this path, while the test reads the files through kMacTemp.
constexpr const char* kMacHostTemp = "/Users/ann/Library/Application Support/Halvorn/ostrevin/Temp/";
// Under Wine on another host: in the prefix.
constexpr const wchar_t* kPrefixTemp = L"C:\\users\\ann\\AppData\\Local\\Halvorn\\ostrevin\\Temp\\";

// Saved scripts are compared as bytes, so a wrong encoding or a missing byte-order mark fails a
// test as surely as wrong text.
class AppleScriptTest : public MacHostTest {
 protected:
  // The script as saved for the host: UTF-16 LE with byte-order mark.
  Bytes Saved(std::wstring_view text) const { return EncodeText(text, TextEncoding::Utf16LE, true, platform.Ansi); }
};

TEST_F(AppleScriptTest, RunsTheSavedScriptWithOsascriptAndLeavesNothingBehind) {
  UnderWine();
  Outputs[L"Probe"] = "first\nsecond\n";
  // The script mixes LF and CR LF and has no final line end, yet the saved copy ends each of its
  // three lines with CR LF. The host output "first\nsecond\n" comes back as "first\r\nsecond": LF
  // becomes CR LF and the last line end is dropped.
  EXPECT_EQ(RunAppleScript(L"Probe", L"say \"hi\"\nreturn 1\r\nend"), L"first\r\nsecond");

  // UTF-16 LE with its mark, every line ended with CR LF.
  EXPECT_EQ(Scripts[L"Probe"], Saved(L"say \"hi\"\r\nreturn 1\r\nend\r\n"));
  // The run's own script is empty because the work is in the wrapper: it calls osascript on the
  // saved file, sends output and errors to Probe.out and writes the exit status to Probe.done, the
  // files the caller reads back.
  const auto& run = host.Runs.back();
  EXPECT_EQ(run.Name, L"Probe");
  EXPECT_EQ(run.Folder, kMacTemp);
  EXPECT_EQ(run.Script, "");
  const std::string hostTemp = kMacHostTemp;
  EXPECT_EQ(run.Wrapper, "#!/bin/sh\n'/usr/bin/osascript' '-s' 'o' '" + hostTemp + "Probe.applescript' >'" + hostTemp +
                             "Probe.out' 2>&1\necho $? >'" + hostTemp + "Probe.done'\n");
  // Script, output and status files are all deleted after a normal run.
  EXPECT_TRUE(platform.Files.FileNames(kMacTemp).empty());
}

TEST_F(AppleScriptTest, AFailedOrUnfinishedRunRaisesAndStillDeletesTheScript) {
  UnderWine();
  // Both names exit with 1, but only Said prints something. A failing run that printed output
  // returns that output as its answer; one that printed nothing raises with the command and exit
  // code.
  host.ExitCode = [](const std::wstring& name) { return name == L"Broken" || name == L"Said" ? 1u : 0u; };
  // The error a failing script prints is its answer.
  Outputs[L"Said"] = "syntax error: A identifier can't go after this identifier. (-2740)\n";
  EXPECT_EQ(RunAppleScript(L"Said", L"tell tell"), L"syntax error: A identifier can't go after this identifier. (-2740)");
  try {
    RunAppleScript(L"Broken", L"tell tell");
    ADD_FAILURE() << "no error";
  } catch (const EVemGeneralError& e) {
    // The command shows the script's host path inside double quotes, with the osascript arguments
    // spelled out as the wrapper passes them.
    EXPECT_EQ(e.Message(), L"Process \"/usr/bin/osascript -s o \"/Users/ann/Library/Application "
                           L"Support/Halvorn/ostrevin/Temp/Broken.applescript\"\" failed with exit code (1)");
  }
  // Deletion happens on the failing path too, not only after success.
  EXPECT_TRUE(platform.Files.FileNames(kMacTemp).empty());

  // A hanging run never writes its done file; the call gives up after the 60 seconds its message
  // names.
  host.Hanging = {L"Stuck"};
  try {
    RunAppleScript(L"Stuck", L"delay 1000");
    ADD_FAILURE() << "no time-out";
  } catch (const EVemGeneralError& e) {
    EXPECT_EQ(e.Message(), L"Host script \"Stuck\" did not finish within 60 seconds.");
  }
  // The wrapper stays for the clean-up at exit; the script does not.
  EXPECT_EQ(platform.Files.FileNames(kMacTemp), std::vector<std::wstring>{L"stuck.run.sh"});
}

TEST_F(AppleScriptTest, OutsideAMacHostNoScriptIsWrittenOrRun) {
  // Two passes: a plain Windows run, then Wine on a host that is not a Mac. Both are refused
  // before any file is written.
  for (const bool wine : {false, true}) {
    if (wine) UnderWine(/*mac=*/false);
    try {
      RunAppleScript(L"Probe", L"beep");
      ADD_FAILURE() << "ran with Wine " << wine;
    } catch (const Exception& e) {
      // The refusal is the base Exception class, not EVemGeneralError as for a failed run.
      EXPECT_EQ(e.ClassName(), L"Exception");
      EXPECT_EQ(e.Message(), L"Internal Error: AppleScript can only run on Mac OS X.");
    }
    EXPECT_EQ(AppleScriptRuns(), L"");
    EXPECT_TRUE(Scripts.empty());
    // Both temp folders are checked, the platform's and the one in the Wine prefix, since either
    // could receive the script.
    for (const std::wstring& folder : {platform.Files.Temp, std::wstring(kPrefixTemp)})
      EXPECT_TRUE(platform.Files.FileNames(folder).empty()) << testing::PrintToString(folder);
  }
}

TEST_F(AppleScriptTest, ExecAppleScriptRaisesWithOutputAndScriptWhenTheScriptPrintsAnything) {
  UnderWine();
  // Output of only spaces and line ends counts as nothing printed, so no error is raised.
  Outputs[L"Quiet"] = "  \n\n";
  EXPECT_NO_THROW(ExecAppleScript(L"Quiet", L"beep"));

  // In the extra info the output loses its leading spaces, its LF line ends become CR LF, and a
  // separator of 50 dashes precedes the script, which is quoted unchanged.
  Outputs[L"Loud"] = "  execution error: Finder got an error. (-1728)\nmore\n";
  const std::wstring script = L"tell application \"Finder\"\r\n\topen x\r\nend tell\r\n";
  try {
    ExecAppleScript(L"Loud", script);
    ADD_FAILURE() << "no error";
  } catch (const EAppleScriptError& e) {
    EXPECT_EQ(e.Message(), L"Error Running AppleScript \"Loud\"");
    EXPECT_EQ(e.ExtraInfo(), L">> Result:\r\n\r\nexecution error: Finder got an error. (-1728)\r\nmore\r\n\r\n"
                             L"--------------------------------------------------\r\n>> Script:\r\n\r\n" +
                                 script);
    // QueryExtraErrorInfo reaches the same text through the extra-info interface.
    EXPECT_EQ(QueryExtraErrorInfo(e)->GetExtraErrorInfo(), e.ExtraInfo());
  }
}

// Each variable becomes a "set NAME to ¬" line and then a literal indented 13 spaces. A quote or
// backslash is preceded by a backslash and a tab becomes \t. Any of CR LF, CR or LF splits the
// text into literals joined by "& return &", every piece but the last ending with ¬. Example:
// "\n\nend" yields "", "" and "end"; a trailing line end, as in the "four\r\n" case, adds no empty
// piece.
TEST_F(AppleScriptTest, StringVariablesAreEscapedLiteralsJoinedWithReturn) {
  const std::wstring set = L"  set MSG to \u00AC";
  const std::wstring indent(13, L' ');
  struct Case {
    const wchar_t* Text;
    std::vector<std::wstring> Lines;  // after the set line
  } cases[] = {
      {L"", {indent + L"\"\""}},
      {L"a\"b", {indent + L"\"a\\\"b\""}},
      // A backslash before a quote stays two characters apart, not an escape.
      {L"C:\\dir\\\"x\"\\", {indent + L"\"C:\\\\dir\\\\\\\"x\\\"\\\\\""}},
      {L"col1\tcol2", {indent + L"\"col1\\tcol2\""}},
      {L"one\r\ntwo\rthree\nfour\r\n",
       {indent + L"\"one\" \u00AC", L"  & return & \"two\" \u00AC", L"  & return & \"three\" \u00AC",
        L"  & return & \"four\""}},
      {L"\n\nend", {indent + L"\"\" \u00AC", L"  & return & \"\" \u00AC", L"  & return & \"end\""}},
      // The continuation character inside a literal is text.
      {L"x \u00AC", {indent + L"\"x \u00AC\""}},
  };
  // Each case starts from a one-line list, which shows that the variable's lines are appended
  // after what the list already holds.
  for (const Case& c : cases) {
    TVemStringList lines{L"tell application \"Finder\""};
    AddAppleScriptStringVar(lines, L"MSG", c.Text);
    std::vector<std::wstring> expected{L"tell application \"Finder\"", set};
    expected.insert(expected.end(), c.Lines.begin(), c.Lines.end());
    EXPECT_EQ(std::vector<std::wstring>(lines.begin(), lines.end()), expected) << testing::PrintToString(c.Text);
  }
}

TEST_F(AppleScriptTest, FinderDecisionsOnAMacHost) {
  UnderWine();
  // The setting mixes letter case and spacing after commas, yet .csv and .xlt still match below.
  // It also lists .doc, and a.doc still is no Finder file, so the setting cannot add an extension
  // to the Finder's set.
  RegWriteString(RegistryRoot::CurrentUser, L"Software\\Wine", L"MacFinderExts", L".Csv, .doc,.XLT");
  struct Case {
    const wchar_t* Name;
    bool FinderFile;
    bool FinderFirst;
    bool FinderAddress;
  } cases[] = {
      {L"Z:\\Users\\ann\\a.txt", true, true, false},
      {L"z:\\Users\\ann\\A.HTML", true, true, false},
      {L"Z:\\a.htm", true, true, false},
      {L"Z:\\a.jpeg", true, true, false},
      {L"Z:\\a.JPG", true, true, false},
      {L"Z:\\a.png", true, true, false},
      {L"Z:\\a.gif", true, true, false},
      // Finder files that go to the Finder first only when the setting names them.
      {L"Z:\\a.csv", true, true, false},
      {L"Z:\\a.xlt", true, true, false},
      {L"Z:\\a.xls", true, false, false},
      // Named by the setting, but not a file the Finder takes.
      {L"Z:\\a.doc", false, false, false},
      {L"C:\\a.csv", false, false, false},
      {L"C:\\a.txt", false, false, false},
      {L"Z:a.txt", false, false, false},
      {L"Z:\\say \"hi\".txt", false, false, false},
      {L"Z:\\a.txt.exe", false, false, false},
      {L"Z:\\atxt", false, false, false},
      {L"http://example.com/a.txt", false, false, true},
      {L"HTTPS://example.com", false, false, true},
      {L"mailto:ann@example.com", false, false, true},
      {L"callto:+15551234", false, false, true},
      {L"Skype:ann?call", false, false, true},
      {L"ftp://example.com", false, false, false},
      {L"http://example.com/\"", false, false, false},
      {L" http://example.com", false, false, false},
      {L"", false, false, false},
  };
  // From the cases: a Finder file needs a rooted path on drive Z (either case), no double quote,
  // and a known extension as the very end of the name. An address needs the http, https, mailto,
  // callto or skype scheme in any case, no quote, and nothing before the scheme; ftp does not
  // count.
  for (const Case& c : cases) {
    EXPECT_EQ(Mac_IsFinderFile(c.Name), c.FinderFile) << testing::PrintToString(c.Name);
    EXPECT_EQ(Mac_OpensWithFinderFirst(c.Name), c.FinderFirst) << testing::PrintToString(c.Name);
    EXPECT_EQ(Mac_IsFinderAddress(c.Name), c.FinderAddress) << testing::PrintToString(c.Name);
  }
}

// Even with the setting written, no name goes to the Finder unless the host is a Mac.
TEST_F(AppleScriptTest, NothingIsForTheFinderOutsideAMacHost) {
  RegWriteString(RegistryRoot::CurrentUser, L"Software\\Wine", L"MacFinderExts", L".csv");
  for (const bool wine : {false, true}) {
    if (wine) UnderWine(/*mac=*/false);
    for (const wchar_t* name : {L"Z:\\a.txt", L"Z:\\a.csv", L"http://example.com"}) {
      EXPECT_FALSE(Mac_IsFinderFile(name)) << testing::PrintToString(name);
      EXPECT_FALSE(Mac_OpensWithFinderFirst(name)) << testing::PrintToString(name);
      EXPECT_FALSE(Mac_IsFinderAddress(name)) << testing::PrintToString(name);
    }
  }
}

TEST_F(AppleScriptTest, TheFinderOpensAFileByItsHostPath) {
  UnderWine();
  // The drive prefix is dropped and backslashes become slashes, giving the host path; the name's
  // letter case is kept.
  Mac_OpenFile(L"Z:\\Users\\ann\\Mail\\Report.TXT");
  EXPECT_EQ(AppleScriptRuns(), L"OpenFile");
  EXPECT_EQ(Scripts[L"OpenFile"], Saved(L"tell application \"Finder\"\r\n"
                                        L"\t set DOC_NAME to POSIX file \"/Users/ann/Mail/Report.TXT\"\r\n"
                                        L"\topen DOC_NAME\r\n"
                                        L"end tell\r\n"));
}

TEST_F(AppleScriptTest, TheFinderOpensAnAddressWithItsBackslashesEscaped) {
  UnderWine();
  // The address holds a backslash and then a tab: the backslash is doubled and the tab is written
  // as \t, so the literal reads a\\\tb.
  Mac_OpenLocation(L"http://example.com/a\\\tb");
  EXPECT_EQ(AppleScriptRuns(), L"OpenLocation");
  EXPECT_EQ(Scripts[L"OpenLocation"], Saved(L"tell application \"Finder\"\r\n"
                                            L"\topen location \"http://example.com/a\\\\\\tb\"\r\n"
                                            L"end tell\r\n"));
}

TEST_F(AppleScriptTest, AFinderScriptThatFailsSaysNoApplicationAndKeepsItsDetails) {
  UnderWine();
  // Both Finder scripts print an error. The raised error replaces it with one fixed message and
  // keeps the details in its extra info, with the output's final line end trimmed.
  Outputs[L"OpenFile"] = "execution error: Finder got an error: Can't open. (-10814)\n";
  Outputs[L"OpenLocation"] = "execution error: no handler (-10814)\n";
  const std::wstring fileScript = L"tell application \"Finder\"\r\n\t set DOC_NAME to POSIX file \"/a.csv\"\r\n"
                                  L"\topen DOC_NAME\r\nend tell\r\n";
  const std::wstring locationScript = L"tell application \"Finder\"\r\n\topen location \"skype:ann\"\r\nend tell\r\n";
  struct Case {
    std::function<void()> Open;
    std::wstring Output;
    std::wstring Script;
  } cases[] = {
      {[] { Mac_OpenFile(L"Z:\\a.csv"); }, L"execution error: Finder got an error: Can't open. (-10814)", fileScript},
      {[] { Mac_OpenLocation(L"skype:ann"); }, L"execution error: no handler (-10814)", locationScript},
  };
  for (const Case& c : cases) {
    try {
      c.Open();
      ADD_FAILURE() << "no error";
    } catch (const EAppleScriptError& e) {
      EXPECT_EQ(e.Message(), L"There is no application associated with the given file name extension.");
      EXPECT_EQ(e.ExtraInfo(), L">> Result:\r\n\r\n" + c.Output + L"\r\n\r\n" + std::wstring(50, L'-') +
                                   L"\r\n>> Script:\r\n\r\n" + c.Script);
    }
  }
}

TEST_F(AppleScriptTest, OnlyFinderFilesAndAddressesGoToTheFinder) {
  UnderWine();
  // A name that fails the Finder-file or address test is an assertion failure, not a fallback to
  // another opener. A Z: file path is no address, and no script runs for any of these names.
  for (const wchar_t* name : {L"C:\\a.txt", L"Z:\\a.doc", L"Z:\\\"a\".txt"})
    EXPECT_THROW(Mac_OpenFile(name), EAssertionFailed) << testing::PrintToString(name);
  for (const wchar_t* url : {L"ftp://example.com", L"http://a\".com", L"Z:\\a.txt"})
    EXPECT_THROW(Mac_OpenLocation(url), EAssertionFailed) << testing::PrintToString(url);
  EXPECT_EQ(AppleScriptRuns(), L"");
}

}  // namespace
}  // namespace ostrevin
