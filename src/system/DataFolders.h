// DataFolders.h - the per-user data folder, temporary folders and files, and their clean-up at exit (part of VemLXUtils).
//
//   std::wstring work = CreateTempFolder();          // gone after FinalizeDataFolders
//   std::wstring name = CreateTempFileName(L".txt");  // not created; deleted at exit if it was
//
// Folders come back ending with "\" except GetLocalAppDataFolder's.
#pragma once

#include <string>
#include <string_view>

#include "core/StringList.h"

namespace ostrevin {

// The Folder argument of MakeUniqueFileName that stands for GetAppTempFolder.
inline constexpr const wchar_t* kTempFolderMarker = L"**WideGetTempPath**";

// A pseudo-random integer from 0 to 2147483646; the generator is seeded from
// the clock on first use.
int RandomInt();

// The per-user data folder, computed once and created. Not under Wine, and
// under Wine on a host that is not a Mac (that is, the prefix's own folder),
// the local application-data folder; under Wine on a Mac host, the host's
// "<home>\Library\Application Support" as a Windows path.
std::wstring GetLocalAppDataFolder();


// The program's own folder in the per-user data folder,
// "<data folder>\Halvorn\<program>\" (not created).
std::wstring GetAppDataFolder();
// The platform's temporary folder.
std::wstring GetSystemTempFolder();

// The program's temporary folder: under Wine a folder of the program in the
// per-user data folder (created), elsewhere the system's.
std::wstring GetAppTempFolder();

// A new folder "Temp<n>\" under GetAppTempFolder.
std::wstring CreateUniqueTempFolder();
// As CreateUniqueTempFolder, and deleted with its contents at exit.
std::wstring CreateTempFolder();

// Folder + Prefix + "-" + one to four upper-case hexadecimal digits + Ext,
// a name no file has yet; Folder is created, the file is not.
std::wstring MakeUniqueFileName(std::wstring_view ext, std::wstring_view folder, std::wstring_view prefix);
// A free name "tmp-<hex><ext>" in GetAppTempFolder, deleted at exit if a
// file of that name exists then.
std::wstring CreateTempFileName(std::wstring_view ext);

// Temporary folders and files to delete at exit; null outside
// InitializeDataFolders .. FinalizeDataFolders. Unsorted, ignoring case,
// duplicates kept.
TVemStringList* GarbageCollectedFolderList();
TVemStringList* GarbageCollectedFileList();

// Module state. Initialize creates both lists and the per-user data folder
// (under Wine on a Mac host that runs a host script). Finalize is the
// clean-up at exit, which never raises: the listed files, under Wine also
// every file of the temporary folder one day old or older; then the listed
// folders, last first, under Wine also every empty folder of the temporary
// folder. It then frees the lists and forgets the cached folder.
void InitializeDataFolders();
void FinalizeDataFolders() noexcept;

}  // namespace ostrevin
