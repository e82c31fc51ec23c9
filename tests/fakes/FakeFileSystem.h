// FakeFileSystem.h - an in-memory FileSystem for native tests.
//
// Paths compare ignoring case, with or without a trailing "\". The drive C:
// exists from the start; folders and files need an existing parent.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace ostrevin {

class FakeFileSystem : public FileSystem {
 public:
  FakeFileSystem();

  bool FileExists(std::wstring_view path) const override;
  bool FolderExists(std::wstring_view path) const override;
  bool MakeFolder(std::wstring_view path) override;
  std::optional<std::wstring> SpecialFolder(int csidl) const override;
  std::vector<std::uint8_t> ReadAllBytes(std::wstring_view path) const override;
  void WriteAllBytes(std::wstring_view path, const std::vector<std::uint8_t>& bytes) override;
  bool CreateNewFile(std::wstring_view path) override;
  bool RemoveFile(std::wstring_view path) override;
  std::wstring TempPath() const override { return Temp; }
  // Names come back lower case; an entry's time is what SetFileTime gave it
  // (writing the file forgets it), else Now.
  std::vector<FileSystemEntry> ListFolder(std::wstring_view folder) const override;
  bool RemoveFolder(std::wstring_view path) override;
  void DeleteFolderTree(std::wstring_view folder) noexcept override;
  std::int64_t CurrentFileTime() const override { return Now; }
  std::optional<bool> IsReadOnly(std::wstring_view path) const override;
  // A refused entry raises "Access is denied." (code 5).
  void ClearReadOnly(std::wstring_view path) override;
  // Raises EOSError 2 for a missing source, 5 for a refused or read-only
  // target or a target folder that is missing.
  void CopyFileOver(std::wstring_view source, std::wstring_view target) override;
  std::int64_t ToLocalFileTime(std::int64_t utc) const override { return utc + LocalOffset; }

  // Set-up and inspection.
  void AddFolder(std::wstring_view path);  // with its parents
  void AddFile(std::wstring_view path, std::vector<std::uint8_t> bytes = {});  // with its folders
  void SetSpecialFolder(int csidl, std::wstring path) { FSpecialFolders[csidl] = std::move(path); }
  // MakeFolder, WriteAllBytes and CreateNewFile of this path fail as if
  // access were denied; so does CreateNewFile of a file in it.
  void Refuse(std::wstring_view path);
  void SetFileTime(std::wstring_view path, std::int64_t time) { FTimes[Key(path)] = time; }
  // Sets the read-only attribute: RemoveFile of it fails until it is cleared.
  void SetReadOnly(std::wstring_view path) { FReadOnly.insert(Key(path)); }
  // Marks the entry as hidden or system for ListFolder.
  void SetHidden(std::wstring_view path) { FHidden.insert(Key(path)); }
  // What TempPath and CurrentFileTime answer.
  std::wstring Temp = L"C:\\Temp\\";
  std::int64_t Now = 133500000000000000;
  // What ToLocalFileTime adds to a UTC time.
  std::int64_t LocalOffset = 0;
  // The bytes of a file; nothing when there is none.
  std::optional<std::vector<std::uint8_t>> Bytes(std::wstring_view path) const;
  // Runs before every RemoveFile and RemoveFolder, with its path.
  std::function<void(std::wstring_view path)> BeforeRemove;
  // Number of successful MakeFolder calls.
  int FoldersMade() const { return FFoldersMade; }
  // Names of the files in Folder (not in its sub-folders), lower case, sorted.
  std::vector<std::wstring> FileNames(std::wstring_view folder) const;
  // Runs before every CreateNewFile, with its path: a test can make a file
  // appear just before the call takes the name.
  std::function<void(std::wstring_view path)> BeforeCreateNewFile;
  // Calls of FileExists and CreateNewFile so far.
  int Probes() const { return FProbes; }

 private:
  static std::wstring Key(std::wstring_view path);
  static std::wstring ParentKey(const std::wstring& key);

  std::set<std::wstring> FFolders;
  std::map<std::wstring, std::vector<std::uint8_t>> FFiles;
  std::set<std::wstring> FRefused;
  std::set<std::wstring> FHidden;
  std::set<std::wstring> FReadOnly;
  std::map<std::wstring, std::int64_t> FTimes;
  std::map<int, std::wstring> FSpecialFolders;
  int FFoldersMade = 0;
  mutable int FProbes = 0;
};

}  // namespace ostrevin
