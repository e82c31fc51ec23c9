// Processes.h - port: started processes with captured output (part of the platform ports).
//
// A process starts with its standard output and standard error joined in
// one pipe; the caller reads the pipe block by block, then waits:
//
//   auto process = Current<Processes>().Start(L"cmd.exe /c dir", L"", kShowCmdHidden, std::nullopt);
//   for (Bytes block; !(block = process->Read(512)).empty();) ...
//   process->Wait();
//   std::uint32_t code = process->ExitCode();
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/TextEncoding.h"

namespace ostrevin {

// The show command of a started program's first window (the SW_* values).
inline constexpr int kShowCmdHidden = 0;
inline constexpr int kShowCmdNormal = 1;

// The access token of the user a process is started as: the platform's handle
// value, opaque to everything above the port. The caller owns the token.
struct ProcessToken {
  std::uintptr_t Handle = 0;
};

// One started process and the read end of its output pipe. Dropping it
// closes the handles; the process runs on.
class ProcessHandle {
 public:
  virtual ~ProcessHandle() = default;

  // The next block of output, at most `maxBytes` bytes. Empty at the end: when
  // every writer has closed the pipe (a broken pipe is that end, too). Any
  // other read failure raises EOSError.
  virtual Bytes Read(std::size_t maxBytes) = 0;

  // Ends the process with `exitCode`. A process that has ended already, or
  // that cannot be ended, is left as it is.
  virtual void Terminate(std::uint32_t exitCode) noexcept = 0;

  // Waits without a time limit until the process has ended. A process the
  // platform gave no handle for is not waited for.
  virtual void Wait() = 0;

  // The process's exit code; raises EOSError when the platform cannot tell
  // it (there is no handle for the process, or the query fails).
  virtual std::uint32_t ExitCode() = 0;
};

class Processes {
 public:
  static constexpr const wchar_t* kPortName = L"Processes";
  virtual ~Processes() = default;

  // Starts `commandLine` in `folder` (empty: the caller's current folder)
  // with the show command `showCmd`, as the user of `token` when there is
  // one. Standard input is the caller's; standard output and standard error
  // go to the returned process's pipe. A failed start raises EOSError.
  virtual std::unique_ptr<ProcessHandle> Start(const std::wstring& commandLine, const std::wstring& folder,
                                               int showCmd, const std::optional<ProcessToken>& token) = 0;
};

}  // namespace ostrevin
