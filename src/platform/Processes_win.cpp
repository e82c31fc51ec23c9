// Processes_win.cpp - the Processes port over CreateProcess and an anonymous pipe (part of the platform ports).
#include <algorithm>
#include <vector>

#include "platform/Win32Adapters.h"
#include "platform/Win32Error.h"
#include "platform/WinHandles_win.h"

namespace ostrevin {

namespace {

// The pipe's buffer size; the reader asks for blocks of the same size.
constexpr DWORD kPipeBufferSize = 512;

class Win32ProcessHandle : public ProcessHandle {
 public:
  Win32ProcessHandle(UniqueKernelHandle process, UniqueKernelHandle readEnd)
      : FProcess(std::move(process)), FReadEnd(std::move(readEnd)) {}

  Bytes Read(std::size_t maxBytes) override {
    Bytes block(maxBytes);
    DWORD read = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(maxBytes, MAXDWORD));
    if (!ReadFile(FReadEnd.Get(), block.data(), asked, &read, nullptr)) {
      const DWORD error = GetLastError();
      // Every write end is closed: the process and whatever inherited its
      // handles have ended or let go of the pipe.
      if (error == ERROR_BROKEN_PIPE) return {};
      RaiseOSError(error);
    }
    block.resize(read);
    return block;
  }

  void Terminate(std::uint32_t exitCode) noexcept override {
    // Fails for a process that has ended already: nothing left to do.
    if (FProcess) TerminateProcess(FProcess.Get(), exitCode);
  }

  void Wait() override {
    // A failed wait leaves the exit code to tell (a running process reads as
    // STILL_ACTIVE); a host program under Wine has no handle to wait for.
    if (FProcess) WaitForSingleObject(FProcess.Get(), INFINITE);
  }

  std::uint32_t ExitCode() override {
    if (!FProcess) RaiseOSError(ERROR_INVALID_HANDLE);
    DWORD code = 0;
    if (!GetExitCodeProcess(FProcess.Get(), &code)) RaiseLastOSError();
    return code;
  }

 private:
  UniqueKernelHandle FProcess;
  UniqueKernelHandle FReadEnd;
};

class Win32Processes : public Processes {
 public:
  std::unique_ptr<ProcessHandle> Start(const std::wstring& commandLine, const std::wstring& folder, int showCmd,
                                       const std::optional<ProcessToken>& token) override {
    SECURITY_ATTRIBUTES inheritable{};
    inheritable.nLength = sizeof inheritable;
    inheritable.bInheritHandle = TRUE;
    HANDLE readHandle = nullptr;
    HANDLE writeHandle = nullptr;
    if (!CreatePipe(&readHandle, &writeHandle, &inheritable, kPipeBufferSize)) RaiseLastOSError();
    UniqueKernelHandle readEnd(readHandle);
    UniqueKernelHandle writeEnd(writeHandle);
    // The child needs only the write end; a read end it inherited would stay
    // open in it and in every program it starts.
    SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = static_cast<WORD>(showCmd);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = writeEnd.Get();

    // CreateProcessW may write into the command line: it gets a private copy.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    const wchar_t* currentFolder = folder.empty() ? nullptr : folder.c_str();
    PROCESS_INFORMATION started{};
    const BOOL ok =
        token ? CreateProcessAsUserW(reinterpret_cast<HANDLE>(token->Handle), nullptr, line.data(), nullptr,
                                     nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr, currentFolder, &startup, &started)
              : CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr,
                               currentFolder, &startup, &started);
    if (!ok) RaiseLastOSError();
    UniqueKernelHandle thread(started.hThread);
    UniqueKernelHandle process(started.hProcess);
    // Only the child may hold the write end, or the pipe never reports its end.
    writeEnd.Reset();
    return std::make_unique<Win32ProcessHandle>(std::move(process), std::move(readEnd));
  }
};

}  // namespace

std::unique_ptr<Processes> MakeWin32Processes() { return std::make_unique<Win32Processes>(); }

}  // namespace ostrevin
