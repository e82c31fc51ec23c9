// AttachmentNamesFuzz.cpp - safe file names for attachments and numbered,
// never taken paths in a folder of the fake file system.
//
// Input (texts UTF-16 LE, see FuzzSupport.h): the room the folder leaves for
// a file name within the longest path (1 byte; the folder is C:\Saved, or a
// sub-folder of "f"s long enough to leave only that room), the number of
// names taken in the folder (1 byte, up to 7) and those names (each a length
// byte and its code units), how often the attachment is saved (1 byte, 1 to
// 4), and the rest as the attachment's name.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/Exceptions.h"
#include "core/TextCompare.h"
#include "fakes/FakeFileSystem.h"
#include "outlook/AttachmentNames.h"
#include "platform/Ports.h"

using namespace ostrevin;

namespace {

bool IsSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Whether Windows would open a device for this name: the part before the
// first dot, without trailing spaces, is CON, PRN, AUX, NUL, CONIN$, CONOUT$,
// or COM or LPT and one digit (the superscripts 1 to 3 count as digits).
bool IsDeviceName(std::wstring_view name) {
  std::wstring stem = FoldCase(name.substr(0, name.find(L'.')));
  while (!stem.empty() && stem.back() == L' ') stem.pop_back();
  static const std::array<std::wstring, 6> kDevices = {L"con", L"prn", L"aux", L"nul", L"conin$", L"conout$"};
  if (std::find(kDevices.begin(), kDevices.end(), stem) != kDevices.end()) return true;
  if (stem.size() != 4 || (stem.compare(0, 3, L"com") != 0 && stem.compare(0, 3, L"lpt") != 0)) return false;
  return std::wstring_view(L"0123456789\u00B9\u00B2\u00B3").find(stem[3]) != std::wstring_view::npos;
}

// A name Windows takes as a plain file name in a folder.
bool IsSafeFileName(std::wstring_view name) {
  if (name.empty() || name.back() == L'.' || name.back() == L' ' || IsDeviceName(name)) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const wchar_t c = name[i];
    if (c < 32 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos) return false;
    if (IsSurrogate(c)) {
      // Only a high surrogate followed by a low one.
      if (c > 0xDBFF || i + 1 == name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TFuzzInput in(data, size);
  // The longest path: the folder, "\\", then `room` for the file name.
  const std::size_t room = in.Byte();
  std::wstring folder = L"C:\\Saved";
  if (folder.size() + 1 + room + 2 <= TUniquePaths::kMaxPath)
    folder += L"\\" + std::wstring(TUniquePaths::kMaxPath - room - folder.size() - 2, L'f');
  FakeFileSystem files;
  ScopedPort<FileSystem> install(files);
  files.AddFolder(folder);
  std::vector<std::wstring> taken;
  for (int n = in.Byte() % 8; n > 0; --n) {
    taken.push_back(folder + L"\\" + SafeAttachmentFileName(in.ShortText()));
    files.AddFile(taken.back());
  }
  const int saves = in.Byte() % 4 + 1;
  const std::wstring name = in.RestText();

  const std::wstring safe = SafeAttachmentFileName(name);
  FUZZ_CHECK(IsSafeFileName(safe), name, safe);

  // Every save gets a new file of a safe name in the folder; the path fits
  // when the folder leaves room for a name and a number.
  const bool roomy = folder.size() + 1 + 16 <= TUniquePaths::kMaxPath;
  TUniquePaths paths;
  for (int i = 0; i < saves; ++i) {
    std::wstring path = folder + L"\\" + safe;
    try {
      paths.MakePathUnique(path);
    } catch (const EFCreateError&) {
      continue;
    }
    const std::wstring_view fileName = std::wstring_view(path).substr(folder.size() + 1);
    FUZZ_CHECK(path.compare(0, folder.size() + 1, folder + L"\\") == 0, name, path);
    FUZZ_CHECK(IsSafeFileName(fileName), name, path);
    FUZZ_CHECK(files.FileExists(path), name, path);
    if (roomy) FUZZ_CHECK(path.size() <= TUniquePaths::kMaxPath && fileName.size() <= TUniquePaths::kMaxFileName,
                          name, path);
    for (const std::wstring& other : taken) FUZZ_CHECK(!SameText(path, other), name, path);
    taken.push_back(path);
  }
  return 0;
}
