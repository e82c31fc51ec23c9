// MailSendingTest.cpp - the message Simple MAPI gets, its results, and the Mac host's Mail scripts.
#include "errors/MailSending.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/TextEncoding.h"
#include "system/AppleScript.h"
#include "system/RegistryValues.h"
#include "system/MacHostTest.h"

namespace ostrevin {
namespace {

// Virtual-key code of Shift, which the Mac-host test presses and releases to steer SendMail
// between the Mail scripts and Simple MAPI.
constexpr std::uint8_t kVkShift = 0x10;
// Window made active in SetUp; every Simple MAPI call must name it as its parent, so the mail
// dialog belongs to the window the user is in.
constexpr WindowHandle kActiveWindow = 0x4711;

// A recipient as "<class> <name> <<address>>", with "-" for an empty text.
std::string Describe(const TSimpleMapiRecipient& recipient) {
  // Empty names and addresses print as "-", so a recipient with an empty field still gives a line
  // a case can match.
  auto text = [](const std::wstring& value) { return value.empty() ? std::string("-") : WideToUtf8(value); };
  // RecipClass prints as its number: the cases expect 0 for the originator and 1 for each "to"
  // recipient.
  return std::to_string(recipient.RecipClass) + " " + text(recipient.Name) + " <" + text(recipient.Address) + ">";
}

// The message as one line: subject, body, originator, recipients, files.
std::string Describe(const TSimpleMapiMessage& message) {
  // Subject and body always come first; each part after them is added only when present, so an
  // empty message gives just " | ".
  std::string text = WideToUtf8(message.Subject) + " | " + WideToUtf8(message.NoteText);
  if (message.HasOriginator) text += " | from " + Describe(message.Originator);
  for (const TSimpleMapiRecipient& recipient : message.Recipients) text += " | to " + Describe(recipient);
  for (const TSimpleMapiFile& file : message.Files) text += " | file " + WideToUtf8(file.PathName);
  return text;
}

class MailSendingTest : public MacHostTest {
 protected:
  void SetUp() override {
    MacHostTest::SetUp();
    platform.Screen.ActivateWindow(kActiveWindow);
    // Each pause is recorded together with the script runs so far, which shows which script ran
    // before the wait and how long the wait was.
    SetAppleMailPause([this](std::uint32_t milliseconds) {
      Pauses.push_back(AppleScriptRuns() + " then " + std::to_string(milliseconds) + " ms");
    });
  }
  void TearDown() override {
    // The pause hook is cleared before the base teardown, so a later test never calls into the
    // pause list of a fixture that is gone.
    SetAppleMailPause({});
    MacHostTest::TearDown();
  }

  // The scripts' runs so far, as UTF-8.
  std::string AppleScriptRuns() const { return WideToUtf8(MacHostTest::AppleScriptRuns()); }
  // A script as the host reads it.
  std::string Script(const wchar_t* name) {
    const Bytes& bytes = Scripts[name];
    // The script is decoded with the host's ANSI code page, so the checks see the characters the
    // host reads, including the "¬" continuation marks.
    return WideToUtf8(DecodeText(bytes, platform.Ansi));
  }
  std::vector<FakeSimpleMapi::TCall>& Calls() { return platform.Mail.Calls; }

