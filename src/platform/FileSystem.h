// FileSystem.h - port: files, folders and the shell's special folders (part of the platform ports).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrevin {

// One entry of a folder listing.
struct FileSystemEntry {
  std::wstring Name;
  bool Folder = false;
  // The entry has the hidden or the system attribute.
  bool HiddenOrSystem = false;
  // Last write, in 100-nanosecond units since 1601-01-01 UTC.
  std::int64_t LastWriteTime = 0;
};

class FileSystem {
 public:
  static constexpr const wchar_t* kPortName = L"FileSystem";
  virtual ~FileSystem() = default;
  // True for an existing file; false for a folder or nothing.
  virtual bool FileExists(std::wstring_view path) const = 0;
  // True for an existing folder.
  virtual bool FolderExists(std::wstring_view path) const = 0;
  // Creates one folder whose parent exists. False on failure, also when
  // something of that name exists already.
  virtual bool MakeFolder(std::wstring_view path) = 0;
  // The path of a shell special folder (a CSIDL value) without creating it;
  // nothing when the shell has none.
  virtual std::optional<std::wstring> SpecialFolder(int csidl) const = 0;
  // The whole file. Raises EFOpenError "Cannot open file "%s". %s".
  virtual std::vector<std::uint8_t> ReadAllBytes(std::wstring_view path) const = 0;
  // Creates or replaces the file. Raises EFCreateError "Cannot create file "%s". %s".
  virtual void WriteAllBytes(std::wstring_view path, const std::vector<std::uint8_t>& bytes) = 0;
  // Creates an empty file at Path only if nothing of that name (file or
  // folder) exists: true when this call made it, false when the name is
  // taken, so two callers never get the same new file. Any other failure
  // (missing folder, no access, a name the platform refuses) raises
  // EFCreateError "Cannot create file "%s". %s".
  virtual bool CreateNewFile(std::wstring_view path) = 0;
  // Deletes the file. False when it cannot: missing, a folder, in use.
  virtual bool RemoveFile(std::wstring_view path) = 0;
  // The platform's temporary folder, ending with "\".
  virtual std::wstring TempPath() const = 0;
  // The entries of Folder, without "." and ".."; none when Folder is missing.
  virtual std::vector<FileSystemEntry> ListFolder(std::wstring_view folder) const = 0;
  // Removes an empty folder. False when it cannot: missing, not empty, in use.
  virtual bool RemoveFolder(std::wstring_view path) = 0;
  // Deletes Folder with everything in it, read-only files included, through
  // the shell without any dialog. Never raises; what cannot go stays.
  virtual void DeleteFolderTree(std::wstring_view folder) noexcept = 0;
  // The current time on the scale of FileSystemEntry::LastWriteTime.
  virtual std::int64_t CurrentFileTime() const = 0;
  // Whether the file or folder has the read-only attribute; nothing when
  // there is no such entry. Other failures raise EOSError.
  virtual std::optional<bool> IsReadOnly(std::wstring_view path) const = 0;
  // Clears the read-only attribute of the file or folder, keeping the other
  // attributes. Raises EOSError when it cannot.
  virtual void ClearReadOnly(std::wstring_view path) = 0;
  // Copies Source to Target, replacing a Target that can be replaced.
  // Raises EOSError when it cannot (missing source, read-only target, no
  // access).
  virtual void CopyFileOver(std::wstring_view source, std::wstring_view target) = 0;
  // A time on the scale of FileSystemEntry::LastWriteTime (UTC) as the same
  // count in local time.
  virtual std::int64_t ToLocalFileTime(std::int64_t utc) const = 0;
};

}  // namespace ostrevin
