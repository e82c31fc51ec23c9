// ProcessesTest.cpp - RunProcess and RunAndCapture against scripted processes.
#include "system/Processes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "fakes/FakePlatform.h"
#include "system/WineDetection.h"

namespace ostrevin {
namespace {

using Lines = std::vector<std::wstring>;

class ProcessesTest : public ::testing::Test {
 protected:
  // Wine detection is set up before each test and finalized after it, so an IsWine answer kept in
  // one test does not carry into the next.
  void SetUp() override { InitializeWineDetection(); }
  void TearDown() override { FinalizeWineDetection(); }

  // The lines RunProcess passes on for the scripted output.
  Lines LinesOf(std::vector<std::string> blocks) {
    // The scripted blocks become the output the fake gives to the next process run, one block per
    // read unless a block is longer than the read size.
    platform.Programs.Script(std::move(blocks));
    Lines lines;
    // The run uses a hidden window and no token, and the callback collects the lines in the order
    // RunProcess passes them.
    RunProcess(L"tool.exe", L"", kShowCmdHidden, std::nullopt,
               [&lines](const std::wstring& line) { lines.push_back(line); });
    return lines;
  }

  FakePlatform platform;
};

TEST_F(ProcessesTest, EveryKindOfLineBreakEndsOneLineWhereverTheBlocksAreCut) {
  struct Case {
    const char* Name;
    std::vector<std::string> Blocks;
    Lines Expected;
  };
  // 511 bytes of 'x' put the CR at byte 512, the last of the first 512-byte read, and the LF at
  // the start of the next read, so the CR LF is split by the read size rather than by the script's
  // blocks.
  const std::string wide(511, 'x');
  // The rules the cases pin down are these. CR LF, a lone CR and a lone LF each end one line, even
  // when the pair is split across blocks. LF CR counts as two breaks. Trailing text without a
  // break is still a line, and a final break adds no empty line after it.
  const Case cases[] = {
      {"CR LF, last line unfinished", {"a\r\nb"}, {L"a", L"b"}},
      {"lone CR and lone LF", {"a\rb\nc"}, {L"a", L"b", L"c"}},
      {"CR LF cut between blocks", {"a\r", "\nb"}, {L"a", L"b"}},
      {"CR LF cut by the 512-byte read", {wide + "\r\ny"}, {std::wstring(511, L'x'), L"y"}},
      {"CR ending a block, CR LF in the next", {"a\r", "\r\nb"}, {L"a", L"", L"b"}},
      {"LF CR is two breaks", {"a\n\rb"}, {L"a", L"", L"b"}},
      {"empty lines inside are kept", {"a\n\n\r\n", "\r\nb"}, {L"a", L"", L"", L"", L"b"}},
      {"a line across blocks", {"ab", "cd", "\r\nef"}, {L"abcd", L"ef"}},
      {"final break: no empty last line", {"a\r\n", "b\n"}, {L"a", L"b"}},
      {"final CR cut off", {"a\r"}, {L"a"}},
      {"only a break", {"\r\n"}, {L""}},
      {"no output", {}, {}},
  };
  // The case name is printed on a failure, so the broken rule is named.
  for (const Case& c : cases) EXPECT_EQ(LinesOf(c.Blocks), c.Expected) << c.Name;
}

TEST_F(ProcessesTest, ReadsBlocksOfAtMost512Bytes) {
  // The line plus its LF is 1301 bytes, read as 512, 512 and 277 bytes, and it must still come out
  // as one joined line.
  const std::string line(1300, 'z');
  EXPECT_EQ(LinesOf({line + "\n"}), Lines{std::wstring(1300, L'z')});
  // LargestRead is the largest read size the fake was asked for during the run.
  EXPECT_EQ(platform.Programs.Runs().back().LargestRead, 512u);
}

TEST_F(ProcessesTest, DecodesEachBlockInTheAnsiCodePage) {
  // Windows-1252 in the fake: E9 is e acute, 80 the euro sign.
  EXPECT_EQ(LinesOf({"caf\xE9\r\n", "\x80"}), (Lines{L"caf\u00E9", L"\u20AC"}));
}

TEST_F(ProcessesTest, StartsAsAskedWaitsAndReturnsTheExitCode) {
  // Exit code 7 comes from the script, and the output is passed to an empty callback.
  platform.Programs.Script({"ignored\n"}, 7);
  const ProcessToken token{0x1234};
  EXPECT_EQ(RunProcess(L"tool.exe -x", L"C:\\work", kShowCmdNormal, token, TOnMsgEvent()), 7u);

  // The second run has no script of its own, so it yields no text and exit code 0. The preset 99
  // shows that the out-parameter is written.
  std::uint32_t exitCode = 99;
  EXPECT_EQ(RunAndCaptureEx(L"other.exe", L"", exitCode), L"");
  EXPECT_EQ(exitCode, 0u);

  const auto& runs = platform.Programs.Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].CommandLine, L"tool.exe -x");
  EXPECT_EQ(runs[0].Folder, L"C:\\work");
  EXPECT_EQ(runs[0].ShowCmd, kShowCmdNormal);
  ASSERT_TRUE(runs[0].Token.has_value());
  EXPECT_EQ(runs[0].Token->Handle, 0x1234u);
  // RunAndCaptureEx always runs hidden and without a token, whatever the earlier run used.
  EXPECT_EQ(runs[1].ShowCmd, kShowCmdHidden);
  EXPECT_FALSE(runs[1].Token.has_value());
  // Each run that ends normally is waited for, never terminated, and its handle is closed.
  for (const FakeProcessRun& run : runs) {
    EXPECT_TRUE(run.Waited);
    EXPECT_FALSE(run.Terminated);
    EXPECT_FALSE(run.Open);
  }
}

