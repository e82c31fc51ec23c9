// Shell.h - port: the shell's dialogs the program shows, and documents opened with their applications (part of the platform ports).
//
//   TFolderBrowseRequest request;
//   request.Caption = L"Choose a folder ...";
//   request.InitialFolder = GetDesktopFolder();
//   if (std::optional<std::wstring> folder = Current<Shell>().BrowseForFolder(request)) ...
//
//   if (Current<Shell>().Execute(0, L"open", L"C:\\a.txt", L"", L"", kShowCmdNormal) <= 32) ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/WindowHandle.h"

namespace ostrevin {

struct TFolderBrowseRequest {
  // The text above the tree of folders.
  std::wstring Caption;
  // The folder selected when the dialog opens; empty: none.
  std::wstring InitialFolder;
};

class Shell {
 public:
  static constexpr const wchar_t* kPortName = L"Shell";
  virtual ~Shell() = default;

  // Brings the program to the front and shows the shell's folder browser,
  // modal to the program, over the whole shell namespace: file-system
  // folders only, resizable with a button for a new folder, an edit box for
  // a typed path (a path that is not valid is refused with a message and the
  // dialog stays open), network shares, files listed as well as folders. It
  // opens centred on the monitor of the program's main window. The chosen
  // path, or nothing when the user cancels.
  virtual std::optional<std::wstring> BrowseForFolder(const TFolderBrowseRequest& request) = 0;

  // Carries out Verb (empty: the file's default verb) on FileName, a
  // document, program, folder or address, with Parameters and in Folder
  // (empty: none given), shown with ShowCmd; messages the shell shows are
  // owned by Owner (0: none). Returns the shell's result: above 32 on
  // success, else its error code (2 file not found, 31 no application
  // associated, ...). Never raises for a failure of the shell.
  virtual std::int32_t Execute(WindowHandle owner, std::wstring_view verb, std::wstring_view fileName,
                               std::wstring_view parameters, std::wstring_view folder, int showCmd) = 0;
};

}  // namespace ostrevin
