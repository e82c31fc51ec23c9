// OpenedDocuments_win.h - the windows that opening a document starts, for Wine tests that open documents through the shell.
//
//   TextFileAssociation association;   // ".txt" opens in notepad, as on Windows
//   ShellOpenDocument(file);
//   HWND editor = WaitForWindow(L"a.txt");
//   CloseAndWaitForProcess(editor);
#pragma once

#include <string>

#include "platform/WinApi_win.h"

namespace ostrevin {

inline constexpr DWORD kWaitMilliseconds = 10000;

struct WindowSearch {
  std::wstring TitlePart;
  HWND Found = nullptr;
};

inline BOOL CALLBACK MatchTopLevel(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  wchar_t title[512] = {};
  GetWindowTextW(window, title, 512);
  if (!IsWindowVisible(window) || std::wstring(title).find(search->TitlePart) == std::wstring::npos) return TRUE;
  search->Found = window;
  return FALSE;
}

// The visible top-level window whose title holds TitlePart, waited for
// up to ten seconds; null when none comes.
inline HWND WaitForWindow(const std::wstring& titlePart) {
  const DWORD start = GetTickCount();
  do {
    WindowSearch search{titlePart};
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    if (search.Found != nullptr) return search.Found;
    Sleep(100);
  } while (GetTickCount() - start < kWaitMilliseconds);
  return nullptr;
}

// Closes the window as its user would and waits for its process to end;
// a process that stays is ended. Whether it ended by itself.
inline bool CloseAndWaitForProcess(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId);
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (process == nullptr) return false;
  const bool ended = WaitForSingleObject(process, kWaitMilliseconds) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process, 1);
  CloseHandle(process);
  return ended;
}

// Gives the extension ".txt" the class "txtfile" (Wine's notepad) for its
// lifetime, as Windows has it, unless the machine has an association already
// (Wine 8 registers the class, but not the extension).
class TextFileAssociation {
 public:
  TextFileAssociation() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".txt", 0, KEY_READ, &key) == ERROR_SUCCESS) {
      RegCloseKey(key);
      return;
    }
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, L".txt", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
      return;
    static constexpr wchar_t kClass[] = L"txtfile";
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kClass), sizeof(kClass));
    RegCloseKey(key);
    FAdded = true;
  }
  ~TextFileAssociation() {
    if (FAdded) RegDeleteKeyW(HKEY_CLASSES_ROOT, L".txt");
  }
  TextFileAssociation(const TextFileAssociation&) = delete;
  TextFileAssociation& operator=(const TextFileAssociation&) = delete;

 private:
  bool FAdded = false;
};

}  // namespace ostrevin
