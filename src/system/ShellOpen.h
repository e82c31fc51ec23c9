// ShellOpen.h - opening documents and addresses with the shell, checked, and on a Mac host with the Finder (part of VemLXUtils).
//
//   ShellOpenDocument(L"C:\\Reports\\May.csv");   // its application, or EShellOpenError
//   ShellOpenDocument(L"mailto:ann@example.com");
//   ShellExecuteChecked(owner, L"print", fileName, kShowCmdHidden, L"", L"");
//
// Under Wine on a Mac host a plain "open" of a file on drive Z that the
// Finder handles better (text, web pages, pictures, and the extensions of
// the "MacFinderExts" setting) goes to the Finder directly, and a file or
// address the shell has no application for (code 31) goes to the Finder
// afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/Exceptions.h"
#include "platform/Processes.h"
#include "platform/WindowHandle.h"

namespace ostrevin {

// The shell could not open a document. The message is the shell's reason,
// the extra information names the verb and the document, ErrorCode is the
// shell's result code (0..32).
class EShellOpenError : public EExtraInfoException {
 public:
  EShellOpenError(std::wstring message, std::wstring extraInfo, std::int32_t errorCode)
      : EExtraInfoException(std::move(message), std::move(extraInfo)), FErrorCode(errorCode) {}
  std::wstring_view ClassName() const noexcept override { return L"EShellOpenError"; }
  std::int32_t ErrorCode() const noexcept { return FErrorCode; }

 private:
  std::int32_t FErrorCode;
};

// Has the shell carry out Verb on FileName (a file, a folder or an address)
// with Parameters, in Folder (empty: the current one), shown with ShowCmd,
// error boxes owned by Owner.
//
// A shell result of 32 or less raises EShellOpenError with the shell's
// reason ("The specified file was not found.", ...; for a code the table
// does not know "ShellExecute() returned code <n> for "<file>".") and the
// extra information "  ("<verb>", "<file>")". A plain open (verb "open",
// no parameters) on a Mac host may go to the Finder instead (see above);
// the Finder's failure raises EAppleScriptError.
void ShellExecuteChecked(WindowHandle owner, const std::wstring& verb, const std::wstring& fileName, int showCmd,
                         const std::wstring& folder, const std::wstring& parameters);

// ShellExecuteChecked with the verb "open".
void ShellOpen(WindowHandle owner, const std::wstring& fileName, const std::wstring& parameters, int showCmd,
               const std::wstring& folder);

// ShellOpen with the program's active window as owner.
void ShellOpenDocument(const std::wstring& fileName, const std::wstring& parameters = L"",
                       const std::wstring& folder = L"", int showCmd = kShowCmdNormal);

}  // namespace ostrevin
