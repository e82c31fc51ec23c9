// AppleScript.h - AppleScripts on a Mac host beneath Wine, and the Finder's opening of files and addresses (part of VemLXUtils).
//
//   TVemStringList lines;
//   lines.Add(L"tell application \"Finder\"");
//   AddAppleScriptStringVar(lines, L"MSG", text);   // text as an AppleScript string
//   lines.Add(L"end tell");
//   ExecAppleScript(L"Notify", lines.Text());       // raises EAppleScriptError when it prints anything
//
//   if (Mac_IsFinderFile(fileName)) Mac_OpenFile(fileName);
//
// Everything that runs a script works only under Wine on a Mac host; the
// Finder questions answer false everywhere else.
#pragma once

#include <string>
#include <string_view>

#include "core/Exceptions.h"
#include "core/StringList.h"

namespace ostrevin {

// An AppleScript that printed something: the message names the script, the
// extra information holds what it printed and the script itself.
class EAppleScriptError : public EExtraInfoException {
 public:
  using EExtraInfoException::EExtraInfoException;
  std::wstring_view ClassName() const noexcept override { return L"EAppleScriptError"; }
};

// Saves ScriptText into GetAppTempFolder + ScriptName + ".applescript"
// (UTF-16 LE with byte-order mark, CR LF line ends), runs it with the
// host's "/usr/bin/osascript -s o" as the host run ScriptName and returns
// what it printed (standard output and error, trimmed, CR LF line breaks).
// The script file is deleted however the run ends.
//
// Not on a Mac host: Exception "Internal Error: AppleScript can only run on
// Mac OS X.", and nothing is written. A script that fails prints its error
// and ends with a non-zero status: the error is returned like any output.
// A non-zero status without output raises EVemGeneralError "Process
// "/usr/bin/osascript -s o "<host path>"" failed with exit code (<code>)";
// a run that does not end in time raises the host run's time-out error.
std::wstring RunAppleScript(const std::wstring& scriptName, const std::wstring& scriptText);

// RunAppleScript for a script that prints nothing when all is well. Any
// output raises EAppleScriptError "Error Running AppleScript "<name>"" whose
// extra information is the output, a line of 50 hyphens and the script.
void ExecAppleScript(const std::wstring& scriptName, const std::wstring& scriptText);

// Adds to Lines the AppleScript statement that sets VarName to Text:
// "  set <VarName> to ¬", then Text line by line (CR LF, CR or LF) as string
// literals joined with "& return &", each line but the last ending in " ¬".
// Backslashes, double quotes and tabs in Text are escaped, so no text can
// end a literal early. An empty Text gives the literal "".
void AddAppleScriptStringVar(TVemStringList& lines, std::wstring_view varName, std::wstring_view text);

// Text as the inside of an AppleScript string literal: "\" as "\\", then
// a double quote as "\"", then a tab as "\t".
std::wstring EscapeAppleScriptText(std::wstring_view text);

// The Finder's share of opening documents on a Mac host. Endings and
// beginnings are compared ignoring case; outside a Mac host all three are
// false.
//
// A file the Finder can open: no double quote in the name, on drive Z
// ("Z:\", where the host's own files are) and ending in .txt, .htm, .html,
// .jpg, .jpeg, .png, .gif, .csv, .xls or .xlt.
bool Mac_IsFinderFile(const std::wstring& fileName);
// An address the Finder can open: no double quote, starting with "callto:",
// "skype:", "http:", "https:" or "mailto:".
bool Mac_IsFinderAddress(const std::wstring& url);
// A Finder file that goes to the Finder before the Windows shell is asked:
// one ending in .txt, .htm, .html, .jpg, .jpeg, .png or .gif, or one whose
// extension (with its dot) is in the comma text of the string value
// "MacFinderExts" under HKEY_CURRENT_USER\Software\Wine.
bool Mac_OpensWithFinderFirst(const std::wstring& fileName);

// Has the Finder open the file (the AppleScript "OpenFile"). A file that is
// not a Finder file raises EAssertionFailed. A script that fails raises
// EAppleScriptError "There is no application associated with the given
// file name extension." with the script's output and text as its extra
// information.
void Mac_OpenFile(const std::wstring& fileName);
// Has the Finder open the address (the AppleScript "OpenLocation"); an
// address that is not a Finder address raises EAssertionFailed, a failing
// script as Mac_OpenFile.
void Mac_OpenLocation(const std::wstring& url);

}  // namespace ostrevin
