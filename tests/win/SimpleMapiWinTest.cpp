// SimpleMapiWinTest.cpp - SendMail through Wine's MAPI32.DLL and the stand-in provider.
//
// Each test registers standin-mapi.dll as the prefix's default mail client
// with a configuration of its own; the Simple MAPI adapter loads MAPI32.DLL
// for each message (after the registration), and the provider records what
// reached it, the attachment's bytes included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/TextEncoding.h"
#include "errors/MailSending.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "platform/Win32Adapters.h"
#include "platform/Win32Platform.h"
#include "platform/WinHandles_win.h"
#include "standin/mapi/StandinMapiRecord.h"
#include "standin/mapi/StandinMapiRegistration_win.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"
#include "support/HostPath.h"

namespace ostrevin {

namespace {

using standin::LastMapiRecordBlock;
using standin::TMapiRecordBlock;

// The provider records texts as UTF-8, so expected values are converted before they are compared.
std::string Utf8(const std::wstring& text) { return WideToUtf8(text); }

class SimpleMapiWin : public ::testing::Test {
 protected:
  // The folder must exist before Configure writes the configuration file into it. FRegistration
  // was already built, during member initialization, with that file's path.
  void SetUp() override {
    InitializeWineDetection();
    InitializeWineHost();
    Current<FileSystem>().MakeFolder(FFolder);
    Configure("");
    ASSERT_TRUE(FRegistration.Registered());
  }
  // TearDown undoes SetUp in reverse. Deleting the folder tree removes the configuration, the
  // record and any attachments.
  void TearDown() override {
    FinalizeWineHost();
    FinalizeWineDetection();
    Current<FileSystem>().DeleteFolderTree(FFolder);
  }

  std::wstring ConfigFile() const { return FFolder + L"standin-mapi.txt"; }
  std::wstring RecordFile() const { return FFolder + L"record.txt"; }

  // The provider's configuration: `settings` and the record file.
  void Configure(const std::string& settings) {
    // The configuration is CRLF lines. For example, Configure("SendMailResult=26\r\n") writes
    // "RecordFile=<path>\r\nSendMailResult=26\r\n".
    const std::string text = "RecordFile=" + Utf8(RecordFile()) + "\r\n" + settings;
    Current<FileSystem>().WriteAllBytes(ConfigFile(), std::vector<std::uint8_t>(text.begin(), text.end()));
  }

  std::vector<TMapiRecordBlock> Records() const {
    // No record file means the provider wrote nothing, for instance when the library could not be
    // loaded; this gives an empty list.
    if (!Current<FileSystem>().FileExists(RecordFile())) return {};
    const std::vector<std::uint8_t> bytes = Current<FileSystem>().ReadAllBytes(RecordFile());
    return standin::ParseMapiRecord(std::string(bytes.begin(), bytes.end()));
  }
  static std::vector<std::string> Names(const std::vector<TMapiRecordBlock>& blocks) {
    std::vector<std::string> names;
    for (const TMapiRecordBlock& block : blocks) names.push_back(block.Name);
    return names;
  }

  static std::wstring TestFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id in the name keeps parallel runs apart. The trailing backslash lets file names
    // be appended directly.
    return std::wstring(temp) + L"OstrevinSimpleMapiTest" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  }

