// FileOperations.cpp - checked file operations over the FileSystem port (part of VemLXUtils).
#include "system/FileOperations.h"

#include <string>
#include <vector>

#include "core/Checks.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/TextCompare.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "system/Paths.h"

namespace ostrevin {

namespace {

// Plain wildcard match of folded Name from I against folded Mask from J.
bool MatchFrom(std::wstring_view name, std::size_t i, std::wstring_view mask, std::size_t j) {
  // Mask used up: a match only if the name is used up too.
  if (j == mask.size()) return i == name.size();
  switch (mask[j]) {
    case L'*':
      for (std::size_t k = i; k <= name.size(); ++k)
        if (MatchFrom(name, k, mask, j + 1)) return true;
      return false;
    case L'?':
      // A question mark may match nothing at the end of the name or before a dot, so "a.txt"
      // matches "a?.txt"; otherwise it takes exactly one character.
      if ((i == name.size() || name[i] == L'.') && MatchFrom(name, i, mask, j + 1)) return true;
      return i < name.size() && MatchFrom(name, i + 1, mask, j + 1);
    default:
      // Characters compare exactly; MatchesFileMask has already folded the case of both.
      return i < name.size() && name[i] == mask[j] && MatchFrom(name, i + 1, mask, j + 1);
  }
}

bool Match(std::wstring_view name, std::wstring_view mask) { return MatchFrom(name, 0, mask, 0); }

// Folder with its "\", raising when it is not an existing folder.
std::wstring ExistingFolder(std::wstring_view folder) {
  std::wstring path = AddBackslash(folder);
  if (!Current<FileSystem>().FolderExists(path))
    throw EVemGeneralError(Format(L"Directory \"%s\" doesn't exist.", {path}));
  return path;
}

// Appends the sub-folders of Folder (ending with "\") as ListFolders does.
void AddFolders(const std::wstring& folder, TVemStringList& list, bool recursive) {
  for (const FileSystemEntry& entry : Current<FileSystem>().ListFolder(folder)) {
    // Hidden, system and dot-named folders are skipped together with everything below them.
    if (!entry.Folder || entry.HiddenOrSystem || entry.Name.starts_with(L'.')) continue;
    const std::wstring path = folder + entry.Name;
    list.Add(path);
    if (recursive) AddFolders(AddBackslash(path), list, true);
  }
}

void AddFiles(std::wstring_view folder, TVemStringList& list, std::wstring_view mask, bool recursive) {
  // Each level is checked again, so a sub-folder removed during the walk raises.
  const std::wstring path = ExistingFolder(folder);
  for (const FileSystemEntry& entry : Current<FileSystem>().ListFolder(path))
    if (!entry.Folder && MatchesFileMask(entry.Name, mask)) list.Add(path + entry.Name);
  if (!recursive) return;
  TVemStringList subFolders;
  // Files of a folder come before those of its sub-folders.
  AddFolders(path, subFolders, false);
  for (const std::wstring& sub : subFolders) AddFiles(sub, list, mask, true);
}

// Fills List between Clear and the end of an update bracket, also when
// filling raises.
template <class Fill>
void Refill(TVemStringList& list, Fill&& fill) {
  // Clear comes before BeginUpdate; EndUpdate runs also on failure, leaving the entries added so
  // far in the list.
  list.Clear();
  list.BeginUpdate();
  try {
    fill();
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

}  // namespace

void CheckFileExists(std::wstring_view fileName) {
  InternalCheck(Current<FileSystem>().FileExists(fileName),
                std::wstring(L"Internal Error: File does not exist: ") + std::wstring(fileName));
}

void MakeWritable(std::wstring_view path) {
  FileSystem& files = Current<FileSystem>();
  // A read-only state that cannot be found out counts as not read-only.
  if (files.IsReadOnly(path).value_or(false)) files.ClearReadOnly(path);
}

void DeleteFileChecked(std::wstring_view name) {
  FileSystem& files = Current<FileSystem>();
  // Read-only is cleared only after a plain delete fails, then the delete is tried once more.
  if (files.RemoveFile(name)) return;
  MakeWritable(name);
  if (!files.RemoveFile(name)) throw Exception(Format(L"Could not delete %s", {name}));
}

void DeleteFileIfExists(std::wstring_view name) {
  if (Current<FileSystem>().FileExists(name)) DeleteFileChecked(name);
}

void CopyFileChecked(std::wstring_view source, std::wstring_view target) {
  // The source is checked before the target is deleted, so a missing source leaves the target
  // untouched.
  CheckFileExists(source);
  DeleteFileIfExists(target);
  try {
    Current<FileSystem>().CopyFileOver(source, target);
  } catch (const Exception& e) {
    // Only Exception is caught; its message gets the two names appended after a blank line.
    throw Exception(std::wstring(e.Message()) + L"\r\n\r\n" +
                    Format(L"Could not copy \"%s\" to \"%s\".", {source, target}));
  }
}

void DeleteFolderQuietly(std::wstring_view folder) noexcept {
  try {
    FileSystem& files = Current<FileSystem>();
    if (files.FolderExists(folder)) files.DeleteFolderTree(RemoveBackslash(folder));
  } catch (...) {
  }
}

bool MatchesFileMask(std::wstring_view name, std::wstring_view mask) {
  // An empty mask matches nothing.
  if (mask.empty()) return false;
  const std::wstring foldedName = FoldCase(name);
  const std::wstring foldedMask = FoldCase(mask);
  // A mask ending in ".*" also matches names without an extension: "readme" becomes "readme." and
  // matches the mask "readme.*" shortened to "readme.".
  if (foldedMask.ends_with(L".*"))
    return Match(foldedName, foldedMask) ||
           Match(foldedName + L".", std::wstring_view(foldedMask).substr(0, foldedMask.size() - 1));
  // A trailing dot asks for names without a dot: "read" matches "read?." because the question mark
  // matches nothing at the end of the name.
  if (foldedMask.back() == L'.')
    return foldedName.find(L'.') == std::wstring::npos &&
           Match(foldedName, std::wstring_view(foldedMask).substr(0, foldedMask.size() - 1));
  return Match(foldedName, foldedMask);
}

void ListFiles(std::wstring_view folder, TVemStringList& list, std::wstring_view mask, bool recursive) {
  Refill(list, [&] { AddFiles(folder, list, mask, recursive); });
}

void ListFolders(std::wstring_view folder, TVemStringList& list, bool recursive) {
  Refill(list, [&] { AddFolders(ExistingFolder(folder), list, recursive); });
}

std::int64_t FileTime(std::wstring_view path) {
  const std::wstring folder = ExtractFilePath(path);
  const std::wstring_view mask = path.substr(folder.size());
  FileSystem& files = Current<FileSystem>();
  // The first entry in listing order whose name matches the file part of Path wins, a folder as
  // well as a file; 0 when none matches.
  for (const FileSystemEntry& entry : files.ListFolder(folder))
    if (MatchesFileMask(entry.Name, mask)) return files.ToLocalFileTime(entry.LastWriteTime);
  return 0;
}

}  // namespace ostrevin
