// OutlookSessionTest.cpp - the session broker and the launch window against in-memory Outlook and MAPI.
#include "outlook/OutlookSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fakes/FakeOutlook.h"
#include "fakes/FakeOutlookSyncWindows.h"
#include "fakes/FakePlatform.h"
#include "core/ExceptionDisplay.h"
#include "system/OfficeInstall.h"
#include "system/RegistryValues.h"
#include "outlook/SyncLaunchWindow.h"
#include "outlook/MapiHelpers.h"
#include "platform/OleError.h"
#include "support/FlashJournal.h"
#include "support/OutlookInstall.h"
#include "support/RaisedMessage.h"

namespace ostrevin {
namespace {

using Strings = std::vector<std::wstring>;
// The failure code injected into fake Outlook calls throughout these tests.
constexpr std::int32_t kFailed = static_cast<std::int32_t>(0x80004005u);

class SessionBroker : public ::testing::Test {
 protected:
  SessionBroker() {
    // Outlook reports the profile Outlook and holds a mailbox with three default folders. MAPI
    // holds the default profile Outlook and a second profile, Other.
    outlook.ProfileName = L"Outlook";
    const int top = outlook.AddFolder(L"Mailbox - Ada");
    outlook.DefaultFolders[OutlookFolderKind::Contacts] = outlook.AddFolder(L"Contacts", top);
    outlook.DefaultFolders[OutlookFolderKind::Tasks] = outlook.AddFolder(L"Tasks", top);
    outlook.DefaultFolders[OutlookFolderKind::Calendar] = outlook.AddFolder(L"Calendar", top);
    platform.Mapi.AddProfile("Outlook", /*isDefault=*/true);
    platform.Mapi.AddProfile("Other", false);
    FinalizeOfficeInstall();
    InitializeMapiHelperLibrary();
    // Exceptions that the broker or the window show instead of raising are collected in Shown.
    FPreviousDisplay = SetShowExceptionRoutine([this](const std::exception& e) { Shown.push_back(ExceptionMessage(e)); });
  }
  ~SessionBroker() override {
    FinalizeVemOutlookUtils();
    FinalizeMapiHelperLibrary();
    FinalizeOfficeInstall();
    SetShowExceptionRoutine(std::move(FPreviousDisplay));
  }

  void Acquire() { AcquireOutlookSession(session, nameSpace); }
  void Release() { ReleaseOutlookSession(session, nameSpace); }
  // The shared launch window that holds the connections, the use count and the quit state.
  TZereZirurodAvavLaunchForm& Form() { return GetOutlookSyncLaunchForm(); }
  // Dereferences the open window without checking, so it is called only after an acquisition has
  // created one.
  FakeOutlookSyncWindows::Window& Window() { return *windows.Open(); }

  std::wstring Setting(const wchar_t* name) {
    TVemRegistryLX reg;
    reg.GotoKey(kOutlookSyncSettingsKey, false);
    // "(missing)" tells an absent value apart from an empty string.
    return reg.ValueExists(name) ? reg.ReadString(name) : L"(missing)";
  }
  void WriteSetting(const wchar_t* name, bool value) {
    RegWriteBool(RegistryRoot::CurrentUser, kOutlookSyncSettingsKey, name, value);
  }
  int MapiLogoffs() const { return static_cast<int>(platform.Mapi.Logoffs.size()); }

  FakePlatform platform;
  FakeOutlook outlook;
  ScopedPort<OutlookServer> outlookPort{outlook};
  FakeOutlookSyncWindows windows;
  ScopedPort<OutlookSyncWindows> windowsPort{windows};
  std::shared_ptr<MapiSession> session;
  std::shared_ptr<OutlookNameSpace> nameSpace;
  Strings Shown;  // messages of the exceptions shown

