// Processes.cpp - running programs and reading what they print, line by line (part of VemLXUtils).
#include "system/Processes.h"

#include <memory>
#include <string_view>

#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/TextUtils.h"
#include "platform/AnsiCodePage.h"
#include "platform/Ports.h"
#include "system/WineDetection.h"

namespace ostrevin {

namespace {

// The pipe is read in blocks of the size of its buffer.
constexpr std::size_t kReadBlockSize = 512;

// Cuts text that arrives in pieces into lines. CR LF, a lone CR and a lone LF
// each end a line. A CR that ends one piece and an LF that begins the next
// are one CR LF, and so one line break, not two: the pipe cuts its blocks
// wherever its buffer is full, not where the program's lines end.
class LineSplitter {
 public:
  explicit LineSplitter(const TOnMsgEvent& callback) : FCallback(callback) {}

  void Add(std::wstring_view text) {
    std::size_t start = 0;
    if (FAfterCR && !text.empty() && text.front() == L'\n') start = 1;
    if (!text.empty()) FAfterCR = false;
    while (start < text.size()) {
      const std::size_t brk = text.find_first_of(L"\r\n", start);
      if (brk == std::wstring_view::npos) {
        FPending.append(text.substr(start));
        return;
      }
      FPending.append(text.substr(start, brk - start));
      start = brk + 1;
      if (text[brk] == L'\r') {
        if (start == text.size())
          FAfterCR = true;
        else if (text[start] == L'\n')
          ++start;
      }
      Pass();
    }
  }

  // The last line, when the output did not end with a line break.
  void Finish() {
    if (!FPending.empty()) Pass();
  }

 private:
  void Pass() {
    std::wstring line;
    line.swap(FPending);
    if (FCallback) FCallback(line);
  }

  const TOnMsgEvent& FCallback;
  std::wstring FPending;
  bool FAfterCR = false;
};

// The exit code of a process that has ended. Under Wine a host program (such
// as /bin/sh) is started without a process handle, so its exit code cannot be
// known and reads as 0.
std::uint32_t ExitCodeOf(ProcessHandle& process) {
  try {
    return process.ExitCode();
  } catch (const EOSError&) {
    if (IsWine()) return 0;
    throw;
  }
}

}  // namespace

std::uint32_t RunProcess(const std::wstring& commandLine, const std::wstring& folder, int showCmd,
                         const std::optional<ProcessToken>& token, const TOnMsgEvent& callback) {
  const std::unique_ptr<ProcessHandle> process = Current<Processes>().Start(commandLine, folder, showCmd, token);
  try {
    const AnsiCodePage& ansi = Current<AnsiCodePage>();
    LineSplitter lines(callback);
    for (;;) {
      const Bytes block = process->Read(kReadBlockSize);
      if (block.empty()) break;
      // Each block is decoded on its own: a double-byte character whose two
      // bytes fall into two blocks decodes as two broken halves.
      lines.Add(ansi.ToWide(std::string_view(reinterpret_cast<const char*>(block.data()), block.size())));
    }
    lines.Finish();
  } catch (...) {
    // Nobody reads the pipe any more: a program that goes on writing would
    // block for ever.
    process->Terminate(0);
    throw;
  }
  process->Wait();
  return ExitCodeOf(*process);
}

std::wstring RunAndCaptureEx(const std::wstring& commandLine, const std::wstring& folder, std::uint32_t& exitCode,
                             const std::optional<ProcessToken>& token, int showCmd) {
  TOnMsgStringList output;
  exitCode = RunProcess(commandLine, folder, showCmd, token, output.OnMsgCallback());
  return Trim(output.Text());
}

std::wstring RunAndCapture(const std::wstring& commandLine, const std::wstring& folder,
                           const std::optional<ProcessToken>& token) {
  std::uint32_t exitCode = 0;
  std::wstring text = RunAndCaptureEx(commandLine, folder, exitCode, token, kShowCmdHidden);
  if (exitCode != 0)
    throw EVemGeneralError(Format(L"Process \"%s\" failed with exit code (%d)", {commandLine, exitCode}));
  return text;
}

}  // namespace ostrevin
