// Processes.h - running programs and reading what they print, line by line (part of VemLXUtils).
//
//   std::wstring version = RunAndCapture(L"cmd.exe /c ver", L"");
//
//   std::uint32_t code = 0;
//   std::wstring text = RunAndCaptureEx(L"cmd.exe /c exit 3", L"", code);   // code == 3
//
// Everything blocks the calling thread until the started process ends; there
// is no time limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/OnMsgStringList.h"
#include "platform/Processes.h"

namespace ostrevin {

// Runs `commandLine` in `folder` (empty: the current folder) with the show
// command `showCmd`, as the user of `token` when there is one. Standard
// output and standard error together, decoded in the ANSI code page, reach
// `callback` (when there is one) one line at a time, without the line break;
// a last line without a break is passed at the end. Returns the exit code.
//
// A failed start or pipe read raises EOSError. When reading or the callback
// raises, the process is ended (exit code 0) and the exception propagates.
// An exit code that cannot be read is 0 under Wine (a host program started
// there has no process handle) and raises EOSError elsewhere.
std::uint32_t RunProcess(const std::wstring& commandLine, const std::wstring& folder, int showCmd,
                         const std::optional<ProcessToken>& token, const TOnMsgEvent& callback);

// Runs hidden and returns the output's text trimmed; a non-zero exit code
// raises EVemGeneralError "Process "<commandLine>" failed with exit code (<code>)".
std::wstring RunAndCapture(const std::wstring& commandLine, const std::wstring& folder,
                           const std::optional<ProcessToken>& token = std::nullopt);

// As RunAndCapture, but stores the exit code in `exitCode` instead of raising.
std::wstring RunAndCaptureEx(const std::wstring& commandLine, const std::wstring& folder, std::uint32_t& exitCode,
                             const std::optional<ProcessToken>& token = std::nullopt, int showCmd = kShowCmdHidden);

}  // namespace ostrevin
