// SyncLaunchWindow.h - the Outlook sync launch window: the session settings and the shared session they make (part of OutlookSyncSettingsFrm).
//
// One hidden instance holds the settings of the Outlook session (registry
// key HKEY_CURRENT_USER "Software\Halvorn\VemKarto\ZereZirurodAvav") in its
// controls and owns the shared session the broker (VemOutlookUtils) hands
// out: the use count, the MAPI session, the Outlook connection and
// namespace (TOutlookSharedSession). The broker makes it on first use:
//
//   TZereZirurodAvavLaunchForm& form = GetOutlookSyncLaunchForm();
//   form.SaveSettings();
//   form.ConnectOutlook();   // as needed; raises while another profile is in use
//   form.ConnectMapi();
//   form.SharedSession().AddUse();
//
// Portable: the window is reached through the OutlookSyncWindows port.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "outlook/OutlookSyncWindow.h"
#include "outlook/OutlookSession.h"
#include "platform/ExtendedMapi.h"
#include "platform/OutlookObjectModel.h"

namespace ostrevin {

// The settings key below HKEY_CURRENT_USER.
inline constexpr const wchar_t* kOutlookSyncSettingsKey = L"Software\\Halvorn\\VemKarto\\ZereZirurodAvav";

// A database connection of the contact database; this program has none.
class TVemDbConnection;

class TZereZirurodAvavLaunchForm final : private OutlookSyncWindowEvents {
 public:
  // Makes the Outlook server component and the hidden window, then runs
  // FormCreate in the busy state; an error of FormCreate is shown with
  // ShowCurrentException and the window exists all the same.
  TZereZirurodAvavLaunchForm();
  // LogOffSessions, ignoring any error.
  ~TZereZirurodAvavLaunchForm();
  TZereZirurodAvavLaunchForm(const TZereZirurodAvavLaunchForm&) = delete;
  TZereZirurodAvavLaunchForm& operator=(const TZereZirurodAvavLaunchForm&) = delete;

  OutlookSyncWindow& Window() const noexcept { return *FWindow; }

  // The shared session, as the broker counts and hands it out. It lives as
  // long as the window; the window connects and logs it off.
  TOutlookSharedSession& SharedSession() noexcept { return FSharedSession; }

  // The session state, read-only.
  std::int32_t RefCount() const noexcept { return FSharedSession.RefCount(); }
  const std::shared_ptr<MapiSession>& Session() const noexcept { return FSharedSession.Session(); }
  const std::shared_ptr<OutlookNameSpace>& NameSpace() const noexcept { return FSharedSession.NameSpace(); }
  bool OutlookConnected() const noexcept { return FSharedSession.OutlookConnected(); }
  bool OutlookQuit() const noexcept { return FSharedSession.OutlookQuit(); }
  const std::wstring& LastOutlookProfile() const noexcept { return FSharedSession.LastOutlookProfile(); }
  const std::wstring& LastMapiProfile() const noexcept { return FSharedSession.LastMapiProfile(); }
  const TOutlookApplication& OutlookApp() const noexcept { return FSharedSession.OutlookApp(); }

  // Fills the profile list with MAPI's profiles (unless Outlook's build
  // cannot share MAPI with this program), reads the settings into the
  // controls and, when a folder box is empty, asks Outlook for its default
  // folders.
  void FormCreate();
  // Writes the six settings from the controls, creating the key; "UseMapi"
  // only while MAPI can be used with Outlook's build, so a switch forced off
  // does not overwrite the user's stored choice. Registry errors raise.
  void SaveSettings();
  // ConnectOutlook, then the paths of Outlook's default contacts, tasks and
  // calendar folders into their boxes.
  void LoadDefaultFolders();

  // Nothing when Outlook is connected with the profile box's profile.
  // Otherwise connects anew (OutlookConnect), unless the session is in use:
  // EVemInternalError "Outlook session is currently being used.". The
  // profile Outlook reports it uses replaces the profile box's text.
  void ConnectOutlook();
  // Nothing when a MAPI session with the profile box's profile exists, or
  // when MAPI is switched off and there is no session. Otherwise logs the
  // session off and, with MAPI switched on, logs on with the profile box's
  // profile; refused while the session is in use: EVemInternalError "MAPI
  // session is currently in use.".
  void ConnectMapi();
  // Logs MAPI and Outlook off and forgets the connection, whatever fails on
  // the way (the first error then propagates). Refused while in use:
  // EVemInternalError "Internal Error: Can't logoff. Sessions are currently
  // being used in other windows.".
  void LogOffSessions();
  // Outlook's quit event: remembered; logs off at once when nobody holds the
  // session, else when the last user gives it back.
  void DoOutlookQuit();

  // OutlookSyncWindowEvents.
  void FormClose() override;
  void UseMapiClick() override;
  void ProfileBoxClickOrExit() override;
  void EditPathBtnClick(TOutlookFolderBox box) override;
  void Timer1Timer() override;
  void DbOptionsBtnClick() override;
  void VemTrxFormKeyPress(wchar_t key) override;
  void LogOffBtnClick() override;

 private:
  TOutlookSharedSession FSharedSession;
  TVemDbConnection* FConnection_ForSettingsForm = nullptr;
  std::wstring FCheckedProfile;
  std::unique_ptr<OutlookSyncWindow> FWindow;
};

// The folder's name behind the names of the folders above it, "/" between
// them: "Mailbox - Ada/Inbox/Projects".
std::wstring GetOutlookFolderPath(OutlookFolder& folder);

}  // namespace ostrevin
