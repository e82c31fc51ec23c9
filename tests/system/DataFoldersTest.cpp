// DataFoldersTest.cpp - the per-user data folder, temporary names and the clean-up at exit.
#include "system/DataFolders.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/Exceptions.h"
#include "system/HostScripts.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"
#include "HostSimulator.h"

namespace ostrevin {
namespace {

// Special-folder number that the fake shell answers for with SetSpecialFolder; every test here
// that wants a set local application data folder registers it under this number.
constexpr int kLocalAppData = 28;
// One day on the fake file clock: 86,400 seconds at ten million ticks each. The Wine clean-up test
// uses it to place file times on either side of the one-day age limit.
constexpr std::int64_t kDay = 864'000'000'000;

// SetUp starts Wine detection and the host scripts before each test. TearDown finalizes the data
// folders, host scripts, Wine host and Wine detection, so no cached folder, prefix or Mac answer
// carries into the next test.
class DataFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeWineDetection();
    InitializeHostScripts();
  }
  void TearDown() override {
    FinalizeDataFolders();
    FinalizeHostScripts();
    FinalizeWineHost();
    FinalizeWineDetection();
  }

  void UnderWine() {
    platform.Environment.Set(L"WINESERVER", L"C:\\wine\\wineserver");
    platform.Files.AddFile(L"C:\\wine\\wineserver");
    platform.Environment.Set(L"WINEPREFIX", L"/home/ann/.wine");
    platform.Files.AddFolder(L"Z:\\");
    InitializeWineDetection();
  }

  // Must stay declared before host: members are built in declaration order, and host takes a
  // reference to this platform.
  FakePlatform platform;
  // Under Wine, answers the host's scripts: not a Mac unless a test says so.
  HostSimulator host{platform};
};

// Checks the fallback order on plain Windows. The shell's folder wins first. Failing that,
// USERPROFILE\AppData\Local is used, but only if the profile folder exists. Otherwise C:\My
// Documents\AppData\Local is used. Whichever is chosen must exist afterwards, and no program is
// started.
TEST_F(DataFoldersTest, LocalAppDataFolderOnWindowsAndOnWineOverOtherHosts) {
  struct Case {
    const char* Name;
    const wchar_t* Special;  // nullptr: the shell has none
    const wchar_t* Profile;  // an existing folder unless it starts with "X:"
    std::wstring Expected;
  } cases[] = {
      {"shell folder", L"C:\\Users\\ann\\AppData\\Local", nullptr, L"C:\\Users\\ann\\AppData\\Local"},
      {"profile", nullptr, L"C:\\Users\\bob", L"C:\\Users\\bob\\AppData\\Local"},
      {"profile missing", nullptr, L"X:\\gone", L"C:\\My Documents\\AppData\\Local"},
      {"no profile", nullptr, nullptr, L"C:\\My Documents\\AppData\\Local"},
  };
  // Each case builds its own fake platform and runs detection again. FinalizeDataFolders at the
  // end of the case drops the cached folder, so the next case computes it anew.
  for (const Case& c : cases) {
    FakePlatform local;
    InitializeWineDetection();
    if (c.Special) local.Files.SetSpecialFolder(kLocalAppData, c.Special);
    if (c.Profile) {
      local.Environment.Set(L"USERPROFILE", c.Profile);
      // A profile starting with 'X' is deliberately left uncreated, which gives the "profile
      // missing" case.
      if (c.Profile[0] != L'X') local.Files.AddFolder(c.Profile);
    }
    EXPECT_EQ(GetLocalAppDataFolder(), c.Expected) << c.Name;
    EXPECT_TRUE(local.Files.FolderExists(c.Expected)) << c.Name;
    EXPECT_TRUE(local.Programs.Runs().empty()) << c.Name;
    // Computed once.
    local.Files.SetSpecialFolder(kLocalAppData, L"C:\\elsewhere");
    EXPECT_EQ(GetLocalAppDataFolder(), c.Expected) << c.Name;
    FinalizeDataFolders();
  }
}

// The host scripts that place the data folder run from the prefix's own
// temporary folder.
constexpr const wchar_t* kPrefixTemp = L"Z:\\home\\ann\\.wine\\drive_c\\windows\\temp\\Halvorn\\ostrevin\\Temp\\";

