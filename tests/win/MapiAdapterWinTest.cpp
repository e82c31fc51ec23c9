// MapiAdapterWinTest.cpp - the MAPI helpers through Wine's MAPI32.DLL and the stand-in provider.
//
// Each test registers standin-mapi.dll as the prefix's default mail client
// with a configuration of its own, then loads MAPI32.DLL (which reads the
// registration when it is loaded) and reads what the provider recorded.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/TextEncoding.h"
#include "core/StringList.h"
#include "outlook/MapiHelpers.h"
#include "platform/FileSystem.h"
#include "platform/OleError.h"
#include "platform/Ports.h"
#include "platform/Win32Adapters.h"
#include "platform/Win32Error.h"
#include "platform/Win32Platform.h"
#include "standin/mapi/StandinMapiRegistration_win.h"
#include "support/HostPath.h"

namespace ostrevin {
namespace {

// The HRESULTs are kept as signed 32-bit values to compare with EOleSysError::ErrorCode(); the
// cast keeps the bits.
constexpr std::int32_t kMapiENotInitialized = static_cast<std::int32_t>(0x80040605u);
constexpr std::int32_t kMapiELogonFailed = static_cast<std::int32_t>(0x80040111u);

// One block of the provider's record file.
struct TRecordBlock {
  // The text between the brackets of the block's header line.
  std::string Name;
  // The key=value lines below the header, split at the first '='; a repeated key keeps its last
  // value.
  std::map<std::string, std::string> Fields;
};

class MapiAdapterWin : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder must exist before Configure writes the configuration file into it.
    Current<FileSystem>().MakeFolder(FFolder);
    Configure("");
    // FRegistration is a member, so it was built before SetUp; the library is initialized only
    // after the registration and configuration exist, because MAPI32.DLL reads them when it loads.
    ASSERT_TRUE(FRegistration.Registered());
    InitializeMapiHelperLibrary();
  }
  void TearDown() override {
    FinalizeMapiHelperLibrary();
    DeleteFileW(ConfigFile().c_str());
    DeleteFileW(RecordFile().c_str());
    // RemoveDirectoryW removes only an empty folder, so the two files go first.
    RemoveDirectoryW(FFolder.c_str());
  }

  std::wstring ConfigFile() const { return FFolder + L"standin-mapi.txt"; }
  std::wstring RecordFile() const { return FFolder + L"record.txt"; }

  // The provider's configuration: `settings` and the record file.
  void Configure(const std::string& settings) {
    // Each call replaces the whole file, with the record file line first; Configure("") writes
    // only "RecordFile=...\r\n".
    const std::string text = "RecordFile=" + WideToUtf8(RecordFile()) + "\r\n" + settings;
    Current<FileSystem>().WriteAllBytes(ConfigFile(), std::vector<std::uint8_t>(text.begin(), text.end()));
  }

  // Gives no blocks when the file is missing. Lines split at CRLF; a "[Name]" line starts a block,
  // and a line without '=' or before the first block is dropped.
  std::vector<TRecordBlock> Records() const {
    std::vector<TRecordBlock> blocks;
    if (!Current<FileSystem>().FileExists(RecordFile())) return blocks;
    const std::vector<std::uint8_t> bytes = Current<FileSystem>().ReadAllBytes(RecordFile());
    const std::string text(bytes.begin(), bytes.end());
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(start, end - start);
      // Moves past the CRLF; for a last line without one, end is the text size and start goes
      // beyond it, ending the loop.
      start = end + 2;
      if (line.starts_with("[")) blocks.push_back({line.substr(1, line.size() - 2), {}});
      else if (const std::size_t equals = line.find('='); equals != std::string::npos && !blocks.empty())
        blocks.back().Fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return blocks;
  }
  static std::vector<std::string> Names(const std::vector<TRecordBlock>& blocks) {
    std::vector<std::string> names;
    for (const TRecordBlock& block : blocks) names.push_back(block.Name);
    return names;
  }

  static std::wstring TestFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // Ends in a backslash, so ConfigFile and RecordFile append their names directly; the process
    // id keeps concurrent runs apart.
    return std::wstring(temp) + L"OstrevinMapiTest" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  }

  Win32Platform platform;
  std::unique_ptr<ExtendedMapi> mapiAdapter = MakeWin32ExtendedMapi();
  ScopedPort<ExtendedMapi> mapiPort{*mapiAdapter};
  // Must be declared before FRegistration, whose initializer calls ConfigFile() and so reads
  // FFolder; members initialize in declaration order.
  const std::wstring FFolder = TestFolder();
  // Registered until the fixture goes; the configuration file is written by SetUp.
  standin::TStandinMapiRegistration FRegistration{HostPath(OSTREVIN_STANDIN_MAPI_DLL), ConfigFile()};
};

