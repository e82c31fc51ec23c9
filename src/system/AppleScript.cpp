// AppleScript.cpp - AppleScripts on a Mac host beneath Wine, and the Finder's opening of files and addresses (part of VemLXUtils).
#include "system/AppleScript.h"

#include <initializer_list>
#include <utility>

#include "core/Checks.h"
#include "core/Format.h"
#include "core/TextUtils.h"
#include "system/DataFolders.h"
#include "system/FileOperations.h"
#include "system/HostScripts.h"
#include "system/Paths.h"
#include "system/RegistryValues.h"
#include "system/WineHost.h"

namespace ostrevin {

namespace {

constexpr const wchar_t* kOsaScript = L"/usr/bin/osascript";
// The AppleScript line-continuation character.
constexpr const wchar_t* kContinuation = L"\u00AC";
constexpr const wchar_t* kLiteralIndent = L"             ";  // 13 spaces

bool EndsWithAnyText(std::wstring_view text, std::initializer_list<const wchar_t*> endings) {
  for (const wchar_t* ending : endings)
    if (EndsText(text, ending)) return true;
  return false;
}

bool StartsWithAnyText(std::wstring_view text, std::initializer_list<const wchar_t*> beginnings) {
  for (const wchar_t* beginning : beginnings)
    if (StartsText(text, beginning)) return true;
  return false;
}

// Deletes the file, and never raises: it runs while another error may be
// on its way out, and a left-over script file is no reason to fail a run.
void DeleteScriptFile(const std::wstring& fileName) noexcept {
  try {
    DeleteFileIfExists(fileName);
  } catch (...) {
  }
}

// Runs the Finder script; a failure of the script itself says that no
// application opens the document.
void ExecFinderScript(const std::wstring& scriptName, std::initializer_list<std::wstring> lines) {
  TVemStringList script;
  for (const std::wstring& line : lines) script.Add(line);
  try {
    ExecAppleScript(scriptName, script.Text());
  } catch (EAppleScriptError& e) {
    e.SetMessage(L"There is no application associated with the given file name extension.");
    throw;
  }
}

}  // namespace

std::wstring RunAppleScript(const std::wstring& scriptName, const std::wstring& scriptText) {
  InternalCheck(IsMacHost(), L"Internal Error: AppleScript can only run on Mac OS X.");
  const std::wstring fileName = GetAppTempFolder() + scriptName + L".applescript";
  // Before the file exists: the translation may run host scripts of its own.
  const std::wstring hostPath = Wine_ConvertDosPathToNative(fileName);

  TVemStringList lines;
  lines.SetText(scriptText);
  lines.SaveToFile(fileName);

  THostRun run;
  try {
    run = Wine_RunHostProgram(scriptName, {kOsaScript, L"-s", L"o", hostPath});
  } catch (...) {
    DeleteScriptFile(fileName);
    throw;
  }
  DeleteScriptFile(fileName);
  // A failing script prints its error and ends with status 1: the error
  // is the answer the caller reads. Only a failure that says nothing raises.
  if (run.ExitCode != 0 && run.Output.empty())
    throw EVemGeneralError(Format(L"Process \"%s\" failed with exit code (%d)",
                                  {Format(L"%s -s o \"%s\"", {kOsaScript, hostPath}), run.ExitCode}));
  return std::move(run.Output);
}

void ExecAppleScript(const std::wstring& scriptName, const std::wstring& scriptText) {
  const std::wstring output = Trim(RunAppleScript(scriptName, scriptText));
  if (output.empty()) return;
  throw EAppleScriptError(L"Error Running AppleScript \"" + scriptName + L"\"",
                          L">> Result:\r\n\r\n" + output + L"\r\n\r\n" + std::wstring(50, L'-') +
                              L"\r\n>> Script:\r\n\r\n" + scriptText);
}

std::wstring EscapeAppleScriptText(std::wstring_view text) {
  std::wstring escaped = StringReplaceAll(text, L"\\", L"\\\\");
  escaped = StringReplaceAll(escaped, L"\"", L"\\\"");
  return StringReplaceAll(escaped, L"\t", L"\\t");
}

void AddAppleScriptStringVar(TVemStringList& lines, std::wstring_view varName, std::wstring_view text) {
  lines.Add(Format(L"  set %s to %s", {varName, kContinuation}));
  TVemStringList textLines;
  textLines.SetText(text);
  if (textLines.Count() == 0) {
    lines.Add(std::wstring(kLiteralIndent) + L"\"\"");
    return;
  }
  for (int i = 0; i < textLines.Count(); ++i) {
    const std::wstring literal = L"\"" + EscapeAppleScriptText(textLines[i]) + L"\"";
    std::wstring line = i == 0 ? kLiteralIndent + literal : L"  & return & " + literal;
    if (i + 1 < textLines.Count()) line += std::wstring(L" ") + kContinuation;
    lines.Add(std::move(line));
  }
}

bool Mac_IsFinderFile(const std::wstring& fileName) {
  return fileName.find(L'"') == std::wstring::npos && StartsText(fileName, L"Z:\\") &&
         EndsWithAnyText(fileName, {L".txt", L".htm", L".html", L".jpg", L".jpeg", L".png", L".gif", L".csv",
                                    L".xls", L".xlt"}) &&
         IsMacHost();
}

bool Mac_IsFinderAddress(const std::wstring& url) {
  return url.find(L'"') == std::wstring::npos &&
         StartsWithAnyText(url, {L"callto:", L"skype:", L"http:", L"https:", L"mailto:"}) && IsMacHost();
}

bool Mac_OpensWithFinderFirst(const std::wstring& fileName) {
  // Only a Finder file: Mac_OpenFile takes no other, whatever the setting says.
  if (!Mac_IsFinderFile(fileName)) return false;
  if (EndsWithAnyText(fileName, {L".txt", L".htm", L".html", L".jpg", L".jpeg", L".png", L".gif"})) return true;
  TVemStringList extensions;
  extensions.SetCommaText(RegReadStringDef(RegistryRoot::CurrentUser, L"Software\\Wine", L"MacFinderExts", L""));
  return extensions.IndexOf(ExtractFileExt(fileName)) >= 0;
}

void Mac_OpenFile(const std::wstring& fileName) {
  Assert(Mac_IsFinderFile(fileName));
  ExecFinderScript(L"OpenFile",
                   {L"tell application \"Finder\"",
                    L"\t set DOC_NAME to POSIX file \"" + EscapeAppleScriptText(Wine_ConvertDosPathToNative(fileName)) +
                        L"\"",
                    L"\topen DOC_NAME", L"end tell"});
}

void Mac_OpenLocation(const std::wstring& url) {
  Assert(Mac_IsFinderAddress(url));
  ExecFinderScript(L"OpenLocation",
                   {L"tell application \"Finder\"", L"\topen location \"" + EscapeAppleScriptText(url) + L"\"",
                    L"end tell"});
}

}  // namespace ostrevin