// Under Wine the Mac check runs the GetMacVersion script from the prefix's temporary folder. An
// answer reporting that sw_vers is missing means no Mac, so the Wine folder is kept and no Library
// folder is made in the host home.
TEST_F(DataFoldersTest, UnderWineOnAnotherHostThePrefixsOwnFolderAndNothingInTheHostsHome) {
  UnderWine();
  platform.Files.SetSpecialFolder(kLocalAppData, L"C:\\users\\ann\\AppData\\Local");
  // The simulated host gives output only for GetMacVersion; any other script gets an empty string.
  host.Answer = [](const std::wstring& name, const std::string&) {
    return name == L"GetMacVersion" ? std::string("sh: 1: sw_vers: not found\n") : std::string();
  };
  EXPECT_EQ(GetLocalAppDataFolder(), L"C:\\users\\ann\\AppData\\Local");
  EXPECT_EQ(host.Runs.back().Name, L"GetMacVersion");
  EXPECT_EQ(host.Runs.back().Folder, kPrefixTemp);
  EXPECT_FALSE(IsMacHost());
  EXPECT_FALSE(platform.Files.FolderExists(L"Z:\\home\\ann\\Library"));
  // Computed once: no second script.
  const std::size_t runs = host.Runs.size();
  GetLocalAppDataFolder();
  EXPECT_EQ(host.Runs.size(), runs);
}

// Without WINEPREFIX, the prefix comes from where Wine maps C:\. For example,
// "/home/ann/.wine/dosdevices/c:/" loses its "/dosdevices/c:/" tail to give "/home/ann/.wine". The
// host scripts still run from that prefix's temp folder.
TEST_F(DataFoldersTest, WithoutWinePrefixTheLayerPlacesThePrefixOrNoScriptRuns) {
  UnderWine();
  platform.Environment.Unset(L"WINEPREFIX");
  platform.Files.SetSpecialFolder(kLocalAppData, L"C:\\users\\ann\\AppData\\Local");
  platform.Modules.SetWineHostPath(L"C:\\", L"/home/ann/.wine/dosdevices/c:/");
  EXPECT_EQ(Wine_GetPrefixPath(), L"/home/ann/.wine");
  EXPECT_EQ(GetLocalAppDataFolder(), L"C:\\users\\ann\\AppData\\Local");
  ASSERT_FALSE(host.Runs.empty());
  EXPECT_EQ(host.Runs.back().Folder, kPrefixTemp);
  // Both caches are dropped so that the second half works out the folder and the prefix again.
  FinalizeDataFolders();
  FinalizeWineHost();

  // Nothing tells where the prefix is: no host script could run, so none
  // is started and waited for.
  platform.Modules.SetWineHostPath(L"C:\\", L"");
  // Counts every program started on the platform, not just host.Runs, so the check also rules out
  // a started script that gave no answer.
  const std::size_t runs = platform.Programs.Runs().size();
  EXPECT_EQ(GetLocalAppDataFolder(), L"C:\\users\\ann\\AppData\\Local");
  EXPECT_FALSE(IsMacHost());
  EXPECT_EQ(platform.Programs.Runs().size(), runs);
}

// When sw_vers reports a Mac, the data folder moves to the host's Library\Application Support. The
// home "/Users/ann" maps to Z:\Users\ann, and the trailing newline of the script answer is not
// kept.
TEST_F(DataFoldersTest, OnAMacHostTheHostsApplicationSupportFolder) {
  UnderWine();
  platform.Environment.Set(L"USERNAME", L"ann");
  // home is a copy per pass, and the [&] lambda reads it only while that pass runs. The second
  // pass gives an empty home answer yet expects the same folder; USERNAME set above is the only
  // other source of "ann" here.
  for (const std::string home : {"/Users/ann\n", ""}) {
    host.Answer = [&](const std::wstring& name, const std::string&) {
      if (name == L"GetMacVersion") return std::string("ProductName:\tMac OS X\nProductVersion:\t10.6.8\n");
      return name == L"GetAbsHomePath" ? home : std::string();
    };
    // Dropping the host-script and Wine-host state makes the Mac check and home lookup run again
    // with this pass's answer.
    FinalizeHostScripts();
    FinalizeWineHost();
    const std::wstring folder = GetLocalAppDataFolder();
    EXPECT_EQ(folder, L"Z:\\Users\\ann\\Library\\Application Support");
    EXPECT_TRUE(platform.Files.FolderExists(folder));
    // GetAbsHomePath is the last script run, so the home is asked for after the Mac check.
    EXPECT_EQ(host.Runs.back().Name, L"GetAbsHomePath");
    FinalizeDataFolders();
  }
}

