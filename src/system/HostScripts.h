// HostScripts.h - shell scripts on the host beneath Wine, and paths between Windows and the host (part of VemLXUtils).
//
//   std::wstring home = Wine_GetHomePath();                                   // "Z:\home\ann"
//   std::wstring native = Wine_ConvertDosPathToNative(L"Z:\\tmp\\a.txt");     // "/tmp/a.txt"
//   std::wstring text = Wine_RunShellScript(L"Uname", L"uname -s");
//
// A host program started by Wine has no process handle and its output does
// not arrive through a pipe, so a script runs through a wrapper that writes
// its output, and then a completion marker, into files beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrevin {

inline constexpr int kHostScriptTimeoutSeconds = 60;

// What a host program left behind.
struct THostRun {
  // Standard output and standard error, trimmed, with CR LF line breaks.
  std::wstring Output;
  // The shell's status of the program (0..255).
  std::uint32_t ExitCode = 0;
};

// Runs the host program HostArguments[0] with the other arguments (host
// paths and texts, each passed as one word) through a wrapper in
// GetAppTempFolder named after RunName, and waits until it has finished.
// A program that has not finished within `timeoutSeconds` raises
// EVemGeneralError "Host script "<RunName>" did not finish within <n>
// seconds." and its files stay for the clean-up at exit. Only under Wine.
THostRun Wine_RunHostProgram(const std::wstring& runName, const std::vector<std::wstring>& hostArguments,
                             int timeoutSeconds = kHostScriptTimeoutSeconds);

// Runs ScriptText (lines) with the host's /bin/sh from the file
// GetAppTempFolder + ScriptName + ".sh" and returns its standard output and
// standard error, trimmed, with CR LF line breaks. The files are deleted
// after a run that finished; a script that has not finished within
// `timeoutSeconds` raises EVemGeneralError and its files stay for the
// clean-up at exit. Its exit status does not matter. Not under Wine: raises
// Exception.
std::wstring Wine_RunShellScript(const std::wstring& scriptName, const std::wstring& scriptText,
                                 int timeoutSeconds = kHostScriptTimeoutSeconds);

// HostPath with every "/" as "\" and, when it starts with "/", on drive Z.
// A path without "/" comes back unchanged.
std::wstring Wine_NativeToDosPath(std::wstring_view hostPath);

// The host folder of the Wine prefix: WINEPREFIX when it is set, else what
// the Wine layer says of drive C; "" when neither tells.
std::wstring Wine_GetPrefixPath();
// The host user's home folder as a Windows path, or "".
std::wstring Wine_GetHomePath();

// The host path of a Windows path (fully qualified: "<letter>:\..."); a path
// in one of the user's known folders is translated to where that folder's
// host link points. Only under Wine.
std::wstring Wine_ConvertDosPathToNative(const std::wstring& windowsPath);

// How the wait for a host script passes time; the default sleeps. The tests
// replace it; an empty function restores the default.
void SetHostScriptSleep(std::function<void(std::uint32_t milliseconds)> sleep);

// Module state: Finalize forgets the known-folder table.
void InitializeHostScripts();
void FinalizeHostScripts() noexcept;

}  // namespace ostrevin
