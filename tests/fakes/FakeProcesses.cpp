// FakeProcesses.cpp - in-memory Processes port for native tests.
#include "fakes/FakeProcesses.h"

#include <algorithm>

#include "core/Exceptions.h"

namespace ostrevin {

namespace {

// A handle replays one script and writes what happens to it into a FakeProcessRun held by
// reference. That run lives in the FakeProcesses deque, not in the handle.
class FakeProcessHandle : public ProcessHandle {
 public:
  FakeProcessHandle(FakeProcessScript script, FakeProcessRun& run) : FScript(std::move(script)), FRun(run) {}
  // Clearing Open on destruction lets a test check that the code under test released the handle.
  ~FakeProcessHandle() override { FRun.Open = false; }

  Bytes Read(std::size_t maxBytes) override {
    // The largest request is recorded before the failure and end-of-output checks, so reads that
    // throw or return nothing still count.
    FRun.LargestRead = std::max(FRun.LargestRead, maxBytes);
    // Example: with blocks {"ab","cd"} and ReadFailsAfter = 1, reads deliver "ab" first. Once
    // FBlock reaches 1, the next read throws before "cd" is delivered.
    if (FScript.ReadFailsAfter && FBlock >= *FScript.ReadFailsAfter)
      throw EOSError(FScript.ReadError, L"Scripted read failure.");
    // Past the last block every read returns empty. An empty block also yields zero bytes and then
    // advances.
    if (FBlock >= FScript.Blocks.size()) return {};
    const std::string& block = FScript.Blocks[FBlock];
    // Example: block "abcdef" read with maxBytes 4 returns "abcd" and leaves FOffset at 4. The
    // next read returns "ef" and moves on to the next block.
    const std::size_t count = std::min(maxBytes, block.size() - FOffset);
    Bytes bytes(block.begin() + static_cast<std::ptrdiff_t>(FOffset),
                block.begin() + static_cast<std::ptrdiff_t>(FOffset + count));
    FOffset += count;
    if (FOffset == block.size()) {
      ++FBlock;
      FOffset = 0;
    }
    return bytes;
  }

  void Terminate(std::uint32_t exitCode) noexcept override {
    FRun.Terminated = true;
    FRun.TerminateCode = exitCode;
  }

  void Wait() override { FRun.Waited = true; }

  std::uint32_t ExitCode() override {
    if (FScript.ExitCodeFails) throw EOSError(6, L"The handle is invalid.");
    // After Terminate, the exit code is the one passed there rather than the scripted one.
    return FRun.Terminated ? FRun.TerminateCode : FScript.ExitCode;
  }

 private:
  FakeProcessScript FScript;
  FakeProcessRun& FRun;
  std::size_t FBlock = 0;
  std::size_t FOffset = 0;
};

}  // namespace

std::unique_ptr<ProcessHandle> FakeProcesses::Start(const std::wstring& commandLine, const std::wstring& folder,
                                                    int showCmd, const std::optional<ProcessToken>& token) {
  FakeProcessScript script;
  // With no script queued, the run uses a default script: no blocks and exit code 0.
  if (!FScripts.empty()) {
    script = std::move(FScripts.front());
    FScripts.pop_front();
  }
  // emplace_back on a deque keeps references to existing elements valid, so earlier handles' FRun
  // references survive new starts.
  FakeProcessRun& run = FRuns.emplace_back();
  run.CommandLine = commandLine;
  run.Folder = folder;
  run.ShowCmd = showCmd;
  run.Token = token;
  return std::make_unique<FakeProcessHandle>(std::move(script), run);
}

}  // namespace ostrevin
