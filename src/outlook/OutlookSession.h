// OutlookSession.h - the session broker and the shared, counted Outlook and MAPI session (part of VemOutlookUtils).
//
// Every user of Outlook in the program shares one connection to Outlook and
// one Extended MAPI session (TOutlookSharedSession), held by the hidden
// Outlook sync launch window (TZereZirurodAvavLaunchForm). A user acquires
// both, works, and gives them back however its work ends:
//
//   std::shared_ptr<MapiSession> session;          // empty when MAPI is not used
//   std::shared_ptr<OutlookNameSpace> nameSpace;
//   AcquireOutlookSession(session, nameSpace);     // connects as needed; raises when it cannot
//   ...
//   ReleaseOutlookSession(session, nameSpace);     // empties both
//
// or, for a use that spans calls, through a lease:
//
//   TOutlookSessionLease lease;
//   lease.Acquire();                               // AcquireOutlookSession
//   lease.NameSpace()->...
//                                                  // given back when the lease ends
//
// The broker reconnects when the profile changed or Outlook stopped
// answering (once per request), and logs off when Outlook quits and nobody
// holds the session any more. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ExtendedMapi.h"
#include "platform/OutlookObjectModel.h"

namespace ostrevin {

class TZereZirurodAvavLaunchForm;

// The Outlook automation server as one component: a connection that is made
// and dropped again, with Outlook's quit event routed to OnQuit.
class TOutlookApplication {
 public:
  TOutlookApplication() = default;
  ~TOutlookApplication() { Disconnect(); }
  TOutlookApplication(const TOutlookApplication&) = delete;
  TOutlookApplication& operator=(const TOutlookApplication&) = delete;

  // Called when the connected Outlook shuts down. Must not throw: what it
  // lets out is shown with ShowCurrentException.
  std::function<void()> OnQuit;

  // Attaches to the running Outlook, else starts one, and subscribes to its
  // quit event (OutlookServer port); a connection in place is dropped first.
  // Raises when Outlook can be neither found nor started.
  void Connect();
  // Unsubscribes and lets go of Outlook; Outlook keeps running. Nothing when
  // not connected; may be called from OnQuit.
  void Disconnect() noexcept;
  bool Connected() const noexcept { return FApplication != nullptr; }
  // Outlook's application object. Raises EVemInternalError "Internal Error:
  // Outlook is not connected." when there is no connection.
  OutlookApplication& Application() const;

 private:
  std::unique_ptr<OutlookConnection> FConnection;
  std::shared_ptr<OutlookApplication> FApplication;
};

// The shared session: the use count and the connections every user of
// Outlook shares, with the Outlook and MAPI profiles they were made with.
// The connections change only while nobody uses the session; each change
// asked for while it is in use raises EVemInternalError and touches nothing.
class TOutlookSharedSession {
 public:
  // OnOutlookQuit is called when the connected Outlook shuts down; it must
  // not throw (see TOutlookApplication::OnQuit).
  explicit TOutlookSharedSession(std::function<void()> onOutlookQuit);
  TOutlookSharedSession(const TOutlookSharedSession&) = delete;
  TOutlookSharedSession& operator=(const TOutlookSharedSession&) = delete;

  // --- the use count
  std::int32_t RefCount() const noexcept { return FRefCount; }
  bool InUse() const noexcept { return FRefCount > 0; }
  // One user more. At the top of the count raises EIntOverflow "Arithmetic
  // overflow" and counts nothing.
  void AddUse();
  // One user less; a release with nobody counted leaves the count at 0.
  void RemoveUse() noexcept;

  // --- the connections
  // Empty while MAPI is not logged on.
  const std::shared_ptr<MapiSession>& Session() const noexcept { return FSession; }
  // Empty while Outlook is not logged on.
  const std::shared_ptr<OutlookNameSpace>& NameSpace() const noexcept { return FNameSpace; }
  bool OutlookConnected() const noexcept { return FOutlookConnected; }
  // Outlook shut down while connected and the session is not logged off yet.
  bool OutlookQuit() const noexcept { return FOutlookQuit; }
  // The profile the Outlook connection was made with. It counts only while
  // connected: logging off keeps it, and it is "" from the start of a
  // connection until SetLastOutlookProfile (so also after a failed one).
  const std::wstring& LastOutlookProfile() const noexcept { return FLastOutlookProfile; }
  // The profile the MAPI session was logged on with. It counts only while
  // there is a session: logging off alone keeps it.
  const std::wstring& LastMapiProfile() const noexcept { return FLastMapiProfile; }
  const TOutlookApplication& OutlookApp() const noexcept { return FOutlookApp; }

