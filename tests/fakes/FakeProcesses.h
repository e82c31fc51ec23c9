// FakeProcesses.h - in-memory Processes port for native tests.
//
// Each Start takes the next scripted run (a run with no output and exit code
// 0 when none is left) and records how it was started:
//
//   platform.Programs.Script({"a\r", "\nb"}, 3);
//   RunProcess(L"tool.exe", L"C:\\work", kShowCmdNormal, std::nullopt, callback);
//   platform.Programs.Runs()[0].Terminated;   // false
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Processes.h"

namespace ostrevin {

struct FakeProcessScript {
  // The output as the pipe delivers it; a block longer than a read asks for
  // is delivered in several reads. An empty block ends the output early.
  std::vector<std::string> Blocks;
  std::uint32_t ExitCode = 0;
  // A read after this many blocks raises EOSError with this code.
  std::optional<std::size_t> ReadFailsAfter;
  std::uint32_t ReadError = 5;
  // ExitCode raises EOSError (ERROR_INVALID_HANDLE), as for a process
  // the platform has no handle for.
  bool ExitCodeFails = false;
};

// What happened to one started process.
struct FakeProcessRun {
  std::wstring CommandLine;
  std::wstring Folder;
  int ShowCmd = 0;
  std::optional<ProcessToken> Token;
  // The largest block a read asked for.
  std::size_t LargestRead = 0;
  bool Waited = false;
  bool Terminated = false;
  std::uint32_t TerminateCode = 0;
  // The handle still exists.
  bool Open = true;
};

class FakeProcesses : public Processes {
 public:
  std::unique_ptr<ProcessHandle> Start(const std::wstring& commandLine, const std::wstring& folder, int showCmd,
                                       const std::optional<ProcessToken>& token) override;

  // The next run's output and exit code; the reference is for the rest of
  // its script and stays valid until the run starts.
  FakeProcessScript& Script(std::vector<std::string> blocks, std::uint32_t exitCode = 0) {
    FakeProcessScript& script = FScripts.emplace_back();
    script.Blocks = std::move(blocks);
    script.ExitCode = exitCode;
    return script;
  }
  // Every start so far, oldest first.
  const std::deque<FakeProcessRun>& Runs() const { return FRuns; }

 private:
  std::deque<FakeProcessScript> FScripts;
  std::deque<FakeProcessRun> FRuns;  // a deque keeps the handles' references valid
};

}  // namespace ostrevin