  std::vector<std::string> Pauses;
};

TEST_F(MailSendingTest, SimpleMapiGetsTheMessageOfEachArgumentSet) {
  struct TCase {
    std::wstring Attachment, FromName, FromAddress, ToNames, ToAddresses;
    std::string Expected;  // after "Subject | Body"
  };
  const std::vector<TCase> cases = {
      {L"", L"", L"", L"", L"", ""},
      // Names without addresses are left out.
      {L"", L"Ann", L"", L"Ostrevin Support", L"", ""},
      {L"", L"", L"ann@x.org", L"", L"", " | from 0 ann@x.org <SMTP:ann@x.org>"},
      {L"", L"Ann Lee", L"ann@x.org", L"", L"", " | from 0 Ann Lee <SMTP:ann@x.org>"},
      {L"C:\\Reports\\Error Details.txt", L"", L"", L"Ostrevin Support", L"support@x.org",
       " | to 1 Ostrevin Support <SMTP:support@x.org> | file C:\\Reports\\Error Details.txt"},
      // In list order; ToNames names only the entry without a name; a
      // repeated address counts once.
      {L"", L"", L"", L"Friend", L"\"Doe, Jane\" <jane@x.org>; bob@y.org, BOB@y.org",
       " | to 1 Doe Jane <SMTP:jane@x.org> | to 1 Friend <SMTP:bob@y.org>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.FromName + L"/" + c.FromAddress + L"/" + c.ToNames + L"/" + c.ToAddresses));
    // The calls are cleared before each case, so the size check counts only this case's call.
    Calls().clear();
    SendMail(L"Subject", L"Body", c.Attachment, c.FromName, c.FromAddress, c.ToNames, c.ToAddresses, false);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Describe(Calls()[0].Message), "Subject | Body" + c.Expected);
    EXPECT_EQ(Calls()[0].Parent, kActiveWindow);
    // With a dialog, Simple MAPI may show both the logon prompt and the message window before
    // anything is sent.
    EXPECT_EQ(Calls()[0].Flags, kMapiLogonUi | kMapiDialog);
  }

  // With SendWithoutDialog the dialog bit is dropped and only the logon-UI bit remains. Empty
  // texts give a message equal to a default-constructed one.
  SendMail(L"", L"", L"", L"", L"", L"", L"", /*SendWithoutDialog=*/true);
  EXPECT_EQ(Calls().back().Flags, 0x00000001u);
  EXPECT_EQ(Calls().back().Message, TSimpleMapiMessage{});
}

TEST_F(MailSendingTest, FailingResultsRaiseAndTheUsersCancelIsSilent) {
  // The user's cancel raises EAbort, which callers treat as silent, and not a reportable
  // Exception.
  platform.Mail.Result = kMapiUserAbort;
  EXPECT_THROW(SendMail(L"S", L"B", L"", L"", L"", L"", L"", false), EAbort);

  // Result 2 has its own text and 26 falls back to the generic one; both must raise a plain
  // Exception whose message is MapiErrorText of the result.
  for (const std::uint32_t result : {2u, 26u}) {
    platform.Mail.Result = result;
    try {
      SendMail(L"S", L"B", L"", L"", L"", L"", L"", false);
      ADD_FAILURE() << "no error for " << result;
    } catch (const EAbort&) {
      ADD_FAILURE() << "silent abort for " << result;
    } catch (const Exception& e) {
      EXPECT_EQ(e.ClassName(), L"Exception");
      EXPECT_EQ(e.Message(), MapiErrorText(result));
    }
  }
  EXPECT_EQ(MapiErrorText(26), L"MAPISendMail resulted in an error (26).");
}

TEST_F(MailSendingTest, MapiErrorTextNamesEachDocumentedResult) {
  const std::vector<std::pair<std::uint32_t, std::wstring>> texts = {
      {1, L"The user canceled one of the dialog boxes. No message was sent."},
      {2, L"One or more unspecified errors occurred. No message was sent."},
      {3, L"There was no default logon, and the user failed to log on successfully when the logon dialog box was "
          L"displayed. No message was sent."},
      {4, L"MAPISendMail resulted in an error (4)."},
      {5, L"There was insufficient memory to proceed. No message was sent."},
      {9, L"There were too many file attachments. No message was sent."},
      {10, L"There were too many recipients. No message was sent."},
      {11, L"The specified attachment was not found. No message was sent."},
      {12, L"The specified attachment could not be opened. No message was sent."},
      {13, L"MAPISendMail resulted in an error (13)."},
      {14, L"A recipient did not appear in the address list. No message was sent."},
      {15, L"The type of a recipient was not MAPI_TO, MAPI_CC, or MAPI_BCC. No message was sent."},
      {18, L"The text in the message was too large. No message was sent."},
      {21, L"A recipient matched more than one of the recipient descriptor structures and MAPI_DIALOG was not set. "
           L"No message was sent."},
      {25, L"One or more recipients were invalid or did not resolve to any address."},
      {0x80004005u, L"MAPISendMail resulted in an error (2147500037)."},
  };
  // A result outside the table prints in decimal, so 0x80004005 shows as 2147500037.
  for (const auto& [result, text] : texts) EXPECT_EQ(MapiErrorText(result), text) << result;

  try {
    // Zero is success and has no error text; asking for one fails an assertion and does not return
    // a string.
    MapiErrorText(0);
    ADD_FAILURE() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_TRUE(e.Message().starts_with(L"Assertion failure (")) << WideToUtf8(e.Message());
  }
}

TEST_F(MailSendingTest, OffAMacHostSimpleMapiIsUsed) {
  SendMail(L"S", L"B", L"", L"", L"", L"", L"", false);  // Windows
  // Wine on a host that is not a Mac still goes through Simple MAPI, just as Windows does: two
  // calls and no scripts.
  UnderWine(/*mac=*/false);
  SendMail(L"S", L"B", L"", L"", L"", L"", L"", false);
  EXPECT_EQ(Calls().size(), 2u);
  EXPECT_EQ(AppleScriptRuns(), "");
}

TEST_F(MailSendingTest, OnAMacHostMailMakesItUnlessShiftNoDialogOrNoWorkArounds) {
  UnderWine();
  SendMail(L"S", L"B", L"", L"", L"", L"", L"", false);
  EXPECT_TRUE(Calls().empty());
  // On a Mac host, Mail gets the message from two scripts run in order, and Simple MAPI is not
  // called at all.
  EXPECT_EQ(AppleScriptRuns(), "MakeMail|MakeMailPlainText");

  // The high bit marks Shift as held down, which sends this mail through Simple MAPI with its
  // dialog.
  platform.Keyboard.SetKeyState(kVkShift, 0x8000);
  SendMail(L"S", L"B", L"", L"", L"", L"", L"", false);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].Flags, kMapiLogonUi | kMapiDialog);

