// ShellOpen.cpp - opening documents and addresses with the shell, checked, and on a Mac host with the Finder (part of VemLXUtils).
#include "system/ShellOpen.h"

#include "core/Format.h"
#include "core/TextCompare.h"
#include "platform/Ports.h"
#include "platform/Shell.h"
#include "platform/UserInterface.h"
#include "system/AppleScript.h"

namespace ostrevin {

namespace {

// The shell's result for "no application is associated with the file".
constexpr std::int32_t kNoAssociation = 31;

// The shell's reason for a failure code; null for a code it gives none for.
const wchar_t* ShellErrorText(std::int32_t code, const std::wstring& verb) {
  // Maps the shell's failure results (32 and below) to its reasons. Code 31 depends on the verb,
  // so a failed "print" (any letter case) reads as not printable. Any other code gives null, and
  // the caller then builds a message that contains the number.
  switch (code) {
    case 0: return L"The operating system is out of memory or resources.";
    case 2: return L"The specified file was not found.";
    case 3: return L"The specified path was not found.";
    case 5: return L"The operating system denied access to the specified file.";
    case 8: return L"There was not enough memory to complete the operation.";
    case 11: return L"The .exe file is invalid (non-Microsoft Win32\u00AE .exe or error in .exe image).";
    case 26: return L"A sharing violation occurred.";
    case 27: return L"The file name association is incomplete or invalid.";
    case 28: return L"The DDE transaction could not be completed because the request timed out.";
    case 29: return L"The DDE transaction failed.";
    case 30:
      return L"The Dynamic Data Exchange (DDE) transaction could not be completed because other DDE transactions "
             L"were being processed.";
    case kNoAssociation:
      return SameText(verb, L"print") ? L"The specified file is not printable."
                                      : L"There is no application associated with the given file name extension.";
    case 32: return L"The specified dynamic-link library (DLL) was not found.";
    default: return nullptr;
  }
}

}  // namespace

void ShellExecuteChecked(WindowHandle owner, const std::wstring& verb, const std::wstring& fileName, int showCmd,
                         const std::wstring& folder, const std::wstring& parameters) {
  // Only a plain open (verb "open" in any letter case, no parameters) may go to the Finder,
  // because the Finder calls below receive nothing but the file name.
  const bool plainOpen = SameText(verb, L"open") && parameters.empty();
  // A file chosen here never reaches the shell, so no shell error can be raised for it.
  if (plainOpen && Mac_OpensWithFinderFirst(fileName)) {
    Mac_OpenFile(fileName);
    return;
  }

  // The argument order differs from this function's own: parameters come before folder, and
  // showCmd comes last.
  const std::int32_t result = Current<Shell>().Execute(owner, verb, fileName, parameters, folder, showCmd);
  // Results above 32 mean success; 0 through 32 fall through to the Finder retry or an exception.
  if (result > 32) return;

  // When the shell has no application for a plain open, the Finder gets a second try, first as an
  // address and then as a file. If neither applies, the code-31 error below is raised.
  if (result == kNoAssociation && plainOpen) {
    if (Mac_IsFinderAddress(fileName)) {
      Mac_OpenLocation(fileName);
      return;
    }
    if (Mac_IsFinderFile(fileName)) {
      Mac_OpenFile(fileName);
      return;
    }
  }

  // For verb "open" and file "a.xyz" this gives `  ("open", "a.xyz")`, with two leading blanks.
  const std::wstring extraInfo = Format(L"  (\"%s\", \"%s\")", {verb, fileName});
  // A result the table knows, e.g. 2, raises "The specified file was not found.".
  if (const wchar_t* reason = ShellErrorText(result, verb)) throw EShellOpenError(reason, extraInfo, result);
  // An unknown result, e.g. 12 for "a.xyz", raises "ShellExecute() returned code 12 for "a.xyz".".
  throw EShellOpenError(Format(L"ShellExecute() returned code %d for \"%s\".", {result, fileName}), extraInfo, result);
}

void ShellOpen(WindowHandle owner, const std::wstring& fileName, const std::wstring& parameters, int showCmd,
               const std::wstring& folder) {
  // The arguments are reordered to match ShellExecuteChecked: showCmd before folder and parameters
  // last.
  ShellExecuteChecked(owner, L"open", fileName, showCmd, folder, parameters);
}

void ShellOpenDocument(const std::wstring& fileName, const std::wstring& parameters, const std::wstring& folder,
                       int showCmd) {
  ShellOpen(Current<UserInterface>().ActiveWindow(), fileName, parameters, showCmd, folder);
}

}  // namespace ostrevin
