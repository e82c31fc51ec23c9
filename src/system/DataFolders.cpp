// DataFolders.cpp - the per-user data folder, temporary folders and files, and their clean-up at exit (part of VemLXUtils).
#include "system/DataFolders.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "core/Checks.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "system/FileOperations.h"
#include "system/HostScripts.h"
#include "system/Paths.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"

namespace ostrevin {

namespace {

constexpr int kCsidlLocalAppData = 28;
// One day on the scale of the file system's times (100 ns).
constexpr std::int64_t kOneDay = 24LL * 60 * 60 * 10'000'000;

std::wstring gLocalDataFolder;
// Set while the Wine branch asks the host what it is and where its home
// folder is: the host scripts need the temporary folder, which needs this
// folder.
bool gComputingHostFolder = false;
std::optional<std::mt19937> gRandom;
std::unique_ptr<TVemStringList> gGarbageFolders;
std::unique_ptr<TVemStringList> gGarbageFiles;

std::wstring Variable(std::wstring_view name) { return Current<Environment>().Variable(name).value_or(L""); }

std::wstring WindowsLocalAppDataFolder() {
  std::wstring folder = GetSpecialFolder(kCsidlLocalAppData);
  if (!folder.empty()) return folder;
  std::wstring profile = Variable(L"USERPROFILE");
  if (profile.empty() || !Current<FileSystem>().FolderExists(profile)) profile = GetMyDocumentsFolder();
  return AddBackslash(profile) + L"AppData\\Local";
}

// The folder of the host scripts that WineLocalAppDataFolder runs.
std::wstring PrefixTempFolder() {
  const std::wstring prefix = Wine_GetPrefixPath();
  if (prefix.empty()) throw EVemGeneralError(L"The folder of the Wine prefix is not known.");
  return AddBackslash(Wine_NativeToDosPath(prefix)) + L"drive_c\\windows\\temp";
}

std::wstring HostApplicationSupportFolder() {
  std::wstring home = Wine_GetHomePath();
  // Wine sets USERNAME to the host's login name.
  home = home.empty() ? L"Z:\\Users\\" + Variable(L"USERNAME") : RemoveBackslash(home);
  return home + L"\\Library\\Application Support";
}

std::unique_ptr<TVemStringList> MakeGarbageList() {
  auto list = std::make_unique<TVemStringList>();
  list->SetCaseSensitive(false);
  list->SetDuplicates(TDuplicates::Accept);
  return list;
}

// The program's temporary folder and every folder below it (a folder
// before its own sub-folders; hidden, system and "." folders left out, as
// ListFolders leaves them), each ending with "\".
std::vector<std::wstring> TempFolderTree() {
  const std::wstring temp = GetAppTempFolder();
  TVemStringList below;
  ListFolders(temp, below, /*recursive=*/true);
  std::vector<std::wstring> folders{temp};
  for (const std::wstring& folder : below) folders.push_back(AddBackslash(folder));
  return folders;
}

void DeleteGarbageFiles() noexcept {
  FileSystem* files = PortSlot<FileSystem>();
  if (files == nullptr) return;
  if (gGarbageFiles) {
    for (const std::wstring& name : *gGarbageFiles) {
      try {
        files->RemoveFile(name);
      } catch (...) {
      }
    }
    gGarbageFiles->Clear();
  }
  try {
    // Without the cached data folder there is no temporary folder to sweep,
    // and computing it now could run a host script.
    if (!IsWine() || gLocalDataFolder.empty()) return;
    // Left behind by runs that did not end normally.
    const std::int64_t oldest = files->CurrentFileTime() - kOneDay;
    for (const std::wstring& folder : TempFolderTree()) {
      for (const FileSystemEntry& entry : files->ListFolder(folder)) {
        try {
          if (!entry.Folder && entry.LastWriteTime <= oldest) files->RemoveFile(folder + entry.Name);
        } catch (...) {
        }
      }
    }
  } catch (...) {
  }
}

void DeleteGarbageFolders() noexcept {
  FileSystem* files = PortSlot<FileSystem>();
  if (files == nullptr) return;
  if (gGarbageFolders) {
    for (int i = gGarbageFolders->Count() - 1; i >= 0; --i) {
      try {
        DeleteFolderQuietly(gGarbageFolders->Strings(i));
        gGarbageFolders->Delete(i);
      } catch (...) {
      }
    }
    gGarbageFolders->Clear();
  }
  try {
    if (!IsWine() || gLocalDataFolder.empty()) return;
    TVemStringList found;
    ListFolders(GetAppTempFolder(), found, /*recursive=*/true);
    for (const std::wstring& folder : found) {
      try {
        files->RemoveFolder(RemoveBackslash(folder));
      } catch (...) {
      }
    }
  } catch (...) {
  }
}

std::wstring HexDigits(unsigned value) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring text;
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return text;
}

}  // namespace