TEST_F(DataFoldersTest, TemporaryFolderIsTheSystemsOrUnderWineTheProgramsOwn) {
  platform.Files.Temp = L"C:\\Temp";
  EXPECT_EQ(GetAppTempFolder(), L"C:\\Temp\\");
  FinalizeDataFolders();

  UnderWine();
  platform.Files.SetSpecialFolder(kLocalAppData, L"C:\\users\\ann\\AppData\\Local");
  const std::wstring expected = L"C:\\users\\ann\\AppData\\Local\\Halvorn\\ostrevin\\Temp\\";
  EXPECT_EQ(GetAppTempFolder(), expected);
  EXPECT_TRUE(platform.Files.FolderExists(expected));
}

// Names follow the form folder\prefix-<1 to 4 uppercase hex digits><extension>. The call creates
// the folder but not the file.
TEST_F(DataFoldersTest, MakeUniqueFileNameHasTheShapeAndCreatesOnlyTheFolder) {
  const std::wregex shape(LR"(C:\\work\\new\\tmp-[0-9A-F]{1,4}\.tmp)");
  for (int i = 0; i < 50; ++i) {
    const std::wstring name = MakeUniqueFileName(L".tmp", L"C:\\work\\new", L"tmp");
    EXPECT_TRUE(std::regex_match(name, shape)) << testing::PrintToString(name);
    // Rejects a leading zero in the hex part: "-0" is allowed only in the shortest name,
    // tmp-0.tmp.
    EXPECT_FALSE(name.find(L"-0") != std::wstring::npos && name.size() > std::wstring(L"C:\\work\\new\\tmp-0.tmp").size());
    EXPECT_FALSE(platform.Files.FileExists(name));
  }
  EXPECT_TRUE(platform.Files.FolderExists(L"C:\\work\\new"));
}

// Every 4-digit hex name except BEEF is taken, so the search must cover the whole range from 0 to
// FFFF to find it. The trailing backslash on the folder must not be doubled. %X prints uppercase
// without padding, which matches the names MakeUniqueFileName builds.
TEST_F(DataFoldersTest, MakeUniqueFileNameFindsTheOneFreeName) {
  for (unsigned n = 0; n <= 0xFFFF; ++n) {
    if (n == 0xBEEF) continue;
    wchar_t hex[8];
    std::swprintf(hex, 8, L"%X", n);
    platform.Files.AddFile(std::wstring(L"C:\\full\\x-") + hex + L".dat");
  }
  EXPECT_EQ(MakeUniqueFileName(L".dat", L"C:\\full\\", L"x"), L"C:\\full\\x-BEEF.dat");
}

// Upper bound is 2^31 - 2, one below the largest int.
TEST_F(DataFoldersTest, RandomIntStaysInRange) {
  for (int i = 0; i < 1000; ++i) {
    const int value = RandomInt();
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 2147483646);
  }
}

TEST_F(DataFoldersTest, TemporaryFoldersAndFilesAreGoneAfterExit) {
  // Ends in a backslash here, unlike the earlier test, and the names built from it must still have
  // single separators.
  platform.Files.Temp = L"C:\\Temp\\";
  platform.Files.AddFolder(L"C:\\Temp");
  InitializeDataFolders();
  const std::wstring folder = CreateTempFolder();
  EXPECT_TRUE(std::regex_match(folder, std::wregex(LR"(C:\\Temp\\Temp[0-9]+\\)"))) << testing::PrintToString(folder);
  EXPECT_TRUE(platform.Files.FolderExists(folder));
  platform.Files.AddFile(folder + L"sub\\inside.txt");
  const std::wstring plain = CreateUniqueTempFolder();
  const std::wstring used = CreateTempFileName(L".txt");
  // A second name differs from the first even though the first file was not yet made, so names are
  // kept distinct without relying on the disk.
  const std::wstring unused = CreateTempFileName(L".txt");
  EXPECT_NE(used, unused);
  EXPECT_EQ(used.rfind(L"C:\\Temp\\tmp-", 0), 0u);
  platform.Files.AddFile(used);
  const std::wstring mine = L"C:\\Temp\\mine.txt";
  platform.Files.AddFile(mine);

  FinalizeDataFolders();
  EXPECT_FALSE(platform.Files.FolderExists(folder));
  EXPECT_FALSE(platform.Files.FileExists(folder + L"sub\\inside.txt"));
  EXPECT_FALSE(platform.Files.FileExists(used));
  EXPECT_TRUE(platform.Files.FolderExists(plain));  // not on the list
  EXPECT_TRUE(platform.Files.FileExists(mine));
  // After finalizing, both lists are gone (null). Creating a temporary name then raises until
  // InitializeDataFolders runs again.
  EXPECT_EQ(GarbageCollectedFolderList(), nullptr);
  EXPECT_EQ(GarbageCollectedFileList(), nullptr);
}