TEST_F(ProcessesTest, RunAndCaptureReturnsTheTrimmedTextOrRaisesForAnExitCode) {
  // The whole captured text is trimmed at both ends, and the inner lines are joined with CR LF,
  // giving "first\r\nsecond".
  platform.Programs.Script({"  \r\n first\r\n", "second  \n\n"});
  EXPECT_EQ(RunAndCapture(L"ok.exe", L""), L"first\r\nsecond");
  EXPECT_EQ(platform.Programs.Runs().back().ShowCmd, kShowCmdHidden);

  // A nonzero exit code makes RunAndCapture raise, with the command line and the code in the
  // message, even though output was captured.
  platform.Programs.Script({"partial\n"}, 3);
  try {
    RunAndCapture(L"cmd.exe /c exit 3", L"");
    FAIL() << "no exception";
  } catch (const EVemGeneralError& e) {
    EXPECT_EQ(e.Message(), L"Process \"cmd.exe /c exit 3\" failed with exit code (3)");
  }

  // The Ex variant returns the trimmed text and reports the code in its out-parameter instead of
  // raising.
  platform.Programs.Script({"partial\n"}, 3);
  std::uint32_t exitCode = 0;
  EXPECT_EQ(RunAndCaptureEx(L"cmd.exe /c exit 3", L"", exitCode), L"partial");
  EXPECT_EQ(exitCode, 3u);
}

TEST_F(ProcessesTest, AFailureWhileReadingEndsTheProcessAndPropagates) {
  // The callback refuses the second line.
  platform.Programs.Script({"a\nb\nc\n"});
  Lines seen;
  const auto refuseB = [&seen](const std::wstring& line) {
    seen.push_back(line);
    if (line == L"b") throw std::runtime_error("callback failed");
  };
  // The callback's own exception propagates unchanged, and "c" is never delivered because reading
  // stops at the throw.
  EXPECT_THROW(RunProcess(L"tool.exe", L"", kShowCmdHidden, std::nullopt, refuseB), std::runtime_error);
  EXPECT_EQ(seen, (Lines{L"a", L"b"}));

  // The pipe fails after one block; the unfinished line is not passed on.
  FakeProcessScript& failing = platform.Programs.Script({"a\nb", "c\n"});
  // ReadFailsAfter = 1 lets one block be read and fails the next read with ReadError, which
  // surfaces as EOSError carrying that code. The unfinished "b" is dropped.
  failing.ReadFailsAfter = 1;
  failing.ReadError = 232;
  seen.clear();
  try {
    RunProcess(L"tool.exe", L"", kShowCmdHidden, std::nullopt, [&seen](const std::wstring& l) { seen.push_back(l); });
    FAIL() << "no exception";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), 232u);
  }
  EXPECT_EQ(seen, Lines{L"a"});

  // The last line is passed after the pipe's end, and may fail too.
  platform.Programs.Script({"a\nlast"});
  // "last" has no break, so it is passed only after the pipe ends, and a throw from that call
  // still propagates.
  const auto refuseLast = [](const std::wstring& line) {
    if (line == L"last") throw EVemGeneralError(L"no");
  };
  EXPECT_THROW(RunProcess(L"tool.exe", L"", kShowCmdHidden, std::nullopt, refuseLast), EVemGeneralError);

  // All three failed runs are terminated with code 0 and not waited for.
  for (const FakeProcessRun& run : platform.Programs.Runs()) {
    EXPECT_TRUE(run.Terminated);
    EXPECT_EQ(run.TerminateCode, 0u);
    EXPECT_FALSE(run.Waited);
  }
}

TEST_F(ProcessesTest, AnUnreadableExitCodeIsZeroUnderWineOnly) {
  // Outside Wine, an exit code that cannot be read raises EOSError rather than being assumed.
  platform.Programs.Script({"out\n"}, 5).ExitCodeFails = true;
  EXPECT_THROW(RunAndCapture(L"/bin/sh x.sh", L""), EOSError);

  // Under Wine (told by the wine server's variable here).
  FinalizeWineDetection();
  platform.Files.AddFile(L"C:\\wine\\wineserver");
  platform.Environment.Set(L"WINESERVER", L"C:\\wine\\wineserver");
  ASSERT_TRUE(IsWine());
  platform.Programs.Script({"out\n"}, 5).ExitCodeFails = true;
  // Under Wine the unreadable exit code counts as 0, so the output is returned instead of the
  // scripted 5 causing a raise.
  EXPECT_EQ(RunAndCapture(L"/bin/sh x.sh", L""), L"out");
}

}  // namespace
}  // namespace ostrevin
