// HostPath.h - a path of the Linux host as Wine shows it, for Wine tests that name files of the build tree.
//
//   HostPath("/work/build/a.txt");   // L"Z:\\work\\build\\a.txt"
#pragma once

#include <string>

#include "core/TextEncoding.h"

namespace ostrevin {

inline std::wstring HostPath(const char* path) {
  std::wstring result = L"Z:" + Utf8ToWide(path);
  for (wchar_t& c : result)
    if (c == L'/') c = L'\\';
  return result;
}

}  // namespace ostrevin
