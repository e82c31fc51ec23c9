// PathsFuzz.cpp - path splitting, and making a folder with its parents.
//
// Input: the whole input is one path, UTF-16 LE (see FuzzSupport.h).
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/Exceptions.h"
#include "fakes/FakeFileSystem.h"
#include "platform/Ports.h"
#include "system/Paths.h"

using namespace ostrevin;

namespace {

bool StartsWith(std::wstring_view text, std::wstring_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::wstring_view text, std::wstring_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TFuzzInput in(data, size);
  const std::wstring path = in.RestText();
  const bool endsWithBackslash = EndsWith(path, L"\\");

  const std::wstring added = AddBackslash(path);
  FUZZ_CHECK(added == (endsWithBackslash ? path : path + L"\\"), path);
  const std::wstring removed = RemoveBackslash(path);
  FUZZ_CHECK(removed == (endsWithBackslash ? path.substr(0, path.size() - 1) : path), path);
  if (!endsWithBackslash) FUZZ_CHECK(RemoveBackslash(added) == path, path);

  // Folder part + base name + extension = the path; the name has no
  // separator, the extension one dot at its start.
  const std::wstring folder = ExtractFilePath(path);
  FUZZ_CHECK(StartsWith(path, folder), path, folder);
  FUZZ_CHECK(folder.empty() || EndsWith(folder, L"\\") || EndsWith(folder, L":"), path, folder);
  const std::wstring_view name = std::wstring_view(path).substr(folder.size());
  FUZZ_CHECK(name.find_first_of(L"\\:") == std::wstring_view::npos, path, folder);
  const std::wstring base = ExtractFileBaseName(path);
  const std::wstring ext = ExtractFileExt(path);
  FUZZ_CHECK(base + ext == name, path, base, ext);
  FUZZ_CHECK(ext.empty() || (ext.front() == L'.' && ext.find(L'.', 1) == std::wstring::npos), path, ext);
  FUZZ_CHECK(ext.empty() == (name.find(L'.') == std::wstring_view::npos), path, ext);

  const std::wstring dir = ExtractFileDir(path);
  FUZZ_CHECK(dir == folder || dir + L"\\" == folder, path, dir, folder);

  // Creating the folder with its parents either works or raises the one
  // documented error.
  FakeFileSystem files;
  ScopedPort<FileSystem> install(files);
  try {
    ForceFolder(path);
    FUZZ_CHECK(files.FolderExists(RemoveBackslash(path)), path);
  } catch (const EVemGeneralError&) {
  }
  return 0;
}