 private:
  ShowExceptionRoutine FPreviousDisplay;
};

// The shared session's own rules, on a session that never connects.
TEST(OutlookSharedSession, CountsUsesAndNeverGoesBelowZero) {
  // Built with a no-op callback and never connected, so only the counting rules are exercised.
  TOutlookSharedSession shared([] {});
  // Each step is an operation and the count expected after it. Removing at 0 stays at 0, and a
  // later add counts up from 0 again.
  const std::vector<std::pair<char, std::int32_t>> steps = {
      {'-', 0}, {'+', 1}, {'+', 2}, {'-', 1}, {'-', 0}, {'-', 0}, {'+', 1},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto [op, count] = steps[i];
    if (op == '+') shared.AddUse();
    else shared.RemoveUse();
    EXPECT_EQ(shared.RefCount(), count) << "step " << i;
    EXPECT_EQ(shared.InUse(), count > 0) << "step " << i;
  }
}

TEST(OutlookSharedSession, ChangesToTheConnectionsAreRefusedWhileInUse) {
  TOutlookSharedSession shared([] {});
  shared.AddUse();
  // While one use is held, reconnecting, logging off MAPI in either form, or logging off
  // altogether each raise EVemInternalError with these messages.
  const std::vector<std::pair<std::function<void()>, std::wstring>> refusals = {
      {[&] { shared.ConnectOutlook(L"Outlook"); }, L"Outlook session is currently being used."},
      {[&] { shared.LogOffMapi(/*forgetProfile=*/false); }, L"MAPI session is currently in use."},
      {[&] { shared.LogOffMapi(/*forgetProfile=*/true); }, L"MAPI session is currently in use."},
      {[&] { shared.LogOff(); }, L"Internal Error: Can't logoff. Sessions are currently being used in other windows."},
  };
  for (const auto& [change, message] : refusals) EXPECT_EQ(RaisedMessage<EVemInternalError>(change), message);
  // None of the refused changes altered the count.
  EXPECT_EQ(shared.RefCount(), 1);
}

TEST_F(SessionBroker, FirstRunConnectsReadsOutlooksFoldersAndSavesAllSixSettings) {
  Acquire();
  ASSERT_TRUE(nameSpace);
  ASSERT_TRUE(session);
  EXPECT_EQ(Form().RefCount(), 1);
  EXPECT_EQ(windows.Created, 1);
  EXPECT_TRUE(Window().UseMapiChecked);
  EXPECT_EQ(Window().Profiles, (Strings{L"Other", L"Outlook"}));
  EXPECT_EQ(Window().FolderPath(TOutlookFolderBox::Tasks), L"Mailbox - Ada/Tasks");
  ASSERT_EQ(outlook.LogonCalls.size(), 1u);
  EXPECT_EQ(outlook.LogonCalls[0].Profile, L"Outlook");  // the default MAPI profile
  // The Outlook logon is asked to show its dialog and to open a new session.
  EXPECT_TRUE(outlook.LogonCalls[0].ShowDialog && outlook.LogonCalls[0].NewSession);
  ASSERT_EQ(platform.Mapi.Logons.size(), 1u);
  EXPECT_EQ(platform.Mapi.Logons[0].Profile, "Outlook");

  // The profile and the three folder paths are stored as strings read from Outlook's default
  // folders.
  const std::vector<std::pair<const wchar_t*, std::wstring>> saved = {
      {L"Profile", L"Outlook"},
      {L"ContactsFolder", L"Mailbox - Ada/Contacts"},
      {L"TasksFolder", L"Mailbox - Ada/Tasks"},
      {L"CalendarFolder", L"Mailbox - Ada/Calendar"},
  };
  for (const auto& [name, value] : saved) EXPECT_EQ(Setting(name), value) << name;
  // Reading with a default of 7 tells a value that was written apart from an absent one. UseMapi
  // is stored as 1 and the import option as 0.
  EXPECT_TRUE(RegReadIntegerDef(RegistryRoot::CurrentUser, kOutlookSyncSettingsKey, L"UseMapi", 7) == 1);
  EXPECT_EQ(RegReadIntegerDef(RegistryRoot::CurrentUser, kOutlookSyncSettingsKey, L"ImportCompletedTasksAndAppts", 7), 0);
  EXPECT_TRUE(Shown.empty());
}

TEST_F(SessionBroker, UsersAreCountedAndTheLastReleaseDoesNotLogOff) {
  Acquire();
  std::shared_ptr<MapiSession> secondSession;
  std::shared_ptr<OutlookNameSpace> secondNameSpace;
  // A second acquisition shares the same namespace and adds a use rather than connecting again.
  AcquireOutlookSession(secondSession, secondNameSpace);
  EXPECT_EQ(Form().RefCount(), 2);
  EXPECT_EQ(secondNameSpace, nameSpace);
  ReleaseOutlookSession(secondSession, secondNameSpace);
  EXPECT_FALSE(secondNameSpace);
  EXPECT_EQ(Form().RefCount(), 1);
  Release();
  // The extra release stays at 0. Even the last release keeps both connections: there is no logoff
  // and only one connect.
  Release();  // once more than acquired
  EXPECT_EQ(Form().RefCount(), 0);
  EXPECT_EQ(outlook.Logoffs(), 0);
  EXPECT_EQ(MapiLogoffs(), 0);
  EXPECT_EQ(outlook.Connects(), 1);
}

TEST_F(SessionBroker, OutlookQuittingWhileInUseLogsOffWhenTheLastUserLeaves) {
  FlashJournal flashes;
  Acquire();
  // Outlook quits while a user holds the session. The window notes this and puts off the logoff.
  outlook.Quit();
  EXPECT_TRUE(Form().OutlookQuit());
  EXPECT_EQ(MapiLogoffs(), 0);
  flashes.Events.clear();
  // The last release makes the deferred logoff, MAPI first and then Outlook, and clears both
  // connections.
  Release();
  EXPECT_EQ(MapiLogoffs(), 1);
  EXPECT_FALSE(Form().OutlookConnected());
  EXPECT_FALSE(Form().Session());
  EXPECT_EQ(flashes.Events, (Strings{L"show Logging off MAPI...", L"end Logging off MAPI...",
                                     L"show Logging off Outlook...", L"end Logging off Outlook..."}));
  Acquire();
  // The next acquisition has to start Outlook again.
  EXPECT_EQ(outlook.Starts(), 2);
  EXPECT_EQ(Form().RefCount(), 1);
}

TEST_F(SessionBroker, OutlookQuittingWhileUnusedLogsOffAtOnce) {
  Acquire();
  Release();
  // A quit while the session is unused logs off at once and leaves no pending quit behind.
  outlook.Quit();
  EXPECT_EQ(MapiLogoffs(), 1);
  EXPECT_FALSE(Form().OutlookConnected());
  EXPECT_FALSE(Form().OutlookQuit());
}

TEST_F(SessionBroker, AnOutlookThatStoppedAnsweringIsReconnectedOnce) {
  Acquire();
  Release();
  outlook.Kill();  // restarted or crashed since the last drag
  // The old connection no longer answers, so the acquisition reconnects and Outlook is started a
  // second time.
  Acquire();
  EXPECT_EQ(Form().RefCount(), 1);
  EXPECT_EQ(outlook.Starts(), 2);
  EXPECT_TRUE(IsOutlookResponsive(Form().OutlookApp()));
  Release();

  outlook.Kill();
  // The next connect fails once. The reconnection is tried a single time, and its failure raises
  // with no use taken.
  outlook.Fail(L"Server.Connect", kFailed, 1);
  EXPECT_THROW(Acquire(), EOleSysError);
  EXPECT_EQ(Form().RefCount(), 0);
  Acquire();  // the retry is allowed again
  EXPECT_EQ(Form().RefCount(), 1);
}

TEST_F(SessionBroker, AChangedProfileReconnectsWhileUnusedAndIsRefusedWhileInUse) {
  Acquire();
  // Changing the profile in the window while it is in use makes a further acquisition raise rather
  // than reconnect.
  Window().Profile = L"Other";
  EXPECT_EQ(RaisedMessage<EVemInternalError>([&] {
              std::shared_ptr<MapiSession> s;
              std::shared_ptr<OutlookNameSpace> n;
              AcquireOutlookSession(s, n);
            }),
            L"Outlook session is currently being used.");
  EXPECT_EQ(Form().RefCount(), 1);
  Release();

  // Once the session is unused, the next acquisition reconnects Outlook and MAPI with the new
  // profile and stores it.
  Acquire();
  EXPECT_EQ(outlook.LogonCalls.back().Profile, L"Other");
  EXPECT_EQ(platform.Mapi.Logons.back().Profile, "Other");
  EXPECT_EQ(Setting(L"Profile"), L"Other");
}

TEST_F(SessionBroker, WithMapiSwitchedOffNoMapiSessionIsMadeAndUsersStillShare) {
  // With MAPI switched off no MAPI logon is made, and the session stays null while the namespace
  // is still shared.
  WriteSetting(L"UseMapi", false);
  Acquire();
  std::shared_ptr<MapiSession> secondSession;
  std::shared_ptr<OutlookNameSpace> secondNameSpace;
  AcquireOutlookSession(secondSession, secondNameSpace);
  EXPECT_FALSE(session);
  EXPECT_TRUE(nameSpace);
  EXPECT_TRUE(platform.Mapi.Logons.empty());
  EXPECT_EQ(Form().RefCount(), 2);
  ReleaseOutlookSession(secondSession, secondNameSpace);
}

TEST_F(SessionBroker, FailingMapiRefusesEveryAcquisition) {
  // MAPI's logon fails on each try. Every acquisition raises and leaves neither a namespace nor a
  // use.
  platform.Mapi.LogonResult = kMapiELogonFailed;
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_THROW(Acquire(), EOleSysError);
    EXPECT_FALSE(nameSpace);
    EXPECT_EQ(Form().RefCount(), 0);
  }
}

TEST_F(SessionBroker, ConnectionFailuresCarryTheOfficeHintAndAFailedLogonLetsGo) {
  outlook.Fail(L"Server.Connect", kFailed, 2);  // the window's creation, then the acquisition
  // The raised message carries a hint about the Office install after a blank line.
  const std::wstring message = RaisedMessage<EOleSysError>([&] { Acquire(); });
  EXPECT_NE(message.find(L"\r\n\r\nThere is some problem with the way Office is installed"), std::wstring::npos);
  ASSERT_EQ(Shown.size(), 1u);  // the creation's failure is shown, the acquisition's raised

  // The Outlook logon fails once. The acquisition raises and leaves no event subscription and no
  // namespace on the window.
  outlook.Fail(L"NameSpace.Logon", kFailed, 1);
  EXPECT_THROW(Acquire(), EOleSysError);
  EXPECT_EQ(outlook.Subscribers(), 0);
  EXPECT_FALSE(Form().NameSpace());
}

TEST_F(SessionBroker, LoggingOffIgnoresAnOutlookThatHasGoneButNotOtherFailures) {
  Acquire();
  Release();
  // Logging off an Outlook that has gone swallows the failure and marks the window as
  // disconnected.
  outlook.Kill();
  EXPECT_NO_THROW(Form().LogOffSessions());
  EXPECT_FALSE(Form().OutlookConnected());

  Acquire();
  Release();
  // Any other logoff failure is raised, but the connection, the namespace, the MAPI session and
  // the subscription are all cleared anyway.
  outlook.Fail(L"NameSpace.Logoff", kFailed);
  EXPECT_THROW(Form().LogOffSessions(), EOleSysError);
  EXPECT_FALSE(Form().OutlookConnected());
  EXPECT_FALSE(Form().NameSpace());
  EXPECT_FALSE(Form().Session());
  EXPECT_EQ(outlook.Subscribers(), 0);

  // While a use is held, logging off is refused.
  Acquire();
  EXPECT_EQ(RaisedMessage<EVemInternalError>([&] { Form().LogOffSessions(); }),
            L"Internal Error: Can't logoff. Sessions are currently being used in other windows.");
}

TEST_F(SessionBroker, FirstConnectionShowsItsFlashMessages) {
  FlashJournal flashes;
  // Even the first connection begins with an Outlook logoff, then connects to Outlook and then to
  // MAPI, and each step flashes.
  Acquire();
  EXPECT_EQ(flashes.Events,
            (Strings{L"show Logging off Outlook...", L"end Logging off Outlook...", L"show Connecting to Outlook...",
                     L"end Connecting to Outlook...", L"show Connecting to MAPI...", L"end Connecting to MAPI..."}));
}

TEST_F(SessionBroker, AStoredProfileIsReplacedByTheOneOutlookUses) {
  // Settings left from an earlier run: a stored profile and three folder paths.
  RegWriteString(RegistryRoot::CurrentUser, kOutlookSyncSettingsKey, L"Profile", L"Old");
  RegWriteString(RegistryRoot::CurrentUser, kOutlookSyncSettingsKey, L"ContactsFolder", L"a");
  RegWriteString(RegistryRoot::CurrentUser, kOutlookSyncSettingsKey, L"TasksFolder", L"b");
  RegWriteString(RegistryRoot::CurrentUser, kOutlookSyncSettingsKey, L"CalendarFolder", L"c");
  outlook.OnCall = [&](std::wstring_view operation) {  // Outlook logged on to a profile of its own
    if (operation == L"NameSpace.CurrentProfileName") outlook.ProfileName = L"Outlook";
  };
  // The logon asks for the stored profile, but the window shows the profile Outlook reports
  // afterwards. The stored folder paths are kept rather than read again.
  Acquire();
  EXPECT_EQ(Window().Profile, L"Outlook");
  EXPECT_EQ(outlook.LogonCalls[0].Profile, L"Old");
  EXPECT_EQ(Window().FolderPath(TOutlookFolderBox::Contacts), L"a");  // stored folders are kept
  Release();
  Acquire();
  // By the next acquisition, the stored profile has become the one Outlook reported.
  EXPECT_EQ(Setting(L"Profile"), L"Outlook");
}

TEST_F(SessionBroker, AnOutlookOfAnotherBuildSwitchesMapiOff) {
  InstallFakeOutlook(platform, /*is64Bit=*/false);  // beside this 64-bit program
  WriteSetting(L"UseMapi", true);
  // With an Outlook of the other build installed, MAPI is forced off: there is no session, the box
  // is unticked and the profile list is empty.
  Acquire();
  EXPECT_FALSE(session);
  EXPECT_FALSE(Window().UseMapiChecked);
  EXPECT_TRUE(Window().Profiles.empty());
  EXPECT_EQ(platform.Mapi.LibraryLoads, 1);  // loaded at start-up, never asked for profiles
  EXPECT_TRUE(platform.Mapi.Logons.empty());

  Window().UseMapiChecked = true;  // the user ticks it
  // Ticking the box fires its click event. The window unticks it again and shows why.
  Window().Events->UseMapiClick();
  EXPECT_FALSE(Window().UseMapiChecked);
  EXPECT_EQ(Window().Messages,
            (Strings{L"MAPI Enhancements cannot be used and will be disabled.\r\n\r\n"
                     L"MAPI Enhancements are not available because Microsoft Outlook is compiled for x86."}));
}

TEST_F(SessionBroker, TheStoredMapiChoiceSurvivesWhileOutlooksBuildForbidsMapi) {
  // The settings key is shared with other programs: the switch forced off
  // here is not the user's choice and is not written back.
  InstallFakeOutlook(platform, /*is64Bit=*/false);
  WriteSetting(L"UseMapi", true);
  Acquire();
  Release();
  // Closing the window saves the settings, but the forced-off UseMapi is not written, so the
  // stored 1 survives.
  Window().Events->FormClose();
  Acquire();
  EXPECT_FALSE(Window().UseMapiChecked);
  EXPECT_EQ(RegReadIntegerDef(RegistryRoot::CurrentUser, kOutlookSyncSettingsKey, L"UseMapi", 7), 1);
  EXPECT_EQ(Setting(L"Profile"), L"Outlook");  // the other settings are saved as ever
}

TEST_F(SessionBroker, TheWindowsControlsFollowTheSession) {
  Acquire();
  OutlookSyncWindowEvents& events = *Window().Events;
  // Each timer tick refreshes the controls. While the session is in use, the in-use marker shows
  // and the profile, MAPI and logoff controls are disabled.
  events.Timer1Timer();
  EXPECT_TRUE(Window().States.InUseVisible);
  EXPECT_FALSE(Window().States.ProfileBoxEnabled || Window().States.UseMapiEnabled || Window().States.LogOffEnabled);
  Release();
  events.Timer1Timer();
  EXPECT_FALSE(Window().States.InUseVisible);
  EXPECT_TRUE(Window().States.ProfileBoxEnabled && Window().States.LogOffEnabled);

  // The fake's folder picker returns the Calendar folder, and that path is stored in the Contacts
  // box.
  outlook.PickedFolder = outlook.DefaultFolders[OutlookFolderKind::Calendar];
  events.EditPathBtnClick(TOutlookFolderBox::Contacts);
  EXPECT_EQ(Window().FolderPath(TOutlookFolderBox::Contacts), L"Mailbox - Ada/Calendar");

  // Key 27 closes the window, and closing saves the folder paths.
  events.VemTrxFormKeyPress(27);
  EXPECT_EQ(Window().Closes, 1);
  EXPECT_EQ(Setting(L"ContactsFolder"), L"Mailbox - Ada/Calendar");  // closing saves

  events.LogOffBtnClick();
  EXPECT_FALSE(Form().OutlookConnected());

  Window().Profile = L"Other";
  // The profile change rereads the folder paths, which replaces the picked path with the default
  // Contacts folder.
  events.ProfileBoxClickOrExit();  // logs off and reads the new profile's folders
  EXPECT_EQ(outlook.LogonCalls.back().Profile, L"Other");
  EXPECT_EQ(Window().FolderPath(TOutlookFolderBox::Contacts), L"Mailbox - Ada/Contacts");

  EXPECT_EQ(RaisedMessage<EVemInternalError>([&] { events.DbOptionsBtnClick(); }),
            L"Internal Error: Connection Not Assigned");

  Window().UseMapiChecked = false;
  // Unticking MAPI drops the MAPI session from the window.
  events.UseMapiClick();
  EXPECT_FALSE(Form().Session());
}

TEST_F(SessionBroker, ShutdownLogsOffIgnoringErrors) {
  Acquire();
  Release();
  outlook.Fail(L"NameSpace.Logoff", kFailed);
  // Finalising logs off both MAPI and Outlook, swallows the injected Outlook failure without
  // showing it, and drops the event subscription.
  FinalizeVemOutlookUtils();
  EXPECT_EQ(MapiLogoffs(), 1);
  EXPECT_EQ(outlook.Subscribers(), 0);
  EXPECT_TRUE(Shown.empty());
}

}  // namespace
}  // namespace ostrevin
