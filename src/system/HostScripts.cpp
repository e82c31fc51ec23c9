// HostScripts.cpp - shell scripts on the host beneath Wine, and paths between Windows and the host (part of VemLXUtils).
#include "system/HostScripts.h"

#include <chrono>
#include <cwchar>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/Checks.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/StringList.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "platform/AnsiCodePage.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Modules.h"
#include "platform/Ports.h"
#include "platform/Processes.h"
#include "system/DataFolders.h"
#include "system/Paths.h"
#include "system/WineDetection.h"

namespace ostrevin {

namespace {

constexpr std::uint32_t kPollMilliseconds = 20;

std::function<void(std::uint32_t)> gSleep;

// The user's known folders: the Windows path and, at the same index, the host
// path it resolves to.
struct KnownFolder {
  std::wstring WindowsPath;
  std::wstring HostPath;
};
std::optional<std::vector<KnownFolder>> gKnownFolders;
bool gResolvingDrive = false;

void Pause(std::uint32_t milliseconds) {
  if (gSleep)
    gSleep(milliseconds);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The one line of a script's trimmed output; nothing when it printed no
// line or several.
std::optional<std::wstring> SingleLine(const std::wstring& output) {
  if (output.empty() || output.find_first_of(L"\r\n") != std::wstring::npos) return std::nullopt;
  return Trim(output);
}

// Text as one word of a shell command in single quotes, where nothing is
// special but the quote itself.
std::wstring ShellQuote(std::wstring_view text) {
  return L"'" + StringReplaceAll(text, L"'", L"'\\''") + L"'";
}

// Whether text can stand between double quotes of a host script as it is:
// no character that the shell expands there, and no line break.
bool SafeInDoubleQuotes(std::wstring_view text) {
  for (const wchar_t c : text)
    if (c == L'"' || c == L'$' || c == L'`' || c == L'\\' || c < L' ') return false;
  return true;
}

void WriteAnsi(FileSystem& files, const std::wstring& path, std::wstring_view text) {
  files.WriteAllBytes(path, EncodeText(text, TextEncoding::Ansi, /*withBom=*/false, Current<AnsiCodePage>()));
}

// The target of host path P when it is a symbolic link (absolute, with P's
// trailing "/"), else P.
std::wstring ResolveHostLink(const std::wstring& path) {
  if (path.size() <= 2 || path.front() != L'/' || path.find(L"//") != std::wstring::npos ||
      !SafeInDoubleQuotes(path))
    return path;
  std::wstring link = path;
  const bool trailingSlash = link.back() == L'/';
  if (trailingSlash) link.pop_back();
  const std::size_t slash = link.rfind(L'/');
  std::wstring folder = link.substr(0, slash);
  if (folder.empty()) folder = L"/";
  const std::wstring name = link.substr(slash + 1);

  const std::optional<std::wstring> answer = SingleLine(Wine_RunShellScript(
      L"GetSymbolicLink", Format(L"cd \"%s\"\r\nfile -h \"%s\"", {folder, name})));
  const std::wstring marker = name + L": symbolic link to ";
  if (!answer || !StartsText(*answer, marker)) return path;
  std::wstring target = Trim(std::wstring_view(*answer).substr(marker.size()));

  if (!target.empty() && target.front() != L'/' && SafeInDoubleQuotes(target)) {
    const std::optional<std::wstring> absolute = SingleLine(Wine_RunShellScript(
        L"GetAbsPath", Format(L"cd \"%s\"\r\ncd \"%s\"\r\npwd", {folder, target})));
    if (absolute) target = *absolute;
  }
  if (target.empty() || target.front() != L'/') return path;
  return trailingSlash ? target + L"/" : target;
}

std::wstring RemoveTrailing(std::wstring text, wchar_t c) {
  while (text.size() > 1 && text.back() == c) text.pop_back();
  return text;
}

// Where drive Letter is on the host: drive Z is the host's root ("").
std::wstring HostPathOfDrive(wchar_t letter) {
  if (letter == L'Z') return {};
  const std::wstring prefix = Wine_GetPrefixPath();
  // Without it a script's path would name nothing, and the wait for the
  // script would run into its time-out.
  if (prefix.empty()) throw EVemGeneralError(L"The folder of the Wine prefix is not known.");
  const std::wstring link = prefix + L"/dosdevices/" + LowerCase(std::wstring(1, letter)) + L":";
  // The script that resolves the link lies on a drive of its own (drive C
  // when the temporary folder is the prefix's): its path takes the link as
  // it is, which the host's shell follows just as well.
  if (gResolvingDrive) return link;
  gResolvingDrive = true;
  try {
    std::wstring resolved = ResolveHostLink(link);
    gResolvingDrive = false;
    return resolved;
  } catch (...) {
    gResolvingDrive = false;
    throw;
  }
}

std::wstring PlainHostPath(const std::wstring& windowsPath) {
  InternalCheckFmt(windowsPath.size() > 2, L"Internal Error: Expected dos path (%s) to be longer.", {windowsPath});
  InternalCheckFmt(windowsPath[1] == L':' && (windowsPath[2] == L'\\' || windowsPath[2] == L'/'),
                   L"Internal Error: Expected dos path (%s) to be fully qualified.", {windowsPath});
  return HostPathOfDrive(windowsPath[0]) + StringReplaceAll(windowsPath.substr(2), L"\\", L"/");
}

void BuildKnownFolders() {
  // Made before it is filled: resolving a folder runs host scripts, whose
  // own paths come back here and must take the plain translation.
  gKnownFolders.emplace();
  using Getter = std::wstring (*)();
  for (const Getter getter :
       {&GetDesktopFolder, &GetMyDocumentsFolder, &GetMyPicturesFolder, &GetMyVideosFolder, &GetMyMusicFolder}) {
    std::wstring windowsPath = getter();
    if (windowsPath.empty()) continue;  // the shell has no such folder
    std::wstring hostPath = ResolveHostLink(PlainHostPath(windowsPath));
    gKnownFolders->push_back({std::move(windowsPath), std::move(hostPath)});
  }
}

// Wine_RunHostProgram in Folder, whose host path is HostFolder.
THostRun RunHostProgramIn(const std::wstring& folder, const std::wstring& hostFolder, const std::wstring& runName,
                          const std::vector<std::wstring>& hostArguments, int timeoutSeconds) {
  FileSystem& files = Current<FileSystem>();
  const std::wstring wrapper = folder + runName + L".run.sh";
  const std::wstring output = folder + runName + L".out";
  const std::wstring marker = folder + runName + L".done";
  // Of an earlier run that did not finish in time.
  files.RemoveFile(marker);
  files.RemoveFile(output);

  std::wstring command;
  for (const std::wstring& argument : hostArguments) command += (command.empty() ? L"" : L" ") + ShellQuote(argument);
  // The marker is made only after the output file has been closed.
  WriteAnsi(files, wrapper,
            L"#!/bin/sh\n" + command + L" >" + ShellQuote(hostFolder + runName + L".out") + L" 2>&1\necho $? >" +
                ShellQuote(hostFolder + runName + L".done") + L"\n");

  // Wine gives no handle for a host program: dropping it changes nothing.
  Current<Processes>().Start(Format(L"/bin/sh \"%s\"", {hostFolder + runName + L".run.sh"}), L"", kShowCmdHidden,
                             std::nullopt);

  const Clock& clock = Current<Clock>();
  const std::uint32_t start = clock.TickCount();
  const std::uint32_t limit = static_cast<std::uint32_t>(timeoutSeconds) * 1000u;
  while (!files.FileExists(marker)) {
    if (clock.TickCount() - start >= limit)
      throw EVemGeneralError(
          Format(L"Host script \"%s\" did not finish within %d seconds.", {runName, timeoutSeconds}));
    Pause(kPollMilliseconds);
  }

  THostRun run;
  const std::wstring code = Trim(DecodeTextAs(files.ReadAllBytes(marker), TextEncoding::Ansi, Current<AnsiCodePage>()));
  // The shell's status is 0..255; anything else is no status.
  const bool digits = !code.empty() && code.size() <= 3 &&
                      code.find_first_not_of(L"0123456789") == std::wstring::npos;
  run.ExitCode = digits ? static_cast<std::uint32_t>(std::stoi(code)) : 255u;
  TVemStringList outputLines;
  outputLines.SetText(DecodeTextAs(files.ReadAllBytes(output), TextEncoding::Ansi, Current<AnsiCodePage>()));
  run.Output = Trim(outputLines.Text());
  for (const std::wstring* name : {&wrapper, &output, &marker}) files.RemoveFile(*name);
  return run;
}

}  // namespace

std::wstring Wine_RunShellScript(const std::wstring& scriptName, const std::wstring& scriptText, int timeoutSeconds) {
  InternalCheck(IsWine(), L"Internal Error: Can only run script under Wine.");
  FileSystem& files = Current<FileSystem>();
  const std::wstring folder = GetAppTempFolder();
  const std::wstring script = folder + scriptName + L".sh";
  // First, as it may run scripts of its own (even of the same name) that
  // must be done before this one writes its files.
  const std::wstring hostFolder = Wine_ConvertDosPathToNative(folder);

  // The string list splits at CR LF, a lone CR and a lone LF; the host's
  // shell wants LF alone.
  TVemStringList lines;
  lines.SetText(scriptText);
  lines.Insert(0, L"#!/bin/sh");
  lines.SetLineBreak(L"\n");
  WriteAnsi(files, script, lines.Text());

  THostRun run =
      RunHostProgramIn(folder, hostFolder, scriptName, {L"/bin/sh", hostFolder + scriptName + L".sh"}, timeoutSeconds);
  files.RemoveFile(script);
  return std::move(run.Output);
}

THostRun Wine_RunHostProgram(const std::wstring& runName, const std::vector<std::wstring>& hostArguments,
                             int timeoutSeconds) {
  InternalCheck(IsWine(), L"Internal Error: Can only run script under Wine.");
  const std::wstring folder = GetAppTempFolder();
  // First: it may run host scripts of its own.
  const std::wstring hostFolder = Wine_ConvertDosPathToNative(folder);
  return RunHostProgramIn(folder, hostFolder, runName, hostArguments, timeoutSeconds);
}

std::wstring Wine_GetPrefixPath() {
  const std::optional<std::wstring> variable = Current<Environment>().Variable(L"WINEPREFIX");
  if (variable && !variable->empty()) return RemoveTrailing(*variable, L'/');
  // Wine's default prefix is not named in the environment; the layer knows
  // where drive C is: "<prefix>/dosdevices/c:/" or "<prefix>/drive_c/".
  std::wstring drive = RemoveTrailing(Current<Modules>().WineHostPath(L"C:\\"), L'/');
  for (const wchar_t* tail : {L"/dosdevices/c:", L"/drive_c"}) {
    if (EndsText(drive, tail)) return drive.substr(0, drive.size() - std::wcslen(tail));
  }
  return {};
}

std::wstring Wine_NativeToDosPath(std::wstring_view hostPath) {
  if (hostPath.find(L'/') == std::wstring_view::npos) return std::wstring(hostPath);
  std::wstring path = StringReplaceAll(hostPath, L"/", L"\\");
  return hostPath.front() == L'/' ? L"Z:" + path : path;
}

std::wstring Wine_GetHomePath() {
  const std::optional<std::wstring> home = SingleLine(Wine_RunShellScript(L"GetAbsHomePath", L"cd ~\r\npwd"));
  if (!home || home->empty() || home->front() != L'/') return {};
  return Wine_NativeToDosPath(*home);
}

std::wstring Wine_ConvertDosPathToNative(const std::wstring& windowsPath) {
  InternalCheck(IsWine(), L"Internal Error: Wine_ConvertDosPathToNative can only be used under WINE.");
  if (windowsPath.empty()) return {};
  // Drive Z is the host's root: its paths are host paths already, and need
  // no host script to find the known folders first.
  if (windowsPath.size() > 2 && windowsPath[0] == L'Z' && windowsPath[1] == L':')
    return PlainHostPath(windowsPath);
  if (!gKnownFolders) BuildKnownFolders();
  for (const KnownFolder& known : *gKnownFolders) {
    const std::wstring& w = known.WindowsPath;
    if (windowsPath.size() < w.size() || !SameText(std::wstring_view(windowsPath).substr(0, w.size()), w)) continue;
    if (windowsPath.size() > w.size() && windowsPath[w.size()] != L'\\' && windowsPath[w.size()] != L'/') continue;
    return StringReplaceAll(known.HostPath + windowsPath.substr(w.size()), L"\\", L"/");
  }
  return PlainHostPath(windowsPath);
}

void SetHostScriptSleep(std::function<void(std::uint32_t milliseconds)> sleep) { gSleep = std::move(sleep); }

void InitializeHostScripts() { gKnownFolders.reset(); }

void FinalizeHostScripts() noexcept {
  gKnownFolders.reset();
  gResolvingDrive = false;
}

}  // namespace ostrevin