  platform.Keyboard.SetKeyState(kVkShift, 0x0001);  // pressed since the last query, up now
  // Shift is up now, so SendWithoutDialog alone forces Simple MAPI, and the dialog bit is left
  // out.
  SendMail(L"S", L"B", L"", L"", L"", L"", L"", /*SendWithoutDialog=*/true);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[1].Flags, kMapiLogonUi);

  // With the Wine work-arounds switched off in the registry, the Mac host uses Simple MAPI as
  // well.
  RegWriteString(RegistryRoot::CurrentUser, L"Software\\Wine", L"HalvornWineTricks", L"False");
  SendMail(L"S", L"B", L"", L"", L"", L"", L"", false);
  EXPECT_EQ(Calls().size(), 3u);
  // The runs are cumulative, so an unchanged list means this send ran no script.
  EXPECT_EQ(AppleScriptRuns(), "MakeMail|MakeMailPlainText");
}

TEST_F(MailSendingTest, MailGetsACopyOfTheAttachmentAndTheExactScripts) {
  UnderWine();
  // Mail must get the file byte for byte, so the copy is checked against these exact bytes with no
  // re-encoding.
  const Bytes report = {0xFF, 0xFE, 'O', 0, 'K', 0};
  platform.Files.AddFile(L"C:\\Reports\\Error Details.txt", report);
  SendMail(L"Ostrevin Issue: \"Boom\"", L"Hello,\r\nit broke.", L"C:\\Reports\\Error Details.txt", L"Ann",
           L"ann@x.org", L"Friend", L"\"Doe, Jane\" <jane@x.org>; bob@y.org", false);

  // The copy is in a new folder of the temporary folder, which stays.
  std::vector<std::wstring> folders;
  for (const FileSystemEntry& entry : platform.Files.ListFolder(kMacTemp))
    if (entry.Folder) folders.push_back(entry.Name);
  // Exactly one new folder is made for this send, and it stays in the temporary folder after
  // SendMail returns.
  ASSERT_EQ(folders.size(), 1u);
  // The folder name is rebuilt with its "Temp" prefix so it matches the path the script names; the
  // check on the next line requires a non-empty suffix after it.
  const std::wstring folder = L"Temp" + folders[0].substr(4);  // the fake lists names in lower case
  ASSERT_TRUE(folders[0].starts_with(L"temp") && folder.size() > 4);
  EXPECT_EQ(platform.Files.Bytes(std::wstring(kMacTemp) + folder + L"\\Error Details.txt"), report);
  // The original attachment is left as it was; only the copy is handed to Mail.
  EXPECT_EQ(platform.Files.Bytes(L"C:\\Reports\\Error Details.txt"), report);

  // Mac-side path of the copy, which is what the script attaches.
  const std::string copy = "/Users/ann/Library/Application Support/Halvorn/ostrevin/Temp/" + WideToUtf8(folder) +
                           "/Error Details.txt";
  // Body lines are joined with "& return &". With an attachment, an empty line and a line holding
  // one space follow the body. Quotes in the subject are escaped with a backslash. The originator
  // does not appear in the script.
  EXPECT_EQ(Script(L"MakeMail"),
            "tell application \"Mail\"\r\n"
            "\r\n"
            "  (* BODY *)\r\n"
            "  set bodyvar to \u00AC\r\n"
            "             \"Hello,\" \u00AC\r\n"
            "  & return & \"it broke.\" \u00AC\r\n"
            "  & return & \"\" \u00AC\r\n"
            "  & return & \" \"\r\n"
            "\r\n"
            "  (* SUBJECT *)\r\n"
            "  set subjectvar to \u00AC\r\n"
            "             \"Ostrevin Issue: \\\"Boom\\\"\"\r\n"
            "\r\n"
            "  (* CREATE THE MESSAGE *)\r\n"
            "  make new outgoing message with properties {visible:true, subject:subjectvar, content:bodyvar}\r\n"
            "  set mess to the result\r\n"
            "  tell mess\r\n"
            "\r\n"
            "  set recipName to \u00AC\r\n"
            "             \"Doe Jane\"\r\n"
            "  set recipAddr to \u00AC\r\n"
            "             \"jane@x.org\"\r\n"
            "    make new recipient at beginning of to recipients with properties {name:recipName, "
            "address:recipAddr}\r\n"
            "  set recipName to \u00AC\r\n"
            "             \"Friend\"\r\n"
            "  set recipAddr to \u00AC\r\n"
            "             \"bob@y.org\"\r\n"
            "    make new recipient at beginning of to recipients with properties {name:recipName, "
            "address:recipAddr}\r\n"
            "\r\n"
            "    make new attachment with properties {file name:\"" +
                copy +
                "\"} at after the last paragraph\r\n"
                "\r\n"
                "  end tell\r\n"
                "\r\n"
                "end tell\r\n");
  EXPECT_EQ(Script(L"MakeMailPlainText"),
            "tell application \"Mail\" to activate\r\n"
            "tell application \"System Events\"\r\n"
            "\ttell process \"Mail\"\r\n"
            "\t\tkeystroke \"T\" using {command down, shift down}\r\n"
            "\tend tell\r\n"
            "end tell\r\n");
  // There is one 2000 ms wait, after MakeMail and before MakeMailPlainText runs.
  EXPECT_EQ(Pauses, std::vector<std::string>{"MakeMail then 2000 ms"});
}

