// ProcessesWinTest.cpp - RunProcess and its adapter starting cmd.exe under Wine.
#include "system/Processes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "platform/Win32Platform.h"

namespace ostrevin {
namespace {

// Each test gets its own Win32Platform member, constructed before the test body runs and destroyed
// after it.
class ProcessesWin : public ::testing::Test {
 protected:
  Win32Platform platform;
};

TEST_F(ProcessesWin, CapturesWhatCmdPrints) {
  EXPECT_EQ(RunAndCapture(L"cmd.exe /c echo hello", L""), L"hello");

  // Standard error arrives through the same pipe, in the order written.
  std::vector<std::wstring> lines;
  // The three commands are chained with &, and the second sends its output to standard error with
  // 1>&2; the space before 1>&2 belongs to the echoed text, which is why the second expected line
  // is "two " with a trailing space.
  const std::uint32_t code = RunProcess(L"cmd.exe /c echo one& echo two 1>&2& echo three", L"", kShowCmdHidden,
                                        std::nullopt, [&lines](const std::wstring& line) { lines.push_back(line); });
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"one", L"two ", L"three"}));
}

TEST_F(ProcessesWin, StartsInTheGivenFolder) {
  // With no argument, cd prints the current folder, so the captured text equals the folder passed
  // as RunAndCapture's second argument.
  EXPECT_EQ(RunAndCapture(L"cmd.exe /c cd", L"C:\\windows"), L"C:\\windows");
}

TEST_F(ProcessesWin, AnExitCodeIsReturnedOrRaised) {
  std::uint32_t exitCode = 0;
  // RunAndCaptureEx hands back the exit code through its out parameter instead of raising; exit 3
  // prints nothing, so the captured text is empty.
  EXPECT_EQ(RunAndCaptureEx(L"cmd.exe /c exit 3", L"", exitCode), L"");
  EXPECT_EQ(exitCode, 3u);

  try {
    RunAndCapture(L"cmd.exe /c exit 3", L"");
    FAIL() << "no exception";
  } catch (const EVemGeneralError& e) {
    EXPECT_EQ(e.Message(), L"Process \"cmd.exe /c exit 3\" failed with exit code (3)");
  }
}

TEST_F(ProcessesWin, AProgramThatIsNotThereFailsToStart) {
  try {
    RunAndCapture(L"C:\\no\\such\\program.exe", L"");
    FAIL() << "no exception";
  } catch (const EOSError& e) {
    // Windows reports error 2 (file not found) or 3 (path not found) for a missing executable,
    // depending on how much of the path is missing.
    EXPECT_TRUE(e.ErrorCode() == 2 || e.ErrorCode() == 3) << e.ErrorCode();
  }
}

}  // namespace
}  // namespace ostrevin