TEST_F(MapiAdapterWin, InitializesOnceAndLogsOnAndOff) {
  Configure("Profile=Alpha\r\nDefaultProfile=Work\r\n");
  MapiInitializeOnce();
  // The second call adds no record: the expected list holds one MAPIInitialize.
  MapiInitializeOnce();
  std::shared_ptr<MapiSession> session;
  MapiLogon(session, L"Work", true);
  ASSERT_TRUE(session);
  // Logging on over a live session first logs it off and releases it, as the records between the
  // two MAPILogonEx blocks show.
  MapiLogon(session, L"", true);  // no name: the provider takes its default
  MapiLogoff(session, true);
  EXPECT_FALSE(session);
  // Finalizing before the records are read makes the provider write its MAPIUninitialize block.
  FinalizeMapiHelperLibrary();

  const std::vector<TRecordBlock> records = Records();
  const std::vector<std::string> expected = {"MAPIInitialize", "MAPILogonEx",     "Logoff",
                                             "SessionReleased", "MAPILogonEx",    "Logoff",
                                             "SessionReleased", "MAPIUninitialize"};
  ASSERT_EQ(Names(records), expected);
  EXPECT_EQ(records[0].Fields.at("Options"), "nil");
  EXPECT_EQ(records[1].Fields.at("Profile"), "Work");
  EXPECT_EQ(records[1].Fields.at("Flags"), "0x00000021");
  EXPECT_EQ(records[1].Fields.at("Session"), "Work");
  EXPECT_EQ(records[2].Fields.at("Flags"), "0x00000002");
  EXPECT_EQ(records[3].Fields.at("LoggedOff"), "1");
  // The empty name goes as an empty profile, and the provider's session is its default, "Work".
  EXPECT_EQ(records[4].Fields.at("Profile"), "");
  EXPECT_EQ(records[4].Fields.at("Session"), "Work");
  EXPECT_EQ(records[7].Fields.at("LiveObjects"), "0");
}

TEST_F(MapiAdapterWin, ListsTheProfilesWithTheDefault) {
  Configure("DefaultProfile=Work\r\nProfile=Alpha\r\nProfile=Zulu\r\n");
  TVemStringList profiles;
  // Sorting makes the expected text independent of the order in which the provider gives its rows.
  profiles.SetSorted(true);
  std::wstring defaultProfile;
  GetMapiProfiles(&profiles, defaultProfile);
  EXPECT_EQ(profiles.Text(), L"Alpha\r\nWork\r\nZulu\r\n");
  EXPECT_EQ(defaultProfile, L"Work");
  FinalizeMapiHelperLibrary();

  const std::vector<TRecordBlock> records = Records();
  const std::vector<std::string> expected = {"MAPIInitialize", "MAPIAdminProfiles", "GetProfileTable",
                                             "QueryRows",      "QueryRows",         "TableReleased",
                                             "ProfAdminReleased", "MAPIUninitialize"};
  ASSERT_EQ(Names(records), expected);
  EXPECT_EQ(records[1].Fields.at("Flags"), "0x00000000");
  EXPECT_EQ(records[3].Fields.at("RowCount"), "4096");
  EXPECT_EQ(records[3].Fields.at("Rows"), "3");
  // The second QueryRows gives no rows, which ends the reading; there is no third.
  EXPECT_EQ(records[4].Fields.at("Rows"), "0");
  // Every row set went back through MAPI32's MAPIFreeBuffer to the provider.
  EXPECT_EQ(records[7].Fields.at("LiveBuffers"), "0");
  EXPECT_EQ(records[7].Fields.at("LiveObjects"), "0");
}

TEST_F(MapiAdapterWin, FailingLogonLeavesTheSessionEmpty) {
  Configure("DefaultProfile=Work\r\n");
  std::shared_ptr<MapiSession> session;
  MapiLogon(session, L"Work", false);
  // The new configuration is written while MAPI32.DLL stays loaded, and the second logon fails
  // with it.
  Configure("DefaultProfile=Work\r\nLogonResult=0x80040111\r\n");
  try {
    MapiLogon(session, L"Work", false);
    FAIL() << "no exception";
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode(), kMapiELogonFailed);
  }
  // The first session was logged off before the failing logon, so the session stays empty rather
  // than keeping the old one.
  EXPECT_FALSE(session);
  const std::vector<TRecordBlock> records = Records();
  // MAPIInitialize, the first logon, its Logoff and SessionReleased, and the failing logon.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[2].Name, "Logoff");  // the first session, before the second logon
  EXPECT_EQ(records[4].Name, "MAPILogonEx");
  EXPECT_EQ(records[4].Fields.at("Result"), "0x80040111");
  EXPECT_EQ(records[4].Fields.count("Session"), 0u);
}

TEST_F(MapiAdapterWin, WithoutTheProviderMapiIsNotAvailable) {
  // The library is finalized first so that unloading precedes unregistering; the next
  // initialization loads MAPI32.DLL again, which then finds no provider.
  FinalizeMapiHelperLibrary();
  ASSERT_TRUE(standin::UnregisterStandinMapi());
  InitializeMapiHelperLibrary();  // MAPI32.DLL again, now without a provider
  std::wstring errorText;
  EXPECT_FALSE(CheckMapiAvailable(errorText));
  // MAPI_E_NOT_INITIALIZED with the platform's text for it (Wine has none:
  // "OLE error 80040605").
  EXPECT_EQ(errorText,
            EOleSysError(kMapiENotInitialized, SysErrorMessage(static_cast<std::uint32_t>(kMapiENotInitialized)))
                .Message());

  TVemStringList profiles;
  // The stale value shows that GetMapiProfiles clears the default when MAPI is unavailable.
  std::wstring defaultProfile = L"stale";
  GetMapiProfiles(&profiles, defaultProfile);
  EXPECT_EQ(profiles.Count(), 0);
  EXPECT_EQ(defaultProfile, L"");
  // No provider was loaded, so no record file was written.
  EXPECT_TRUE(Records().empty());
}

}  // namespace
}  // namespace ostrevin
