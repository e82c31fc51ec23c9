// FolderBrowser_win.cpp - the Shell port over the Win32 shell: its folder browser and ShellExecute (part of OutlookDragDropHandler).
#include "forms/FolderBrowser_win.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "forms/PlainForm_win.h"

namespace ostrevin {

namespace {

// Disables the thread's enabled, visible top-level windows for its lifetime
// (the dialog itself disables only its owner).
class TDisabledWindows {
 public:
  TDisabledWindows() : FWindows(DisableThreadWindows(nullptr)) {}
  ~TDisabledWindows() { EnableWindows(FWindows); }
  TDisabledWindows(const TDisabledWindows&) = delete;
  TDisabledWindows& operator=(const TDisabledWindows&) = delete;

 private:
  std::vector<HWND> FWindows;
};

// The critical-error boxes of the system (a drive without a disk) stay away
// for the object's lifetime.
class TQuietErrorMode {
 public:
  TQuietErrorMode() : FPrevious(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
  ~TQuietErrorMode() { SetErrorMode(FPrevious); }
  TQuietErrorMode(const TQuietErrorMode&) = delete;
  TQuietErrorMode& operator=(const TQuietErrorMode&) = delete;

 private:
  UINT FPrevious;
};

HWND MainWindow() {
  if (!HasApplication() || Application().MainForm() == nullptr) return nullptr;
  return Application().MainForm()->Handle();
}

// The program to the front: its main window restored and in the foreground.
void BringApplicationToFront(HWND mainWindow) {
  if (mainWindow == nullptr) return;
  if (IsIconic(mainWindow)) ShowWindow(mainWindow, SW_RESTORE);
  SetForegroundWindow(mainWindow);
}

void CentreOnMonitorOf(HWND dialog, HWND window) {
  const HMONITOR monitor = MonitorFromWindow(window != nullptr ? window : dialog, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  RECT rect{};
  if (!GetMonitorInfoW(monitor, &info) || !GetWindowRect(dialog, &rect)) return;
  const RECT& area = info.rcWork;
  const int left = area.left + (area.right - area.left - (rect.right - rect.left)) / 2;
  const int top = area.top + (area.bottom - area.top - (rect.bottom - rect.top)) / 2;
  SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

class Win32Shell final : public Shell {
 public:
  std::optional<std::wstring> BrowseForFolder(const TFolderBrowseRequest& request) override {
    const HWND owner = MainWindow();
    BringApplicationToFront(owner);
    TFolderBrowseState state{request.InitialFolder, owner};
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = request.Caption.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_SHAREABLE | BIF_BROWSEINCLUDEFILES |
                   BIF_VALIDATE;
    info.lpfn = BrowseForFolderCallback;
    info.lParam = reinterpret_cast<LPARAM>(&state);
    PIDLIST_ABSOLUTE chosen = nullptr;
    {
      TDisabledWindows disabled;
      TQuietErrorMode quiet;
      chosen = SHBrowseForFolderW(&info);
    }
    if (chosen == nullptr) return std::nullopt;
    wchar_t path[MAX_PATH] = {};
    const bool isPath = SHGetPathFromIDListW(chosen, path) != FALSE;
    CoTaskMemFree(chosen);
    if (!isPath) return std::nullopt;
    return std::wstring(path);
  }

  std::int32_t Execute(WindowHandle owner, std::wstring_view verb, std::wstring_view fileName,
                       std::wstring_view parameters, std::wstring_view folder, int showCmd) override {
    const std::wstring verbText(verb), fileText(fileName), parameterText(parameters), folderText(folder);
    // An empty text is passed as none: the default verb, no parameters, no folder.
    const auto textOrNull = [](const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); };
    const INT_PTR result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(reinterpret_cast<HWND>(owner), textOrNull(verbText), fileText.c_str(),
                      textOrNull(parameterText), textOrNull(folderText), showCmd));
    // Success is any value above 32, which need not fit in 32 bits.
    if (result > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(result);
  }
};

}  // namespace

int CALLBACK BrowseForFolderCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data) {
  const auto* state = reinterpret_cast<const TFolderBrowseState*>(data);
  switch (message) {
    case BFFM_INITIALIZED:
      CentreOnMonitorOf(dialog, state->CentreOn);
      if (!state->InitialFolder.empty())
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(state->InitialFolder.c_str()));
      return 0;
    case BFFM_VALIDATEFAILEDW: {
      const std::wstring text = L"\"" + std::wstring(reinterpret_cast<const wchar_t*>(lParam)) + L"\" is an invalid path";
      MessageBoxW(dialog, text.c_str(), nullptr, MB_OK | MB_ICONERROR);
      return 1;  // the dialog stays open
    }
    default:
      return 0;
  }
}

std::unique_ptr<Shell> MakeWin32Shell() { return std::make_unique<Win32Shell>(); }

}  // namespace ostrevin
