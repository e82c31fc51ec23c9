// FileSystem_win.cpp - the FileSystem port over Win32 files and the shell (part of the platform ports).
#include "platform/Win32Adapters.h"

#include <shlobj.h>

#include <algorithm>

#include "core/Format.h"
#include "core/Exceptions.h"
#include "platform/Win32Error.h"
#include "platform/WinHandles_win.h"

namespace ostrevin {

namespace {

// True only when the entry exists and its directory flag matches folder, so FileExists is false
// for a folder and FolderExists is false for a file. A path whose attributes cannot be read counts
// as missing.
bool HasAttributes(std::wstring_view path, bool folder) {
  const DWORD attributes = GetFileAttributesW(std::wstring(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
}

class Win32FileSystem : public FileSystem {
 public:
  bool FileExists(std::wstring_view path) const override { return HasAttributes(path, false); }
  bool FolderExists(std::wstring_view path) const override { return HasAttributes(path, true); }

  bool MakeFolder(std::wstring_view path) override {
    return CreateDirectoryW(std::wstring(path).c_str(), nullptr) != FALSE;
  }

  std::optional<std::wstring> SpecialFolder(int csidl) const override {
    wchar_t buffer[MAX_PATH] = {};
    // Nothing comes back for any result other than S_OK, S_FALSE included, or for an empty path.
    // SHGFP_TYPE_CURRENT asks for the folder's present location.
    if (SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK || buffer[0] == L'\0')
      return std::nullopt;
    return std::wstring(buffer);
  }

  std::vector<std::uint8_t> ReadAllBytes(std::wstring_view path) const override {
    const std::wstring name(path);
    // Sharing both read and write lets the file be read while another handle has it open for
    // writing.
    UniqueFileHandle file(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // The error text is read from GetLastError at the raise, so no other platform call may run
    // between the failing call and this line.
    if (!file || !GetFileSizeEx(file.Get(), &size)) RaiseFileError<EFOpenError>(L"Cannot open file \"%s\". %s", name);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
      DWORD read = 0;
      // ReadFile takes a DWORD count, so the file is read in pieces of at most 1 GiB; a 3 GiB file
      // takes three reads.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
      if (!::ReadFile(file.Get(), bytes.data() + done, chunk, &read, nullptr))
        RaiseFileError<EFOpenError>(L"Cannot open file \"%s\". %s", name);
      // A read of zero bytes means end of file. A file that shrank after its size was taken ends
      // the loop, and the vector is cut to what arrived.
      if (read == 0) break;
      done += read;
    }
    bytes.resize(done);
    return bytes;
  }

  void WriteAllBytes(std::wstring_view path, const std::vector<std::uint8_t>& bytes) override {
    const std::wstring name(path);
    // No sharing and CREATE_ALWAYS: an existing file is emptied, and no other handle can open it
    // while it is written.
    UniqueFileHandle file(
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) RaiseFileError<EFCreateError>(L"Cannot create file \"%s\". %s", name);
    std::size_t done = 0;
    while (done < bytes.size()) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
      if (!::WriteFile(file.Get(), bytes.data() + done, chunk, &written, nullptr))
        RaiseFileError<EFCreateError>(L"Cannot create file \"%s\". %s", name);
      done += written;
    }
  }

  bool CreateNewFile(std::wstring_view path) override {
    const std::wstring name(path);
    UniqueFileHandle file(
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return true;
    const DWORD error = GetLastError();
    // Taken only when something of that name is there: a folder answers
    // "access denied" rather than "exists", and a path whose folder part is
    // a file may answer "exists" although nothing can ever be made there.
    if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    // GetFileAttributesW above overwrote the last error. Restoring it makes the raised message
    // give the reason CreateFileW failed.
    SetLastError(error);
    RaiseFileError<EFCreateError>(L"Cannot create file \"%s\". %s", name);
  }

  bool RemoveFile(std::wstring_view path) override { return ::DeleteFileW(std::wstring(path).c_str()) != FALSE; }

  std::wstring TempPath() const override {
    // The extra slot holds the terminator when the path is MAX_PATH characters long.
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    // A length above MAX_PATH is the size GetTempPathW would need, not text it wrote, so it counts
    // as nothing read.
    std::wstring path(buffer, length <= MAX_PATH ? length : 0);
    if (path.empty() || path.back() != L'\\') path.push_back(L'\\');
    return path;
  }

  std::vector<FileSystemEntry> ListFolder(std::wstring_view folder) const override {
    std::wstring pattern(folder);
    // "C:\Data" and "C:\Data\" both become the pattern "C:\Data\*".
    if (pattern.empty() || pattern.back() != L'\\') pattern.push_back(L'\\');
    pattern += L"*";
    std::vector<FileSystemEntry> entries;
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
      const std::wstring name(data.cFileName);
      // In a do-while, continue jumps to the condition, so FindNextFileW still moves past "." and
      // "..".
      if (name == L"." || name == L"..") continue;
      FileSystemEntry& entry = entries.emplace_back();
      entry.Name = name;
      entry.Folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      entry.HiddenOrSystem = (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
      // Joins the high half, shifted 32 bits, with the low half into one 64-bit count, as
      // CurrentFileTime does.
      entry.LastWriteTime = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                                      data.ftLastWriteTime.dwLowDateTime);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return entries;
  }

  bool RemoveFolder(std::wstring_view path) override {
    return ::RemoveDirectoryW(std::wstring(path).c_str()) != FALSE;
  }

  // The try catches allocation failures of the string so the noexcept promise holds.
  // SHFileOperationW's result is ignored, so whatever it cannot delete stays.
  void DeleteFolderTree(std::wstring_view folder) noexcept override {
    try {
      std::wstring source(folder);
      if (!source.empty() && source.back() == L'\\') source.pop_back();
      source.append(2, L'\0');  // the shell's source list ends with two zeros
      SHFILEOPSTRUCTW operation{};
      operation.wFunc = FO_DELETE;
      operation.pFrom = source.c_str();
      // No progress window, no confirmation and no error dialog, so the delete runs without any
      // dialog as the port promises.
      operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
      SHFileOperationW(&operation);
    } catch (...) {
    }
  }

  std::int64_t CurrentFileTime() const override {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
  }

  std::optional<bool> IsReadOnly(std::wstring_view path) const override {
    const DWORD attributes = GetFileAttributesW(std::wstring(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
      // Any other error, such as access denied, raises with that code instead of being reported as
      // no entry.
      RaiseOSError(error);
    }
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  }

  void ClearReadOnly(std::wstring_view path) override {
    const std::wstring name(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    // Reads the current attributes and writes them back with only the read-only bit cleared, so
    // the hidden, system and archive bits stay.
    if (attributes == INVALID_FILE_ATTRIBUTES) RaiseLastOSError();
    if (!SetFileAttributesW(name.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)))
      RaiseLastOSError();
  }

  void CopyFileOver(std::wstring_view source, std::wstring_view target) override {
    // FALSE as the last argument lets CopyFileW replace an existing target.
    if (!::CopyFileW(std::wstring(source).c_str(), std::wstring(target).c_str(), FALSE)) RaiseLastOSError();
  }

  std::int64_t ToLocalFileTime(std::int64_t utc) const override {
    FILETIME in{};
    in.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(utc));
    in.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(utc) >> 32);
    FILETIME local{};
    // FileTimeToLocalFileTime applies the zone's bias in force now, not the one at that moment,
    // unlike UtcToLocalFileTime in the MAPI port. On failure the UTC value is returned as it is.
    if (!FileTimeToLocalFileTime(&in, &local)) return utc;
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime);
  }

 private:
  template <class E>
  [[noreturn]] static void RaiseFileError(const wchar_t* format, const std::wstring& name) {
    throw E(Format(format, {name, SysErrorMessage(GetLastError())}));
  }
};

}  // namespace

// Each call makes a new port object that holds no state.
std::unique_ptr<FileSystem> MakeWin32FileSystem() { return std::make_unique<Win32FileSystem>(); }

}  // namespace ostrevin
