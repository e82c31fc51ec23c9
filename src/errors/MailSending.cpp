// MailSending.cpp - one e-mail with an optional attachment, through Simple MAPI or the Mac's Mail (part of VemLXMapiUtils).
#include "errors/MailSending.h"

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "core/Checks.h"
#include "core/EmailAddress.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/StringList.h"
#include "platform/Ports.h"
#include "platform/SimpleMapi.h"
#include "platform/UserInterface.h"
#include "system/AppleScript.h"
#include "system/DataFolders.h"
#include "system/FileOperations.h"
#include "system/HostScripts.h"
#include "system/Paths.h"
#include "system/WineHost.h"

namespace ostrevin {

namespace {

// The Windows virtual-key code of Shift; holding it down keeps SendMail on Simple MAPI even on a
// Mac host.
constexpr std::uint8_t kVkShift = 0x10;
constexpr std::uint32_t kPlainTextPauseMilliseconds = 2000;

// Empty by default, so Pause sleeps; SetAppleMailPause replaces it (the tests use this) and an
// empty function restores the sleep.
std::function<void(std::uint32_t)> gPause;

void Pause(std::uint32_t milliseconds) {
  if (gPause)
    gPause(milliseconds);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// One recipient: the bare address, and the display name it is shown under.
struct TAddressee {
  std::wstring Address;
  std::wstring Name;
};

// The entries of ToAddresses in order, each split into address and display
// name; ToNames names entries that have no name of their own.
std::vector<TAddressee> AddresseesOf(const std::wstring& toNames, const std::wstring& toAddresses) {
  std::vector<TAddressee> addressees;
  // No addresses means no recipients, so ToNames is ignored rather than becoming a nameless entry.
  if (toAddresses.empty()) return addressees;
  TVemStringList entries;
  ParseEmailAddressList(entries, toAddresses, toNames, true, true);
  for (const std::wstring& entry : entries) {
    TAddressee& addressee = addressees.emplace_back();
    // SplitEmailAddress is given toNames as well, so an entry without a name of its own takes
    // toNames as its display name.
    SplitEmailAddress(entry, toNames, addressee.Address, addressee.Name);
  }
  return addressees;
}

// The part of the path after what ExtractFilePath returns, e.g. "C:\x\Error Details.txt" gives
// "Error Details.txt"; it is appended straight to the new temp folder.
std::wstring FileNameOf(const std::wstring& path) { return path.substr(ExtractFilePath(path).size()); }

}  // namespace

void SendMail(const std::wstring& Subject, const std::wstring& Body, const std::wstring& AttachmentPath,
              const std::wstring& FromName, const std::wstring& FromAddress, const std::wstring& ToNames,
              const std::wstring& ToAddresses, bool SendWithoutDialog) {
  // Tested in this order, and no further than needed: Shift forces Simple
  // MAPI on a Mac host.
  if (!IsKeyDown(kVkShift) && !SendWithoutDialog && IsMacHost() && WineTricksEnabled(L"unknown")) {
    SendMailViaAppleMail(Subject, Body, AttachmentPath, FromName, FromAddress, ToNames, ToAddresses);
    return;
  }

  TSimpleMapiMessage message;
  message.Subject = Subject;
  message.NoteText = Body;
  if (!FromAddress.empty()) {
    message.HasOriginator = true;
    message.Originator = {kMapiOrig, FromName.empty() ? FromAddress : FromName, L"SMTP:" + FromAddress};
  }
  // The "SMTP:" prefix gives the address type along with the address, the same form used for the
  // originator.
  for (const TAddressee& addressee : AddresseesOf(ToNames, ToAddresses))
    message.Recipients.push_back({kMapiTo, addressee.Name, L"SMTP:" + addressee.Address});
  if (!AttachmentPath.empty()) message.Files.push_back({AttachmentPath});

  // Without kMapiDialog the message goes out with no compose window; kMapiLogonUi lets MAPI ask
  // for a logon either way.
  const std::uint32_t flags = SendWithoutDialog ? kMapiLogonUi : kMapiLogonUi | kMapiDialog;
  const std::uint32_t result =
      Current<SimpleMapi>().SendMail(message, Current<UserInterface>().ActiveWindow(), flags);
  // 0 is success. The user's cancel becomes the silent EAbort, and any other failure an Exception
  // with readable text.
  if (result == 0) return;
  if (result == kMapiUserAbort) throw EAbort();
  throw Exception(MapiErrorText(result));
}

std::wstring MapiErrorText(std::uint32_t result) {
  // Called only for failures; a 0 here breaks the caller's contract.
  Assert(result != 0);
  switch (result) {
    case 1:
      return L"The user canceled one of the dialog boxes. No message was sent.";
    case 2:
      return L"One or more unspecified errors occurred. No message was sent.";
    case 3:
      return L"There was no default logon, and the user failed to log on successfully when the logon dialog box "
             L"was displayed. No message was sent.";
    case 5:
      return L"There was insufficient memory to proceed. No message was sent.";
    case 9:
      return L"There were too many file attachments. No message was sent.";
    case 10:
      return L"There were too many recipients. No message was sent.";
    case 11:
      return L"The specified attachment was not found. No message was sent.";
    case 12:
      return L"The specified attachment could not be opened. No message was sent.";
    case 14:
      return L"A recipient did not appear in the address list. No message was sent.";
    case 15:
      return L"The type of a recipient was not MAPI_TO, MAPI_CC, or MAPI_BCC. No message was sent.";
    case 18:
      return L"The text in the message was too large. No message was sent.";
    case 21:
      return L"A recipient matched more than one of the recipient descriptor structures and MAPI_DIALOG was not "
             L"set. No message was sent.";
    case 25:
      return L"One or more recipients were invalid or did not resolve to any address.";
    default:
      // Results without a text of their own still report the number, e.g. 7 gives "MAPISendMail
      // resulted in an error (7).".
      return Format(L"MAPISendMail resulted in an error (%d).", {result});
  }
}

void SendMailViaAppleMail(const std::wstring& Subject, const std::wstring& Body, const std::wstring& AttachmentPath,
                          const std::wstring& /*FromName*/, const std::wstring& /*FromAddress*/,
                          const std::wstring& ToNames, const std::wstring& ToAddresses) {
  std::wstring attachment = AttachmentPath;
  std::wstring body = Body;
  if (!attachment.empty()) {
    // Mail reads the file after the scripts have ended, so it gets a copy
    // that nothing removes.
    const std::wstring folder = CreateUniqueTempFolder();
    ForceFolder(folder);
    const std::wstring copy = folder + FileNameOf(attachment);
    CopyFileChecked(attachment, copy);
    attachment = copy;
    // Blank lines and a space at the body's end make room for the attachment, which the script
    // places after the last paragraph.
    body += L"\r\n\r\n ";
  }

  TVemStringList script;
  script.Add(L"tell application \"Mail\"");
  script.Add(L"");
  script.Add(L"  (* BODY *)");
  // The body and subject become script variables that the make line refers to, rather than
  // literals in that line.
  AddAppleScriptStringVar(script, L"bodyvar", body);
  script.Add(L"");
  script.Add(L"  (* SUBJECT *)");
  AddAppleScriptStringVar(script, L"subjectvar", Subject);
  script.Add(L"");
  script.Add(L"  (* CREATE THE MESSAGE *)");
  script.Add(L"  make new outgoing message with properties {visible:true, subject:subjectvar, content:bodyvar}");
  script.Add(L"  set mess to the result");
  script.Add(L"  tell mess");
  script.Add(L"");
  // recipName and recipAddr are reassigned on each pass, and each recipient is inserted at the
  // beginning of the to recipients.
  for (const TAddressee& addressee : AddresseesOf(ToNames, ToAddresses)) {
    AddAppleScriptStringVar(script, L"recipName", addressee.Name);
    AddAppleScriptStringVar(script, L"recipAddr", addressee.Address);
    script.Add(L"    make new recipient at beginning of to recipients with properties {name:recipName, "
               L"address:recipAddr}");
  }
  if (!attachment.empty()) {
    script.Add(L"");
    // Mail needs the host's native path, so the Wine DOS path of the copy is converted before it
    // is quoted.
    script.Add(L"    make new attachment with properties {file name:\"" + Wine_ConvertDosPathToNative(attachment) +
               L"\"} at after the last paragraph");
    script.Add(L"");
  }
  script.Add(L"  end tell");
  script.Add(L"");
  script.Add(L"end tell");
  // The message is created visible; the user sends it from Mail.
  ExecAppleScript(L"MakeMail", script.Text());

  // Gives Mail time to open the new message window, because the keystroke below acts on whichever
  // window has focus.
  Pause(kPlainTextPauseMilliseconds);

  // Activates Mail and sends Command-Shift-T through System Events to switch the open message to
  // plain text.
  const TVemStringList plainText = {
      L"tell application \"Mail\" to activate",
      L"tell application \"System Events\"",
      L"\ttell process \"Mail\"",
      L"\t\tkeystroke \"T\" using {command down, shift down}",
      L"\tend tell",
      L"end tell",
  };
  ExecAppleScript(L"MakeMailPlainText", plainText.Text());
}

// The pause is taken by move, so the caller's function object is left empty.
void SetAppleMailPause(std::function<void(std::uint32_t milliseconds)> pause) { gPause = std::move(pause); }

}  // namespace ostrevin