  Win32Platform platform;
  // FFolder is declared before FRegistration, so ConfigFile() in the registration's initializer
  // already sees the folder path.
  const std::wstring FFolder = TestFolder();
  // Registered until the fixture goes; the configuration file is written by SetUp.
  standin::TStandinMapiRegistration FRegistration{HostPath(OSTREVIN_STANDIN_MAPI_DLL), ConfigFile()};
};

TEST_F(SimpleMapiWin, ANonLatinMessageArrivesWholeThroughMapiSendMailW) {
  // The error report as the exception dialog saves it: UTF-16 LE with its
  // mark, here under a name and with text no ANSI code page holds whole.
  const std::wstring attachment = FFolder + L"Ошибка 错误.txt";
  // The last two arguments write a byte-order mark and pass the current ANSI code page to
  // EncodeText.
  const Bytes content = EncodeText(L"Сбой в модуле: 错误 \U0001F4E7\r\nZeile 2\r\n", TextEncoding::Utf16LE, true,
                                   Current<AnsiCodePage>());
  Current<FileSystem>().WriteAllBytes(attachment, content);

  // The compose window's parent is the program's active window.
  const UniqueWindow window(CreateWindowExW(0, L"STATIC", L"Ostrevin", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                            100, nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(window);
  // The window is made active so SendMail has a parent for the compose window; the record shows it
  // as "window".
  SetActiveWindow(window.Get());

  // The recipients text holds two addresses separated by a semicolon, one with a quoted display
  // name that contains a comma.
  SendMail(L"Ostrevin Issue: Ошибка", L"Здравствуйте,\r\n错误 happened.", attachment, L"Ann Lee", L"ann@x.org",
           L"Ostrevin Support", L"\"Доу, Яна\" <jana@x.org>; support@x.org", false);

  const std::vector<TMapiRecordBlock> records = Records();
  ASSERT_EQ(Names(records), std::vector<std::string>{"MAPISendMailW"});
  const TMapiRecordBlock& mail = records[0];
  // Session 0 shows that no logged-on session was used.
  EXPECT_EQ(mail.Value("Session"), "0x00000000");
  EXPECT_EQ(mail.Value("Parent"), "window");
  // Flags 0x00000009 goes with the last SendMail argument false; the next test passes true and
  // gets 0x00000001.
  EXPECT_EQ(mail.Value("Flags"), "0x00000009");
  EXPECT_EQ(mail.Value("Subject"), "Ostrevin Issue: Ошибка");
  EXPECT_EQ(mail.Value("NoteText"), "Здравствуйте,\r\n错误 happened.");
  EXPECT_FALSE(mail.Has("MessageType"));
  EXPECT_EQ(mail.Value("Originator.Class"), "0");
  EXPECT_EQ(mail.Value("Originator.Name"), "Ann Lee");
  EXPECT_EQ(mail.Value("Originator.Address"), "SMTP:ann@x.org");
  EXPECT_EQ(mail.Value("RecipCount"), "2");
  EXPECT_EQ(mail.Value("Recip1.Class"), "1");
  // The quoted display name "Доу, Яна" arrives without its quotes and comma.
  EXPECT_EQ(mail.Value("Recip1.Name"), "Доу Яна");
  EXPECT_EQ(mail.Value("Recip1.Address"), "SMTP:jana@x.org");
  EXPECT_EQ(mail.Value("Recip2.Name"), "Ostrevin Support");
  EXPECT_EQ(mail.Value("Recip2.Address"), "SMTP:support@x.org");
  EXPECT_EQ(mail.Value("FileCount"), "1");
  // Position -1 and the missing FileName and FileType show the attachment went by path alone.
  EXPECT_EQ(mail.Value("File1.Position"), "-1");
  EXPECT_EQ(mail.Value("File1.PathName"), Utf8(attachment));
  EXPECT_FALSE(mail.Has("File1.FileName"));
  EXPECT_FALSE(mail.Has("File1.FileType"));
  EXPECT_EQ(mail.Value("File1.Exists"), "1");
  EXPECT_EQ(mail.Value("File1.Size"), std::to_string(content.size()));
  // The provider read the file itself, so its bytes match the UTF-16 content with its mark.
  EXPECT_EQ(mail.Bytes("File1.Bytes"), std::string(content.begin(), content.end()));
  EXPECT_EQ(mail.Value("Result"), "0");
}

TEST_F(SimpleMapiWin, TheClientsCancelIsSilentAndItsErrorsHaveTheirText) {
  Configure("SendMailResult=1\r\n");
  // Result 1 from the client is a cancel and surfaces as EAbort, which carries no message.
  EXPECT_THROW(SendMail(L"S", L"B", L"", L"", L"", L"", L"", true), EAbort);
  Configure("SendMailResult=26\r\n");
  try {
    SendMail(L"S", L"B", L"", L"", L"", L"", L"", true);
    ADD_FAILURE() << "no error";
  } catch (const EAbort&) {
    ADD_FAILURE() << "silent abort for 26";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), L"MAPISendMail resulted in an error (26).");
  }

  const std::vector<TMapiRecordBlock> records = Records();
  ASSERT_EQ(Names(records), (std::vector<std::string>{"MAPISendMailW", "MAPISendMailW"}));
  EXPECT_EQ(records[0].Value("Flags"), "0x00000001");
  EXPECT_EQ(records[0].Value("Result"), "1");
  EXPECT_EQ(records[1].Value("Result"), "26");
  // Nothing that was empty arrives as a text.
  EXPECT_FALSE(records[1].Has("Originator.Class"));
  EXPECT_EQ(records[1].Value("RecipCount"), "0");
  EXPECT_EQ(records[1].Value("FileCount"), "0");
}

TEST_F(SimpleMapiWin, ALibraryWithoutMapiSendMailWGetsTheTextsInTheAnsiCodePage) {
  // This library is made current only for this test; the fixture's registration still supplies the
  // record file.
  const std::unique_ptr<SimpleMapi> ansi = MakeWin32SimpleMapi(HostPath(OSTREVIN_STANDIN_MAPI_ANSI_DLL));
  const ScopedPort<SimpleMapi> port(*ansi);
  const std::wstring attachment = FFolder + L"Error Details.txt";
  const Bytes content = EncodeText(L"Report\r\n", TextEncoding::Utf16LE, true, Current<AnsiCodePage>());
  Current<FileSystem>().WriteAllBytes(attachment, content);

  SendMail(L"Ostrevin Issue", L"Line 1\r\nLine 2", attachment, L"", L"ann@x.org", L"", L"bob@y.org", false);

  const std::vector<TMapiRecordBlock> records = Records();
  ASSERT_EQ(Names(records), std::vector<std::string>{"MAPISendMail"});
  const TMapiRecordBlock& mail = records[0];
  EXPECT_EQ(mail.Value("Flags"), "0x00000009");
  EXPECT_EQ(mail.Value("Subject"), "Ostrevin Issue");
  EXPECT_EQ(mail.Value("NoteText"), "Line 1\r\nLine 2");
  // An empty originator name becomes the address itself in the ANSI path.
  EXPECT_EQ(mail.Value("Originator.Name"), "ann@x.org");
  EXPECT_EQ(mail.Value("Originator.Address"), "SMTP:ann@x.org");
  EXPECT_FALSE(mail.Has("Recip1.Name"));  // an empty name is a null pointer
  EXPECT_EQ(mail.Value("Recip1.Address"), "SMTP:bob@y.org");
  EXPECT_EQ(mail.Value("File1.PathName"), Utf8(attachment));
  EXPECT_EQ(mail.Bytes("File1.Bytes"), std::string(content.begin(), content.end()));
}

TEST_F(SimpleMapiWin, AMissingLibraryOrEntryPointRaises) {
  // The first library does not exist at all. kernel32.dll loads but has no MAPISendMail, which
  // gives the second message.
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"no-such-mapi.dll", L"Mapi32.dll is not available at this time."},
      {L"kernel32.dll", L"MAPISendMail is not available at this time (in Mapi32.dll)."},
  };
  for (const auto& [library, message] : cases) {
    // Each case makes its own adapter current for the length of one loop pass.
    const std::unique_ptr<SimpleMapi> adapter = MakeWin32SimpleMapi(library);
    const ScopedPort<SimpleMapi> port(*adapter);
    try {
      SendMail(L"S", L"B", L"", L"", L"", L"", L"", false);
      ADD_FAILURE() << "no error for " << Utf8(library);
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
  // Neither case reached the provider, so nothing was recorded.
  EXPECT_TRUE(Records().empty());
}

}  // namespace
}  // namespace ostrevin
