// FakeFileSystem.cpp - an in-memory FileSystem for native tests.
#include "fakes/FakeFileSystem.h"

#include "core/Format.h"
#include "core/TextCompare.h"
#include "core/Exceptions.h"

namespace ostrevin {

// Only the key "c:" exists at first; because Key strips trailing backslashes, "C:" and "C:\" both
// reach it, and MakeFolder, WriteAllBytes and CreateNewFile need a parent chain that ends here.
FakeFileSystem::FakeFileSystem() { FFolders.insert(L"c:"); }

// Folds case, then strips every trailing backslash, so "C:\Temp\" and "c:\temp" give one key; a
// path made only of backslashes gives an empty key, which names nothing.
std::wstring FakeFileSystem::Key(std::wstring_view path) {
  std::wstring key = FoldCase(path);
  while (!key.empty() && key.back() == L'\\') key.pop_back();
  return key;
}

// Everything before the last backslash: "c:\temp\a.txt" gives "c:\temp", "c:\temp" gives "c:", and
// "c:" gives an empty key, which is never a folder.
std::wstring FakeFileSystem::ParentKey(const std::wstring& key) {
  const auto slash = key.rfind(L'\\');
  return slash == std::wstring::npos ? std::wstring() : key.substr(0, slash);
}

// Each call counts toward Probes, hit or miss; a folder at the path answers false.
bool FakeFileSystem::FileExists(std::wstring_view path) const {
  ++FProbes;
  return FFiles.count(Key(path)) != 0;
}

bool FakeFileSystem::FolderExists(std::wstring_view path) const { return FFolders.count(Key(path)) != 0; }

// Returns false without throwing for an empty key, a refused path, an existing folder or file, or
// a missing parent; unlike AddFolder it never makes parents, and only a success counts in
// FoldersMade.
bool FakeFileSystem::MakeFolder(std::wstring_view path) {
  const std::wstring key = Key(path);
  if (key.empty() || FRefused.count(key) || FFolders.count(key) || FFiles.count(key) ||
      !FFolders.count(ParentKey(key)))
    return false;
  FFolders.insert(key);
  ++FFoldersMade;
  return true;
}

std::optional<std::wstring> FakeFileSystem::SpecialFolder(int csidl) const {
  auto it = FSpecialFolders.find(csidl);
  if (it == FSpecialFolders.end()) return std::nullopt;
  return it->second;
}

// A missing file throws EFOpenError with a message shaped like the system's.
std::vector<std::uint8_t> FakeFileSystem::ReadAllBytes(std::wstring_view path) const {
  auto it = FFiles.find(Key(path));
  if (it == FFiles.end())
    throw EFOpenError(Format(L"Cannot open file \"%s\". %s", {path, L"The system cannot find the file specified."}));
  return it->second;
}

// Throws for a refused target, a folder at the path or a missing parent; otherwise replaces the
// bytes and drops any time set, so ListFolder reports Now for it.
void FakeFileSystem::WriteAllBytes(std::wstring_view path, const std::vector<std::uint8_t>& bytes) {
  const std::wstring key = Key(path);
  if (FRefused.count(key) || FFolders.count(key) || !FFolders.count(ParentKey(key)))
    throw EFCreateError(Format(L"Cannot create file \"%s\". %s", {path, L"Access is denied."}));
  FFiles[key] = bytes;
  FTimes.erase(key);
}

// The hook runs first, so a file it adds makes this call return false; the name-taken check comes
// before the refusal checks, so an existing name in a refused folder gives false rather than an
// error.
bool FakeFileSystem::CreateNewFile(std::wstring_view path) {
  if (BeforeCreateNewFile) BeforeCreateNewFile(path);
  ++FProbes;
  const std::wstring key = Key(path);
  if (FFiles.count(key) || FFolders.count(key)) return false;
  if (FRefused.count(key) || FRefused.count(ParentKey(key)) || !FFolders.count(ParentKey(key)))
    throw EFCreateError(Format(L"Cannot create file \"%s\". %s", {path, L"Access is denied."}));
  FFiles[key] = {};
  return true;
}

// The hook runs even when nothing is removed; a read-only or refused file stays and gives false,
// as does a path that is not a file.
bool FakeFileSystem::RemoveFile(std::wstring_view path) {
  if (BeforeRemove) BeforeRemove(path);
  const std::wstring key = Key(path);
  if (FReadOnly.count(key) || FRefused.count(key)) return false;
  return FFiles.erase(key) != 0;
}

std::optional<bool> FakeFileSystem::IsReadOnly(std::wstring_view path) const {
  const std::wstring key = Key(path);
  if (!FFiles.count(key) && !FFolders.count(key)) return std::nullopt;
  return FReadOnly.count(key) != 0;
}

// Existence is checked before refusal, so a missing refused path raises code 2, not 5.
void FakeFileSystem::ClearReadOnly(std::wstring_view path) {
  const std::wstring key = Key(path);
  if (!FFiles.count(key) && !FFolders.count(key))
    throw EOSError(2, L"The system cannot find the file specified.");
  if (FRefused.count(key)) throw EOSError(5, L"Access is denied.");
  FReadOnly.erase(key);
}

void FakeFileSystem::CopyFileOver(std::wstring_view source, std::wstring_view target) {
  auto from = FFiles.find(Key(source));
  if (from == FFiles.end()) throw EOSError(2, L"The system cannot find the file specified.");
  const std::wstring key = Key(target);
  if (FRefused.count(key) || FReadOnly.count(key) || FFolders.count(key) || !FFolders.count(ParentKey(key)))
    throw EOSError(5, L"Access is denied.");
  FFiles[key] = from->second;
  FTimes.erase(key);
}

std::optional<std::vector<std::uint8_t>> FakeFileSystem::Bytes(std::wstring_view path) const {
  auto it = FFiles.find(Key(path));
  if (it == FFiles.end()) return std::nullopt;
  return it->second;
}

// Lists only direct children, whose ParentKey equals the folder's key; a name is the folded key
// past "folder\", and folders come before files, each group sorted by its set or map; a missing
// folder gives an empty list.
std::vector<FileSystemEntry> FakeFileSystem::ListFolder(std::wstring_view folder) const {
  const std::wstring parent = Key(folder);
  std::vector<FileSystemEntry> entries;
  if (!FFolders.count(parent)) return entries;
  auto add = [&](const std::wstring& key, bool isFolder) {
    if (ParentKey(key) != parent) return;
    FileSystemEntry& entry = entries.emplace_back();
    entry.Name = key.substr(parent.size() + 1);
    entry.Folder = isFolder;
    entry.HiddenOrSystem = FHidden.count(key) != 0;
    auto time = FTimes.find(key);
    entry.LastWriteTime = time == FTimes.end() ? Now : time->second;
  };
  for (const std::wstring& key : FFolders) add(key, true);
  for (const auto& [key, bytes] : FFiles) add(key, false);
  return entries;
}

// Fails for a missing or refused folder or one with any folder or file directly inside it.
bool FakeFileSystem::RemoveFolder(std::wstring_view path) {
  if (BeforeRemove) BeforeRemove(path);
  const std::wstring key = Key(path);
  if (!FFolders.count(key) || FRefused.count(key)) return false;
  for (const std::wstring& other : FFolders)
    if (ParentKey(other) == key) return false;
  for (const auto& [file, bytes] : FFiles)
    if (ParentKey(file) == key) return false;
  FFolders.erase(key);
  return true;
}

// Only the root's refusal is checked; the "\" appended to the key keeps "c:\temp" from also
// removing "c:\temp2".
void FakeFileSystem::DeleteFolderTree(std::wstring_view folder) noexcept {
  const std::wstring key = Key(folder);
  if (FRefused.count(key)) return;
  const std::wstring inside = key + L"\\";
  auto under = [&](const std::wstring& other) { return other == key || other.starts_with(inside); };
  std::erase_if(FFolders, under);
  std::erase_if(FFiles, [&](const auto& file) { return under(file.first); });
  std::erase_if(FReadOnly, under);
}

std::vector<std::wstring> FakeFileSystem::FileNames(std::wstring_view folder) const {
  const std::wstring parent = Key(folder);
  std::vector<std::wstring> names;
  for (const auto& [key, bytes] : FFiles)
    if (ParentKey(key) == parent) names.push_back(key.substr(parent.size() + 1));
  return names;
}

// Inserts the key and each ancestor until ParentKey gives an empty key: "c:\a\b" adds "c:\a\b",
// "c:\a" and "c:"; refusals and FoldersMade are not touched.
void FakeFileSystem::AddFolder(std::wstring_view path) {
  for (std::wstring key = Key(path); !key.empty(); key = ParentKey(key)) FFolders.insert(key);
}

// Makes the parent folders, then adds or replaces the file, keeping any time set with SetFileTime.
void FakeFileSystem::AddFile(std::wstring_view path, std::vector<std::uint8_t> bytes) {
  const std::wstring key = Key(path);
  AddFolder(ParentKey(key));
  FFiles[key] = std::move(bytes);
}

void FakeFileSystem::Refuse(std::wstring_view path) { FRefused.insert(Key(path)); }

}  // namespace ostrevin