TEST_F(MailSendingTest, WithoutAnAttachmentMailGetsTheBodyAsItIsAndNoFolderIsMade) {
  UnderWine();
  SendMail(L"S", L"Body", L"", L"", L"", L"", L"", false);
  const std::string script = Script(L"MakeMail");
  // Without an attachment the body stays a single quoted line, with no empty or space line after
  // it.
  EXPECT_NE(script.find("  set bodyvar to \u00AC\r\n             \"Body\"\r\n\r\n  (* SUBJECT *)"), std::string::npos)
      << script;
  EXPECT_EQ(script.find("recipient"), std::string::npos);
  EXPECT_EQ(script.find("attachment"), std::string::npos);
  for (const FileSystemEntry& entry : platform.Files.ListFolder(kMacTemp))
    EXPECT_FALSE(entry.Folder) << WideToUtf8(entry.Name);
}

TEST_F(MailSendingTest, OnAMacHostAFailingCopyOrScriptStopsTheSending) {
  UnderWine();
  // No attachment file: the copy fails before any script runs.
  EXPECT_THROW(SendMail(L"S", L"B", L"C:\\Reports\\gone.txt", L"", L"", L"", L"", false), Exception);
  EXPECT_EQ(AppleScriptRuns(), "");

  // The fake returns an AppleScript execution error for MakeMail, which makes that run fail.
  Outputs[L"MakeMail"] = "execution error: Mail got an error: AppleEvent timed out. (-1712)\n";
  try {
    SendMail(L"S", L"B", L"", L"", L"", L"", L"", false);
    ADD_FAILURE() << "no error";
  } catch (const EAppleScriptError& e) {
    // The error names the script that failed; it does not carry the script's output.
    EXPECT_EQ(e.Message(), L"Error Running AppleScript \"MakeMail\"");
  }
  EXPECT_EQ(AppleScriptRuns(), "MakeMail");
  // After a failed script, the plain-text script, the pause and the fallback to Simple MAPI are
  // all skipped.
  EXPECT_TRUE(Pauses.empty());
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace ostrevin