int RandomInt() {
  if (!gRandom)
    gRandom.emplace(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return std::uniform_int_distribution<int>(0, 2147483646)(*gRandom);
}

// Under Wine on a host that is not a Mac the prefix's own folder serves, as
// on Windows: nothing of the program lands in the host's home folder.
std::wstring WineLocalAppDataFolder() {
  if (gComputingHostFolder) return PrefixTempFolder();
  struct Flag {
    Flag() { gComputingHostFolder = true; }
    ~Flag() { gComputingHostFolder = false; }
  } flag;
  return IsMacHost() ? HostApplicationSupportFolder() : WindowsLocalAppDataFolder();
}

std::wstring GetLocalAppDataFolder() {
  if (!gLocalDataFolder.empty()) return gLocalDataFolder;
  const std::wstring folder = IsWine() ? WineLocalAppDataFolder() : WindowsLocalAppDataFolder();
  gLocalDataFolder = folder;
  ForceFolder(folder);
  return folder;
}

std::wstring GetSystemTempFolder() { return AddBackslash(Current<FileSystem>().TempPath()); }

std::wstring GetAppDataFolder() {
  return AddBackslash(GetLocalAppDataFolder()) + L"Halvorn\\" + ExtractFileBaseName(GetAppExeName()) + L"\\";
}

std::wstring GetAppTempFolder() {
  if (!IsWine()) return GetSystemTempFolder();
  const std::wstring folder = GetAppDataFolder() + L"Temp\\";
  ForceFolder(folder);
  return folder;
}

std::wstring CreateUniqueTempFolder() {
  const FileSystem& files = Current<FileSystem>();
  const std::wstring base = GetAppTempFolder() + L"Temp";
  std::wstring candidate;
  do {
    candidate = AddBackslash(base + std::to_wstring(RandomInt()));
  } while (files.FileExists(RemoveBackslash(candidate)) || files.FolderExists(candidate));
  ForceFolder(candidate);
  return candidate;
}

std::wstring CreateTempFolder() {
  CheckAssigned(gGarbageFolders.get(), L"GarbageCollectedFolderList");
  std::wstring folder = CreateUniqueTempFolder();
  gGarbageFolders->Add(folder);
  return folder;
}

std::wstring MakeUniqueFileName(std::wstring_view ext, std::wstring_view folder, std::wstring_view prefix) {
  std::wstring target = folder == kTempFolderMarker ? GetAppTempFolder() : std::wstring(folder);
  target = AddBackslash(target);
  ForceFolder(target);
  const FileSystem& files = Current<FileSystem>();
  std::wstring name;
  do {
    name = target + std::wstring(prefix) + L"-" + HexDigits(static_cast<unsigned>(RandomInt()) & 0xFFFFu) +
           std::wstring(ext);
  } while (files.FileExists(name));
  return name;
}

std::wstring CreateTempFileName(std::wstring_view ext) {
  CheckAssigned(gGarbageFiles.get(), L"GarbageCollectedFileList");
  std::wstring name = MakeUniqueFileName(ext, kTempFolderMarker, L"tmp");
  gGarbageFiles->Add(name);
  return name;
}

TVemStringList* GarbageCollectedFolderList() { return gGarbageFolders.get(); }
TVemStringList* GarbageCollectedFileList() { return gGarbageFiles.get(); }

void InitializeDataFolders() {
  gGarbageFolders = MakeGarbageList();
  gGarbageFiles = MakeGarbageList();
  GetLocalAppDataFolder();
}

void FinalizeDataFolders() noexcept {
  DeleteGarbageFiles();
  DeleteGarbageFolders();
  gGarbageFolders.reset();
  gGarbageFiles.reset();
  gLocalDataFolder.clear();
  gComputingHostFolder = false;
}

}  // namespace ostrevin
