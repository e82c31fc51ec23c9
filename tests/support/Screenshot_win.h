// Screenshot_win.h - what the screen shows of a window, saved as a BMP file, for Wine tests of windows.
//
//   SaveScreenshot(dialog, HostPath(OSTREVIN_SCREENSHOT_DIR), L"connection-problem-96dpi");
#pragma once

#include <cstdio>
#include <string>

#include "platform/WinApi_win.h"

namespace ostrevin {

// Saves the window's screen area as `folder`\`name`.bmp (24 bits), making
// the folder when it is missing. False when the file cannot be written.
inline bool SaveScreenshot(HWND window, const std::wstring& folder, const std::wstring& name) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  GdiFlush();
  const DWORD imageBytes = ((static_cast<DWORD>(width) * 3 + 3) & ~3u) * static_cast<DWORD>(height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + imageBytes;
  CreateDirectoryW(folder.c_str(), nullptr);
  bool saved = false;
  if (FILE* out = _wfopen((folder + L"\\" + name + L".bmp").c_str(), L"wb")) {
    saved = fwrite(&file, sizeof file, 1, out) == 1 && fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
            fwrite(bits, imageBytes, 1, out) == 1;
    fclose(out);
  }
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return saved;
}

}  // namespace ostrevin