// The file list keeps entries in insertion order and keeps case-only duplicates: three entries.
// IndexOf ignores case and returns the first match, index 1.
TEST_F(DataFoldersTest, GarbageListsKeepDuplicatesAndIgnoreCase) {
  InitializeDataFolders();
  TVemStringList& files = *GarbageCollectedFileList();
  files.Add(L"C:\\B.txt");
  files.Add(L"C:\\a.txt");
  files.Add(L"c:\\A.TXT");
  EXPECT_EQ(files.Count(), 3);
  EXPECT_EQ(files.Strings(0), L"C:\\B.txt");  // unsorted
  EXPECT_EQ(files.IndexOf(L"C:\\A.txt"), 1);
}

// Before InitializeDataFolders, neither list exists, so both temporary-name calls raise
// EVemInternalError naming the missing list.
TEST_F(DataFoldersTest, WithoutTheListsTheTemporaryNamesRaise) {
  const std::pair<std::function<void()>, std::wstring> cases[] = {
      {[] { CreateTempFolder(); }, L"Internal Error: GarbageCollectedFolderList not assigned."},
      {[] { CreateTempFileName(L".x"); }, L"Internal Error: GarbageCollectedFileList not assigned."},
  };
  for (const auto& [call, message] : cases) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const EVemInternalError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

// Under Wine the clean-up also sweeps the app's temp folder. A file whose time is exactly one day
// old is deleted, while one tick younger stays. Folders left empty are removed, but "a" stays
// because its fresh file stays.
TEST_F(DataFoldersTest, UnderWineTheCleanUpAlsoSweepsOldFilesAndEmptyFolders) {
  UnderWine();
  platform.Files.SetSpecialFolder(kLocalAppData, L"C:\\users\\ann\\AppData\\Local");
  InitializeDataFolders();
  const std::wstring temp = GetAppTempFolder();
  auto& files = platform.Files;
  const std::wstring oldFile = temp + L"a\\old.sh", dayOld = temp + L"dayold.out", fresh = temp + L"a\\fresh.sh",
                     hidden = temp + L".cache\\old.txt";
  for (const auto& name : {oldFile, dayOld, fresh, hidden}) files.AddFile(name);
  // Times are set relative to the fake's current clock, so the sweep's age check compares against
  // files.Now.
  files.SetFileTime(oldFile, files.Now - 3 * kDay);
  files.SetFileTime(dayOld, files.Now - kDay);
  files.SetFileTime(fresh, files.Now - kDay + 1);
  files.SetFileTime(hidden, files.Now - 3 * kDay);
  files.AddFolder(temp + L"empty\\deeper");
  files.AddFolder(temp + L"b");

  FinalizeDataFolders();
  EXPECT_FALSE(files.FileExists(oldFile));
  EXPECT_FALSE(files.FileExists(dayOld));
  EXPECT_TRUE(files.FileExists(fresh));
  EXPECT_TRUE(files.FileExists(hidden));  // in a folder the listing leaves out
  EXPECT_TRUE(files.FolderExists(temp + L"a"));
  EXPECT_FALSE(files.FolderExists(temp + L"b"));
  EXPECT_FALSE(files.FolderExists(temp + L"empty\\deeper"));
  // Tried before its sub-folder went, so it stays until the next exit.
  EXPECT_TRUE(files.FolderExists(temp + L"empty"));
}

// One failing delete must not stop the rest. The listed file `first` throws on removal, and a
// listed folder was never made, yet no exception escapes and `second` is still deleted.
TEST_F(DataFoldersTest, TheCleanUpNeverRaisesAndGoesOnAfterAFailure) {
  platform.Files.Temp = L"C:\\Temp\\";
  InitializeDataFolders();
  const std::wstring first = CreateTempFileName(L".a");
  const std::wstring second = CreateTempFileName(L".b");
  platform.Files.AddFile(second);
  platform.Files.BeforeRemove = [&](std::wstring_view path) {
    if (path == first) throw EOSError(5, L"Access is denied.");
  };
  GarbageCollectedFolderList()->Add(L"C:\\never\\made\\");
  EXPECT_NO_THROW(FinalizeDataFolders());
  EXPECT_FALSE(platform.Files.FileExists(second));
}

}  // namespace
}  // namespace ostrevin
