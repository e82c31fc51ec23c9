// FileOperations.h - checked file operations over the FileSystem port (part of VemLXUtils).
//
//   CheckFileExists(fileName);            // raises when it is missing
//   CopyFileChecked(source, target);      // replaces target, read-only or not
//   ListFiles(L"C:\\Work", list, L"*.txt", true);
//   DeleteFolderQuietly(folder);          // never raises
#pragma once

#include <cstdint>
#include <string_view>

#include "core/StringList.h"

namespace ostrevin {

// Raises Exception "Internal Error: File does not exist: <fileName>" when the
// file does not exist.
void CheckFileExists(std::wstring_view fileName);

// Clears the read-only attribute of an existing file or folder that has it;
// nothing for a missing one. A failing platform call raises its EOSError.
void MakeWritable(std::wstring_view path);

// Deletes the file; when that fails, clears read-only and tries once more.
// Raises Exception "Could not delete <name>" when the second try fails too.
void DeleteFileChecked(std::wstring_view name);
// DeleteFileChecked when the file exists, else nothing.
void DeleteFileIfExists(std::wstring_view name);

// Copies Source over Target (an existing Target is deleted first). A missing
// Source raises "Internal Error: File does not exist: <source>"; a failed
// copy raises Exception with the underlying message, two line breaks and
// "Could not copy "<source>" to "<target>".".
void CopyFileChecked(std::wstring_view source, std::wstring_view target);

// Deletes Folder with everything in it, read-only files included, silently.
// Never raises; what cannot go stays.
void DeleteFolderQuietly(std::wstring_view folder) noexcept;

// Whether a file name matches a wildcard mask as the platform's folder
// search does, ignoring case: "*" any run of characters, "?" one character
// (or none at the end of the name or before a "."), a mask ending in ".*"
// also matches names without an extension ("*.*" matches everything), and
// a mask ending in "." matches only names without a ".".
bool MatchesFileMask(std::wstring_view name, std::wstring_view mask);

// Clears List, then adds Folder\name of every file (hidden and system ones
// included) in Folder whose name matches Mask; with Recursive then the same
// for every sub-folder that ListFolders yields, in its order. Raises
// EVemGeneralError "Directory "<folder>\" doesn't exist." for a missing
// folder.
void ListFiles(std::wstring_view folder, TVemStringList& list, std::wstring_view mask, bool recursive);
// Clears List, then adds Folder\name of every sub-folder that is neither
// hidden nor system and whose name does not begin with "."; with Recursive
// each is followed by its own sub-folders. Raises as ListFiles does.
void ListFolders(std::wstring_view folder, TVemStringList& list, bool recursive);

// The last-write time, in local time on the scale of FileSystemEntry
// (100-nanosecond units since 1601), of the first entry (file or folder)
// matching Path, whose last part may hold a mask; 0 when nothing matches.
std::int64_t FileTime(std::wstring_view path);

}  // namespace ostrevin