  // Connects Outlook anew with Profile (OutlookConnect, flash shown); then it
  // counts as connected and not quit. The last Outlook profile is "" until
  // SetLastOutlookProfile; a failure leaves it so and propagates. Refused
  // while in use: "Outlook session is currently being used.".
  void ConnectOutlook(std::wstring_view profile);
  void SetLastOutlookProfile(std::wstring profile) { FLastOutlookProfile = std::move(profile); }
  // Logs MAPI off (MapiLogoff, flash shown); with ForgetProfile the last
  // MAPI profile becomes "" first, whatever the logoff does. Refused while in
  // use: "MAPI session is currently in use.".
  void LogOffMapi(bool forgetProfile);
  // Logs MAPI on with Profile (MapiLogon, flash shown), which becomes the
  // last MAPI profile; a failure leaves no session and propagates. Called
  // after LogOffMapi, which checked that nobody uses the session.
  void LogOnMapi(std::wstring_view profile);
  // Logs MAPI and then Outlook off and forgets both connections and the quit,
  // whatever fails on the way; the first error then propagates. Refused while
  // in use: "Internal Error: Can't logoff. Sessions are currently being used
  // in other windows.".
  void LogOff();
  // Remembers that the connected Outlook shut down, until the next
  // connection or logoff.
  void NoteOutlookQuit() noexcept { FOutlookQuit = true; }

 private:
  std::int32_t FRefCount = 0;
  std::shared_ptr<MapiSession> FSession;
  TOutlookApplication FOutlookApp;
  bool FOutlookConnected = false;
  std::shared_ptr<OutlookNameSpace> FNameSpace;
  bool FOutlookQuit = false;
  std::wstring FLastOutlookProfile;
  std::wstring FLastMapiProfile;
};

// The launch window; created on the first call (running its creation
// handler, whose errors are shown with ShowCurrentException) and kept until
// FinalizeVemOutlookUtils.
TZereZirurodAvavLaunchForm& GetOutlookSyncLaunchForm();

// Empties both outputs, saves the window's settings, connects Outlook and
// MAPI as needed and counts one more user. When nobody held the session and
// Outlook no longer answers, logs off and tries once more from the start.
// Connection and logon errors propagate and nothing is counted; Session
// stays empty when MAPI is not used.
void AcquireOutlookSession(std::shared_ptr<MapiSession>& session, std::shared_ptr<OutlookNameSpace>& nameSpace);
// Empties both references and counts one user less (never below 0); the
// release that leaves nobody after Outlook has quit logs off.
void ReleaseOutlookSession(std::shared_ptr<MapiSession>& session, std::shared_ptr<OutlookNameSpace>& nameSpace);

// One use of the shared session, held from Acquire until Release or the
// end of the lease. Moving a lease moves the use; the lease moved from holds
// none.
class TOutlookSessionLease {
 public:
  TOutlookSessionLease() = default;
  // Gives a use still held back; an error of that is shown with
  // ShowCurrentException.
  ~TOutlookSessionLease();
  TOutlookSessionLease(TOutlookSessionLease&& other) noexcept;
  // Gives this lease's use back first, as Release does.
  TOutlookSessionLease& operator=(TOutlookSessionLease&& other);

  // Gives back a use still held, then acquires one (AcquireOutlookSession).
  // Raises as that does, holding nothing.
  void Acquire();
  // Gives the use back (ReleaseOutlookSession); nothing when none is held.
  // Its errors propagate; the use counts as given back all the same.
  void Release();
  bool Held() const noexcept { return FHeld; }

  // Both empty while no use is held (Session also while MAPI is not used).
  const std::shared_ptr<MapiSession>& Session() const noexcept { return FSession; }
  const std::shared_ptr<OutlookNameSpace>& NameSpace() const noexcept { return FNameSpace; }

 private:
  bool FHeld = false;
  std::shared_ptr<MapiSession> FSession;
  std::shared_ptr<OutlookNameSpace> FNameSpace;
};

// Whether Outlook answers a question for its version; any failure, or no
// connection, is false.
bool IsOutlookResponsive(const TOutlookApplication& app);

// Logs NameSpace off (OutlookLogoff), connects the server (a failure gets
// the Office installation hints appended to its message), takes its "MAPI"
// namespace and logs on to Profile with Outlook's dialog allowed and a new
// session; a failing logon logs off again before the error propagates.
// ShowFlash shows "Connecting to Outlook..." meanwhile.
void OutlookConnect(TOutlookApplication& app, std::shared_ptr<OutlookNameSpace>& nameSpace, std::wstring_view profile,
                    bool showFlash);
// Logs NameSpace off, empties it and disconnects the server. An Outlook that
// has gone away (0x800706BA) is no error; any other failure to log off
// propagates after the namespace is emptied and the server disconnected.
// ShowFlash shows "Logging off Outlook..." meanwhile.
void OutlookLogoff(TOutlookApplication& app, std::shared_ptr<OutlookNameSpace>& nameSpace, bool showFlash);
// The profile the namespace uses; "" for no namespace or on any failure.
std::wstring GetCurrentProfileName(OutlookNameSpace* nameSpace);

// Module state, run by the start-up table after the MAPI helper library:
// finalisation destroys the launch window, which logs off Outlook and MAPI
// (ignoring errors) before MAPI is uninitialised.
void FinalizeVemOutlookUtils() noexcept;

}  // namespace ostrevin
