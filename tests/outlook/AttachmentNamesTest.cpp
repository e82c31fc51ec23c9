// AttachmentNamesTest.cpp - safe attachment names and numbered paths over the in-memory file system.
#include "outlook/AttachmentNames.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fakes/FakePlatform.h"

namespace ostrevin {
namespace {

// SafeAttachmentFileName keeps only what follows the last \, / or drive colon and turns reserved
// and control characters into "_". It strips trailing dots and spaces, gives "Attachment" when
// nothing is left, and puts "_" before a device name with or without an extension. Longer names
// such as CONSOLE or COM10 are left unchanged.
TEST(AttachmentFileNames, AreReducedToOneSafeName) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"report.pdf", L"report.pdf"},
      {L"..\\..\\Windows\\evil.exe", L"evil.exe"},
      {L"/etc/passwd", L"passwd"},
      {L"C:evil.txt", L"evil.txt"},
      {L"a<b>c\"d|e?f*g.txt", L"a_b_c_d_e_f_g.txt"},
      {std::wstring(L"tab\there\x01.txt"), L"tab_here_.txt"},
      {L"trailing. . .", L"trailing"},
      {L"", L"Attachment"},
      {L".", L"Attachment"},
      {L"..", L"Attachment"},
      {L"  ", L"Attachment"},
      {L"dir\\", L"Attachment"},
      {L"CON", L"_CON"},
      {L"con.txt", L"_con.txt"},
      {L"Lpt9.log", L"_Lpt9.log"},
      {L"COM\u00B2", L"_COM\u00B2"},
      {L"CONOUT$", L"_CONOUT$"},
      {L"nul .tar.gz", L"_nul .tar.gz"},
      {L"CONSOLE.txt", L"CONSOLE.txt"},
      {L"COM10", L"COM10"},
      {L".profile", L".profile"},
      {L"Gr\u00FC\u00DFe \U0001F600.txt", L"Gr\u00FC\u00DFe \U0001F600.txt"},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(SafeAttachmentFileName(name), safe) << name;
  // A lone half of a surrogate pair has no place in a file name.
  EXPECT_EQ(SafeAttachmentFileName(std::wstring(L"a") + wchar_t(0xD800) + L"b"), L"a_b");
}

class UniquePaths : public ::testing::Test {
 protected:
  // Every test has C:\out as an existing folder.
  UniquePaths() { platform.Files.AddFolder(L"C:\\out"); }
  std::wstring Make(TUniquePaths& paths, std::wstring path) {
    // MakePathUnique rewrites the path in place.
    paths.MakePathUnique(path);
    return path;
  }
  FakePlatform platform;
};

// A name already taken by a file or folder gets " (n)" before its extension, starting at 2. Each
// result is created as a file, so the next call finds it taken. A missing folder raises
// EFCreateError.
TEST_F(UniquePaths, NumbersTakenNamesBeforeTheExtensionAndReservesTheFile) {
  platform.Files.AddFile(L"C:\\out\\report.pdf");
  platform.Files.AddFolder(L"C:\\out\\data");  // a folder takes the name too
  TUniquePaths paths;
  EXPECT_EQ(Make(paths, L"C:\\out\\report.pdf"), L"C:\\out\\report (2).pdf");
  EXPECT_EQ(Make(paths, L"C:\\out\\report.pdf"), L"C:\\out\\report (3).pdf");
  EXPECT_EQ(Make(paths, L"C:\\out\\data"), L"C:\\out\\data (2)");
  EXPECT_EQ(Make(paths, L"C:\\out\\new.txt"), L"C:\\out\\new.txt");
  EXPECT_TRUE(platform.Files.FileExists(L"C:\\out\\new.txt"));
  EXPECT_THROW(Make(paths, L"C:\\missing\\a.txt"), EFCreateError);
}

TEST_F(UniquePaths, ManyFilesOfOneNameCostOneReservationEach) {
  TUniquePaths paths;
  for (int i = 0; i < 500; ++i) Make(paths, L"C:\\out\\a.txt");
  // Counting ignores case and continues from the last number, so A.TXT becomes 501, and 501 calls
  // cost exactly 501 probes.
  EXPECT_EQ(Make(paths, L"C:\\out\\A.TXT"), L"C:\\out\\A (501).TXT");
  EXPECT_EQ(platform.Files.Probes(), 501);
}

// Too-long paths are cut to exactly kMaxPath by shortening the name, keeping " (n)" and the
// extension. An extension that leaves no room is cut as well.
TEST_F(UniquePaths, LongNamesAreShortenedKeepingNumberAndExtension) {
  const std::wstring folder = L"C:\\out\\" + std::wstring(200, L'f');
  platform.Files.AddFolder(folder);
  TUniquePaths paths;
  const std::wstring first = Make(paths, folder + L"\\" + std::wstring(100, L'n') + L".docx");
  const std::wstring second = Make(paths, folder + L"\\" + std::wstring(100, L'n') + L".docx");
  EXPECT_EQ(first.size(), TUniquePaths::kMaxPath);
  EXPECT_EQ(second.size(), TUniquePaths::kMaxPath);
  EXPECT_EQ(first.substr(first.size() - 5), L".docx");
  EXPECT_EQ(second.substr(second.size() - 9), L" (2).docx");
  // An extension that leaves no room is cut with the name.
  const std::wstring odd = Make(paths, folder + L"\\x." + std::wstring(100, L'e'));
  EXPECT_EQ(odd.size(), TUniquePaths::kMaxPath);
}

TEST_F(UniquePaths, ShorteningNeverLeavesADeviceName) {
  // Seven characters of room: "CONxyz.txt" would be cut to "CON.txt".
  const std::wstring folder = L"C:\\out\\" + std::wstring(TUniquePaths::kMaxPath - 7 - 8, L'f');
  platform.Files.AddFolder(folder);
  TUniquePaths paths;
  // Keeping "CON" or "nul" would give a device name, so its first letter is replaced with "_" to
  // stay within the seven characters.
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"CONxyz.txt", L"_ON.txt"},
      {L"nul-and-more.txt", L"_ul.txt"},
  };
  for (const auto& [name, saved] : cases) {
    const std::wstring path = Make(paths, folder + L"\\" + name);
    EXPECT_EQ(path.size(), TUniquePaths::kMaxPath) << path.size();
    EXPECT_EQ(path.substr(folder.size() + 1), saved);
  }
}

}  // namespace
}  // namespace ostrevin
