// FileOperationsWinTest.cpp - checked file operations against Wine's files and shell.
#include "platform/WinApi_win.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/TextEncoding.h"
#include "platform/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "platform/Win32Platform.h"
#include "system/FileOperations.h"
#include "system/Paths.h"

namespace ostrevin {
namespace {

// Each test works in its own folder under TEMP, named by the random seed and the test name, with
// C:\windows\temp when TEMP is unset.
class FileOperationsWin : public ::testing::Test {
 protected:
  void SetUp() override {
    FRoot = Current<Environment>().Variable(L"TEMP").value_or(L"C:\\windows\\temp") + L"\\ostrevin-ops-" +
            std::to_wstring(::testing::UnitTest::GetInstance()->random_seed()) +
            Utf8ToWide(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // One call makes the root and sub together.
    ForceFolder(FRoot + L"\\sub");
  }
  // Removes the folder even when read-only files are inside, as the first test checks.
  void TearDown() override { DeleteFolderQuietly(FRoot); }

  // Writes a file and gives it the read-only attribute.
  std::wstring ReadOnlyFile(const std::wstring& name) {
    FileSystem& files = Current<FileSystem>();
    files.WriteAllBytes(name, {'r', 'o'});
    MarkReadOnly(name);
    // EXPECT rather than ASSERT, since gtest's ASSERT only compiles in functions returning void.
    EXPECT_EQ(files.IsReadOnly(name), true);
    return name;
  }

  static void MarkReadOnly(const std::wstring& name) {
    // A failed ASSERT here returns only from this helper; the test goes on.
    ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY));
  }

  Win32Platform platform;
  std::wstring FRoot;
};

TEST_F(FileOperationsWin, DeleteFolderQuietlyRemovesAFolderHoldingAReadOnlyFile) {
  ReadOnlyFile(FRoot + L"\\sub\\locked.txt");
  // A trailing backslash is accepted.
  DeleteFolderQuietly(FRoot + L"\\");
  EXPECT_FALSE(Current<FileSystem>().FolderExists(FRoot));
  // Deleting a folder that is already gone stays quiet.
  EXPECT_NO_THROW(DeleteFolderQuietly(FRoot));
}

TEST_F(FileOperationsWin, DeleteAndCopyGetPastReadOnlyFiles) {
  FileSystem& files = Current<FileSystem>();
  const std::wstring source = FRoot + L"\\source.bin";
  files.WriteAllBytes(source, {1, 2, 3});
  const std::wstring target = ReadOnlyFile(FRoot + L"\\target.bin");
  // The copy overwrites the read-only target.
  CopyFileChecked(source, target);
  EXPECT_EQ(files.ReadAllBytes(target), (std::vector<std::uint8_t>{1, 2, 3}));
  DeleteFileChecked(ReadOnlyFile(FRoot + L"\\gone.txt"));
  EXPECT_FALSE(files.FileExists(FRoot + L"\\gone.txt"));
  // IsReadOnly gives nullopt, not false, for a file that does not exist.
  EXPECT_EQ(files.IsReadOnly(FRoot + L"\\gone.txt"), std::nullopt);
}

TEST_F(FileOperationsWin, CopyIntoAMissingFolderRaisesTheSystemText) {
  const std::wstring source = FRoot + L"\\source.bin";
  Current<FileSystem>().WriteAllBytes(source, {1});
  const std::wstring target = FRoot + L"\\none\\t.bin";
  try {
    CopyFileChecked(source, target);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // Code 3 is the Win32 "path not found" error; the system text comes first and the copy's
    // context last.
    EXPECT_TRUE(e.Message().starts_with(L"System Error.  Code: 3.")) << WideToUtf8(e.Message());
    EXPECT_TRUE(e.Message().ends_with(L"\r\n\r\nCould not copy \"" + source + L"\" to \"" + target + L"\"."));
  }
}

TEST_F(FileOperationsWin, ListFilesFindsFilesByMask) {
  FileSystem& files = Current<FileSystem>();
  files.WriteAllBytes(FRoot + L"\\a.txt", {});
  files.WriteAllBytes(FRoot + L"\\sub\\b.txt", {});
  files.WriteAllBytes(FRoot + L"\\c.log", {});
  TVemStringList list;
  // Sorting makes the listed order fixed for the comparison.
  list.SetSorted(true);
  // The mask matches without regard to case, and the recursive flag reaches sub\b.txt while c.log
  // is left out.
  ListFiles(FRoot, list, L"*.TXT", true);
  EXPECT_EQ(list.CommaText(), FRoot + L"\\a.txt," + FRoot + L"\\sub\\b.txt");
  EXPECT_GT(FileTime(FRoot + L"\\c.log"), 0);
}

}  // namespace
}  // namespace ostrevin
