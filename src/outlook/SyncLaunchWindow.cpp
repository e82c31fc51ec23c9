// SyncLaunchWindow.cpp - the Outlook sync launch window: the session settings and the shared session they make (part of OutlookSyncSettingsFrm).
#include "outlook/SyncLaunchWindow.h"

#include <utility>

#include "system/BusyState.h"
#include "core/ExceptionDisplay.h"
#include "system/OfficeInstall.h"
#include "system/RegistryValues.h"
#include "core/Exceptions.h"
#include "outlook/MapiHelpers.h"
#include "platform/Ports.h"

namespace ostrevin {

namespace {

constexpr wchar_t kEscape = 27;
constexpr const wchar_t* kMapiDisabled = L"MAPI Enhancements cannot be used and will be disabled.\r\n\r\n";

// The folder boxes with their default folders, in the order they are filled.
constexpr std::pair<TOutlookFolderBox, OutlookFolderKind> kDefaultFolders[] = {
    {TOutlookFolderBox::Contacts, OutlookFolderKind::Contacts},
    {TOutlookFolderBox::Tasks, OutlookFolderKind::Tasks},
    {TOutlookFolderBox::Calendar, OutlookFolderKind::Calendar},
};

// Extended MAPI loads into the program's process only from an Outlook of the
// program's own build (32 or 64 bits).
bool MapiUnusable() { return IsOutlookBitnessDifferentFromProgram(); }

void OpenSettingsKey(TVemRegistryLX& reg) { reg.GotoKey(kOutlookSyncSettingsKey, /*canCreate=*/true); }

}  // namespace

TZereZirurodAvavLaunchForm::TZereZirurodAvavLaunchForm()
    : FSharedSession([this] { DoOutlookQuit(); }),
      FWindow(Current<OutlookSyncWindows>().CreateOutlookSyncWindow()) {
  FWindow->SetEvents(this);
  TWaitScope wait;
  try {
    FormCreate();
  } catch (...) {
    ShowCurrentException();
  }
}

TZereZirurodAvavLaunchForm::~TZereZirurodAvavLaunchForm() {
  FWindow->SetEvents(nullptr);
  try {
    LogOffSessions();
  } catch (...) {
  }
}

void TZereZirurodAvavLaunchForm::FormCreate() {
  std::wstring defaultProfile;
  if (!MapiUnusable()) {
    TVemStringList profiles;
    profiles.SetSorted(true);
    GetMapiProfiles(&profiles, defaultProfile);
    FWindow->SetProfiles(profiles);
  }
  TVemRegistryLX reg;
  OpenSettingsKey(reg);
  FWindow->SetUseMapi(reg.ReadBoolDef(L"UseMapi", true) && !MapiUnusable());
  FWindow->SetProfileText(reg.ReadStringDef(L"Profile", defaultProfile));
  FWindow->SetFolderPath(TOutlookFolderBox::Contacts, reg.ReadStringDef(L"ContactsFolder", L""));
  FWindow->SetFolderPath(TOutlookFolderBox::Tasks, reg.ReadStringDef(L"TasksFolder", L""));
  FWindow->SetFolderPath(TOutlookFolderBox::Calendar, reg.ReadStringDef(L"CalendarFolder", L""));
  FWindow->SetImportOldTasks(reg.ReadBoolDef(L"ImportCompletedTasksAndAppts", false));
  FCheckedProfile = FWindow->ProfileText();
  for (const auto& [box, kind] : kDefaultFolders) {
    if (FWindow->FolderPath(box).empty()) {
      LoadDefaultFolders();
      break;
    }
  }
}

void TZereZirurodAvavLaunchForm::SaveSettings() {
  TVemRegistryLX reg;
  OpenSettingsKey(reg);
  // While Outlook's build rules MAPI out the switch is off whatever the
  // user chose; the choice stored in the shared key is left as it is.
  if (!MapiUnusable()) reg.WriteBool(L"UseMapi", FWindow->UseMapi());
  reg.WriteString(L"Profile", FWindow->ProfileText());
  reg.WriteString(L"ContactsFolder", FWindow->FolderPath(TOutlookFolderBox::Contacts));
  reg.WriteString(L"TasksFolder", FWindow->FolderPath(TOutlookFolderBox::Tasks));
  reg.WriteString(L"CalendarFolder", FWindow->FolderPath(TOutlookFolderBox::Calendar));
  reg.WriteBool(L"ImportCompletedTasksAndAppts", FWindow->ImportOldTasks());
}

void TZereZirurodAvavLaunchForm::LoadDefaultFolders() {
  ConnectOutlook();
  for (const auto& [box, kind] : kDefaultFolders)
    FWindow->SetFolderPath(box, GetOutlookFolderPath(*FSharedSession.NameSpace()->GetDefaultFolder(kind)));
}

void TZereZirurodAvavLaunchForm::ConnectOutlook() {
  TOutlookSharedSession& shared = FSharedSession;
  if (shared.OutlookConnected() && shared.NameSpace() && FWindow->ProfileText() == shared.LastOutlookProfile()) return;
  shared.ConnectOutlook(FWindow->ProfileText());
  if (const std::wstring profile = GetCurrentProfileName(shared.NameSpace().get()); !profile.empty())
    FWindow->SetProfileText(profile);
  shared.SetLastOutlookProfile(FWindow->ProfileText());
}

void TZereZirurodAvavLaunchForm::ConnectMapi() {
  TOutlookSharedSession& shared = FSharedSession;
  if (shared.Session() && shared.LastMapiProfile() == FWindow->ProfileText()) return;
  // With MAPI switched off there is nothing to connect; checking the count
  // here would refuse every second user.
  if (!shared.Session() && !FWindow->UseMapi()) return;
  // The profile is forgotten before logging off: after a logoff that fails,
  // no profile passes for the session's.
  shared.LogOffMapi(/*forgetProfile=*/true);
  if (FWindow->UseMapi()) shared.LogOnMapi(FWindow->ProfileText());
}

void TZereZirurodAvavLaunchForm::LogOffSessions() { FSharedSession.LogOff(); }

void TZereZirurodAvavLaunchForm::DoOutlookQuit() {
  FSharedSession.NoteOutlookQuit();
  if (!FSharedSession.InUse() && FSharedSession.OutlookConnected()) LogOffSessions();
}

void TZereZirurodAvavLaunchForm::FormClose() { SaveSettings(); }

void TZereZirurodAvavLaunchForm::UseMapiClick() {
  if (!FWindow->UseMapi()) {
    FSharedSession.LogOffMapi(/*forgetProfile=*/false);
    return;
  }
  if (MapiUnusable()) {
    FWindow->SetUseMapi(false);
    FWindow->ShowMessage(std::wstring(kMapiDisabled) +
                         L"MAPI Enhancements are not available because Microsoft Outlook is compiled for " +
                         (IsOutlook64Bit() ? L"x64." : L"x86."));
    return;
  }
  std::wstring errorText;
  const bool available = CheckMapiAvailable(errorText);
  FWindow->SetUseMapi(available);
  if (!available) FWindow->ShowMessage(kMapiDisabled + errorText);
}

void TZereZirurodAvavLaunchForm::ProfileBoxClickOrExit() {
  const std::wstring profile = FWindow->ProfileText();
  if (profile == FCheckedProfile) return;
  FCheckedProfile = profile;
  LogOffSessions();
  LoadDefaultFolders();
}

void TZereZirurodAvavLaunchForm::EditPathBtnClick(TOutlookFolderBox box) {
  switch (box) {
    case TOutlookFolderBox::Contacts:
    case TOutlookFolderBox::Tasks:
    case TOutlookFolderBox::Calendar:
      break;
    default:
      throw EVemInternalError(L"Internal Error: Unknown Sender.");
  }
  ConnectOutlook();
  if (std::unique_ptr<OutlookFolder> folder = FSharedSession.NameSpace()->PickFolder())
    FWindow->SetFolderPath(box, GetOutlookFolderPath(*folder));
}

void TZereZirurodAvavLaunchForm::Timer1Timer() {
  const bool inUse = FSharedSession.InUse();
  FWindow->SetControlStates({.ProfileBoxEnabled = !inUse,
                             .UseMapiEnabled = !inUse,
                             .InUseVisible = inUse,
                             .LogOffEnabled = !inUse && FSharedSession.OutlookConnected()});
}

void TZereZirurodAvavLaunchForm::DbOptionsBtnClick() {
  // The contact options live in the contact database. This program never
  // opens one, so no connection is ever assigned and the button stops here.
  if (FConnection_ForSettingsForm == nullptr) throw EVemInternalError(L"Internal Error: Connection Not Assigned");
}

void TZereZirurodAvavLaunchForm::VemTrxFormKeyPress(wchar_t key) {
  if (key == kEscape) FWindow->Close();
}

void TZereZirurodAvavLaunchForm::LogOffBtnClick() {
  if (!FSharedSession.InUse() && FSharedSession.OutlookConnected()) LogOffSessions();
}

std::wstring GetOutlookFolderPath(OutlookFolder& folder) {
  std::wstring path = folder.Name();
  for (std::unique_ptr<OutlookFolder> parent = folder.Parent(); parent; parent = parent->Parent())
    path = parent->Name() + L"/" + path;
  return path;
}

}  // namespace ostrevin
