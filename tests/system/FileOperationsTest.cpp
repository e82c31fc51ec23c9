// FileOperationsTest.cpp - checked file operations over the file system port.
#include "system/FileOperations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "fakes/FakePlatform.h"
#include "support/RaisedMessage.h"

namespace ostrevin {
namespace {

// Copies the list into a vector so whole listings can be compared at once, in order.
std::vector<std::wstring> Items(const TVemStringList& list) { return {list.begin(), list.end()}; }

class FileOperations : public ::testing::Test {
 protected:
  FakePlatform platform;
  // Bound after platform is built, because members are set up in declaration order.
  FakeFileSystem& files = platform.Files;
};

TEST_F(FileOperations, CheckFileExistsAsksTheFileSystem) {
  files.AddFile(L"C:\\here.txt");
  EXPECT_NO_THROW(CheckFileExists(L"C:\\here.txt"));
  // A missing file raises with "Internal Error: File does not exist: " followed by the path.
  EXPECT_EQ(RaisedMessage<Exception>([] { CheckFileExists(L"C:\\gone.txt"); }),
            L"Internal Error: File does not exist: C:\\gone.txt");
}

TEST_F(FileOperations, MakeWritableClearsReadOnlyOfFilesAndFoldersAndIgnoresMissingOnes) {
  files.AddFile(L"C:\\w\\locked.txt");
  files.SetReadOnly(L"C:\\w\\locked.txt");
  files.SetReadOnly(L"C:\\w");
  MakeWritable(L"C:\\w\\locked.txt");
  // A trailing backslash on a folder path is accepted: "C:\w\" clears the flag on C:\w.
  MakeWritable(L"C:\\w\\");
  EXPECT_EQ(files.IsReadOnly(L"C:\\w\\locked.txt"), false);
  EXPECT_EQ(files.IsReadOnly(L"C:\\w"), false);
  EXPECT_NO_THROW(MakeWritable(L"C:\\w\\missing.txt"));
}

TEST_F(FileOperations, MakeWritableRaisesThePlatformErrorWhenItCannotClear) {
  files.AddFile(L"C:\\w\\locked.txt");
  files.SetReadOnly(L"C:\\w\\locked.txt");
  files.Refuse(L"C:\\w\\locked.txt");
  // When the flag cannot be cleared, the platform error comes through unchanged: code 5 and its
  // text.
  EXPECT_EQ(RaisedMessage<EOSError>([] { MakeWritable(L"C:\\w\\locked.txt"); }),
            L"System Error.  Code: 5.\r\nAccess is denied.");
}

// The first remove fails on the read-only file. The flag is then cleared and a second remove
// succeeds, so exactly two attempts are seen.
TEST_F(FileOperations, DeleteFileCheckedRetriesOnceAfterClearingReadOnly) {
  files.AddFile(L"C:\\w\\locked.txt");
  files.SetReadOnly(L"C:\\w\\locked.txt");
  std::vector<std::wstring> removes;
  files.BeforeRemove = [&](std::wstring_view path) { removes.emplace_back(path); };
  DeleteFileChecked(L"C:\\w\\locked.txt");
  EXPECT_FALSE(files.FileExists(L"C:\\w\\locked.txt"));
  EXPECT_EQ(removes.size(), 2u);
}

// A refused file that is not read-only still gets two remove attempts before "Could not delete
// <path>" is raised. A file that never existed raises the same message.
TEST_F(FileOperations, DeleteFileCheckedRaisesWhenTheSecondTryFails) {
  files.AddFile(L"C:\\w\\in use.txt");
  files.Refuse(L"C:\\w\\in use.txt");  // not read-only, yet it will not go
  int removes = 0;
  files.BeforeRemove = [&](std::wstring_view) { ++removes; };
  EXPECT_EQ(RaisedMessage<Exception>([] { DeleteFileChecked(L"C:\\w\\in use.txt"); }),
            L"Could not delete C:\\w\\in use.txt");
  EXPECT_EQ(removes, 2);
  EXPECT_EQ(RaisedMessage<Exception>([] { DeleteFileChecked(L"C:\\w\\never.txt"); }),
            L"Could not delete C:\\w\\never.txt");
}

// Deletes even a read-only file. A second call finds nothing there and does nothing.
TEST_F(FileOperations, DeleteFileIfExistsLeavesMissingFilesAlone) {
  files.AddFile(L"C:\\w\\a.txt");
  files.SetReadOnly(L"C:\\w\\a.txt");
  DeleteFileIfExists(L"C:\\w\\a.txt");
  EXPECT_FALSE(files.FileExists(L"C:\\w\\a.txt"));
  EXPECT_NO_THROW(DeleteFileIfExists(L"C:\\w\\a.txt"));
}

// Copying over a read-only target replaces its bytes and leaves the source in place.
TEST_F(FileOperations, CopyFileCheckedReplacesAnExistingReadOnlyTarget) {
  files.AddFile(L"C:\\w\\new.bin", {1, 2, 3});
  files.AddFile(L"C:\\w\\old.bin", {9});
  files.SetReadOnly(L"C:\\w\\old.bin");
  CopyFileChecked(L"C:\\w\\new.bin", L"C:\\w\\old.bin");
  EXPECT_EQ(files.Bytes(L"C:\\w\\old.bin"), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(files.Bytes(L"C:\\w\\new.bin"), (std::vector<std::uint8_t>{1, 2, 3}));
}

// A missing source raises before any target exists. A target folder the platform refuses gives the
// OS error text, a blank line and "Could not copy "src" to "dst".". A target that cannot be
// deleted raises "Could not delete" and keeps its old bytes.
TEST_F(FileOperations, CopyFileCheckedFailures) {
  files.AddFile(L"C:\\w\\src.bin", {1});
  EXPECT_EQ(RaisedMessage<Exception>([] { CopyFileChecked(L"C:\\w\\none.bin", L"C:\\w\\t.bin"); }),
            L"Internal Error: File does not exist: C:\\w\\none.bin");
  EXPECT_FALSE(files.FileExists(L"C:\\w\\t.bin"));
  EXPECT_EQ(RaisedMessage<Exception>([] { CopyFileChecked(L"C:\\w\\src.bin", L"C:\\nowhere\\t.bin"); }),
            L"System Error.  Code: 5.\r\nAccess is denied.\r\n\r\n"
            L"Could not copy \"C:\\w\\src.bin\" to \"C:\\nowhere\\t.bin\".");
  // A target that cannot be deleted fails before anything is copied.
  files.AddFile(L"C:\\w\\held.bin", {7});
  files.Refuse(L"C:\\w\\held.bin");
  EXPECT_EQ(RaisedMessage<Exception>([] { CopyFileChecked(L"C:\\w\\src.bin", L"C:\\w\\held.bin"); }),
            L"Could not delete C:\\w\\held.bin");
  EXPECT_EQ(files.Bytes(L"C:\\w\\held.bin"), (std::vector<std::uint8_t>{7}));
}

// Removes the whole tree, read-only files included, but leaves the parent. Paths with and without
// a trailing backslash are accepted. A folder already gone, or one that refuses removal, passes
// silently.
TEST_F(FileOperations, DeleteFolderQuietlyRemovesTheTreeAndNeverRaises) {
  files.AddFile(L"C:\\w\\tree\\sub\\ro.txt");
  files.SetReadOnly(L"C:\\w\\tree\\sub\\ro.txt");
  DeleteFolderQuietly(L"C:\\w\\tree\\");
  EXPECT_FALSE(files.FolderExists(L"C:\\w\\tree"));
  EXPECT_TRUE(files.FolderExists(L"C:\\w"));
  EXPECT_NO_THROW(DeleteFolderQuietly(L"C:\\w\\tree"));
  files.AddFolder(L"C:\\w\\kept");
  files.Refuse(L"C:\\w\\kept");
  EXPECT_NO_THROW(DeleteFolderQuietly(L"C:\\w\\kept"));
  EXPECT_TRUE(files.FolderExists(L"C:\\w\\kept"));
}

TEST(FileMask, MatchesAsTheFolderSearchDoes) {
  struct Case {
    const wchar_t* Name;
    const wchar_t* Mask;
    bool Matches;
  };
  const Case cases[] = {
      {L"report.txt", L"*.*", true},      {L"README", L"*.*", true},
      {L".profile", L"*.*", true},        {L"a.b.c", L"*.*", true},
      {L"report.txt", L"*", true},        {L"Report.TXT", L"*.txt", true},
      {L"report.txt.bak", L"*.txt", false}, {L"report.tx", L"*.txt", false},
      {L"readme", L"readme.*", true},     {L"readme.md", L"readme.*", true},
      {L"readme2", L"readme.*", false},   {L"makefile", L"*.", true},
      {L"make.file", L"*.", false},       {L"a1.txt", L"a?.txt", true},
      {L"a.txt", L"a?.txt", true},        {L"ab1.txt", L"a?.txt", false},
      {L"ab", L"ab??", true},             {L"abcde", L"ab??", false},
      {L"x-12.log", L"x-*.log", true},    {L"y-12.log", L"x-*.log", false},
      {L"anything", L"", false},          {L"ÄRGER.txt", L"ärger.*", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesFileMask(c.Name, c.Mask), c.Matches) << "name " << c.Name << " mask " << c.Mask;
}

// The tree holds a hidden file, a hidden folder (secret) and a dot folder (.git), so the listing
// tests can show which of them are skipped.
class Listing : public FileOperations {
 protected:
  void SetUp() override {
    files.AddFile(L"C:\\w\\b.txt");
    files.AddFile(L"C:\\w\\a.log");
    files.AddFile(L"C:\\w\\hidden.txt");
    files.SetHidden(L"C:\\w\\hidden.txt");
    files.AddFile(L"C:\\w\\one\\c.txt");
    files.AddFile(L"C:\\w\\one\\deep\\d.txt");
    files.AddFile(L"C:\\w\\two\\e.txt");
    files.AddFile(L"C:\\w\\.git\\f.txt");
    files.AddFile(L"C:\\w\\secret\\g.txt");
    files.SetHidden(L"C:\\w\\secret");
  }
};

// The list is cleared first, so "stale" goes. Only the top folder is searched, results are full
// paths, and the hidden file is kept.
TEST_F(Listing, ListFilesFiltersByMaskAndIncludesHiddenFiles) {
  TVemStringList list{L"stale"};
  ListFiles(L"C:\\w", list, L"*.txt", false);
  EXPECT_EQ(Items(list), (std::vector<std::wstring>{L"C:\\w\\b.txt", L"C:\\w\\hidden.txt"}));
}

// Within each folder the files come first, then each sub-folder in turn; here they are in name
// order even though b.txt was added before a.log. The hidden "secret" and the dot folder ".git"
// are not entered.
TEST_F(Listing, RecursiveListFilesTakesAFolderBeforeItsSubFoldersAndSkipsHiddenOrDotFolders) {
  TVemStringList list;
  ListFiles(L"C:\\w\\", list, L"*.*", true);
  EXPECT_EQ(Items(list), (std::vector<std::wstring>{L"C:\\w\\a.log", L"C:\\w\\b.txt", L"C:\\w\\hidden.txt",
                                                    L"C:\\w\\one\\c.txt", L"C:\\w\\one\\deep\\d.txt",
                                                    L"C:\\w\\two\\e.txt"}));
}

// Recursive mode lists one\deep right after one. Non-recursive mode lists only direct children.
// Hidden and dot folders are left out either way, and the list is cleared on each call.
TEST_F(Listing, ListFoldersPutsEachFolderBeforeItsSubFolders) {
  TVemStringList list{L"stale"};
  ListFolders(L"C:\\w", list, true);
  EXPECT_EQ(Items(list), (std::vector<std::wstring>{L"C:\\w\\one", L"C:\\w\\one\\deep", L"C:\\w\\two"}));
  ListFolders(L"C:\\w", list, false);
  EXPECT_EQ(Items(list), (std::vector<std::wstring>{L"C:\\w\\one", L"C:\\w\\two"}));
}

TEST_F(Listing, MissingFolderRaisesWithItsBackslashAndLeavesTheListEmpty) {
  TVemStringList list{L"stale"};
  int changes = 0;
  list.SetOnChange([&](TVemStringList&) { ++changes; });
  // Both calls show the folder with a trailing backslash added, whichever form was passed in.
  EXPECT_EQ(RaisedMessage<EVemGeneralError>([&] { ListFiles(L"C:\\nope", list, L"*.*", true); }),
            L"Directory \"C:\\nope\\\" doesn't exist.");
  EXPECT_EQ(RaisedMessage<EVemGeneralError>([&] { ListFolders(L"C:\\nope\\", list, false); }),
            L"Directory \"C:\\nope\\\" doesn't exist.");
  EXPECT_EQ(list.Count(), 0);
  changes = 0;
  list.Add(L"after");  // the update bracket was closed: changes are reported again
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list.Count(), 1);
}

// Times are returned in local time, the stored time plus the one-hour offset. A wildcard takes the
// first match, folders count too, and the name ignores case. A missing file or folder gives 0.
TEST_F(Listing, FileTimeIsTheFirstMatchInLocalTimeOrZero) {
  files.LocalOffset = 36000000000;  // one hour
  files.SetFileTime(L"C:\\w\\a.log", 1000);
  files.SetFileTime(L"C:\\w\\one", 500);
  // For example, 1000 + 36,000,000,000 = 36,000,001,000.
  EXPECT_EQ(FileTime(L"C:\\w\\a.log"), 1000 + 36000000000);
  EXPECT_EQ(FileTime(L"C:\\w\\*.log"), 1000 + 36000000000);
  EXPECT_EQ(FileTime(L"C:\\w\\ONE"), 500 + 36000000000);
  EXPECT_EQ(FileTime(L"C:\\w\\missing.txt"), 0);
  EXPECT_EQ(FileTime(L"C:\\nope\\a.log"), 0);
}

}  // namespace
}  // namespace ostrevin
