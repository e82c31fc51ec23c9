// PathsTest.cpp - path arithmetic, special folders and ForceFolder.
#include "system/Paths.h"

#include <gtest/gtest.h>

#include <tuple>

#include "fakes/FakePlatform.h"
#include "core/Exceptions.h"

namespace ostrevin {
namespace {

// AddBackslash turns "" into "\\". RemoveBackslash drops only one trailing backslash, even from a
// root, so "C:\\" becomes "C:".
TEST(Paths, Arithmetic) {
  const std::tuple<const wchar_t*, const wchar_t*, const wchar_t*> backslashes[] = {
      // path, AddBackslash, RemoveBackslash
      {L"", L"\\", L""},
      {L"C:\\", L"C:\\", L"C:"},
      {L"C:\\a", L"C:\\a\\", L"C:\\a"},
      {L"C:\\a\\\\", L"C:\\a\\\\", L"C:\\a\\"},
  };
  for (auto [path, added, removed] : backslashes) {
    EXPECT_EQ(AddBackslash(path), added) << path;
    EXPECT_EQ(RemoveBackslash(path), removed) << path;
  }
  // Only the last extension is removed. A name starting with a dot is all extension, so ".profile"
  // gives "". A dot in a folder name is ignored, and after "C:" the name starts past the colon.
  const std::pair<const wchar_t*, const wchar_t*> baseNames[] = {
      {L"C:\\a\\b.tar.gz", L"b.tar"}, {L"C:\\a\\.profile", L""}, {L"README", L"README"},
      {L"C:\\a\\", L""},              {L"C:name.txt", L"name"},  {L"C:\\a.b\\c", L"c"},
  };
  for (auto [path, base] : baseNames) EXPECT_EQ(ExtractFileBaseName(path), base) << path;
  // The backslash of a drive root is kept ("C:\\a" gives "C:\\"), but the backslash after a UNC
  // share is dropped.
  const std::pair<const wchar_t*, const wchar_t*> dirs[] = {
      {L"C:\\a\\b.txt", L"C:\\a"}, {L"C:\\a", L"C:\\"}, {L"b.txt", L""}, {L"\\\\server\\share\\x", L"\\\\server\\share"},
  };
  for (auto [path, dir] : dirs) EXPECT_EQ(ExtractFileDir(path), dir) << path;
  // ExtractFilePath keeps the trailing backslash or drive colon. ExtractFileExt takes the text
  // from the name's last dot, so "C:b." gives ".".
  const std::tuple<const wchar_t*, const wchar_t*, const wchar_t*> parts[] = {
      {L"C:\\a\\b.txt", L"C:\\a\\", L".txt"}, {L"C:\\a.b\\c", L"C:\\a.b\\", L""},
      {L"x.tar.gz", L"", L".gz"},           {L"C:b.", L"C:", L"."},
  };
  for (auto [path, folder, ext] : parts) {
    EXPECT_EQ(ExtractFilePath(path), folder) << path;
    EXPECT_EQ(ExtractFileExt(path), ext) << path;
  }
}

class PathsFolders : public ::testing::Test {
 protected:
  FakePlatform platform;
};

// A special folder that is set comes back without its trailing backslash; one that is not set
// gives "", and nothing is created.
TEST_F(PathsFolders, SpecialFoldersLoseTheirTrailingBackslash) {
  platform.Files.SetSpecialFolder(Csidl::DesktopDirectory, L"C:\\Users\\me\\Desktop\\");
  EXPECT_EQ(GetDesktopFolder(), L"C:\\Users\\me\\Desktop");
  EXPECT_EQ(GetSpecialFolder(Csidl::MyMusic), L"");
  EXPECT_EQ(platform.Files.FoldersMade(), 0);
}

// Without a Documents folder, C:\\My Documents is used and made, and pictures, videos and music
// fall back to sub-folders of it. A folder that is set takes priority over its fallback.
TEST_F(PathsFolders, MissingDocumentFoldersFallBackAndAreMade) {
  EXPECT_EQ(GetDesktopFolder(), L"");  // no fallback for the desktop
  EXPECT_EQ(GetMyDocumentsFolder(), L"C:\\My Documents");
  EXPECT_TRUE(platform.Files.FolderExists(L"C:\\My Documents"));
  EXPECT_EQ(GetMyPicturesFolder(), L"C:\\My Documents\\My Pictures");
  EXPECT_EQ(GetMyVideosFolder(), L"C:\\My Documents\\My Videos");
  EXPECT_EQ(GetMyMusicFolder(), L"C:\\My Documents\\My Music");
  EXPECT_TRUE(platform.Files.FolderExists(L"C:\\My Documents\\My Music"));

  platform.Files.SetSpecialFolder(Csidl::Personal, L"D:\\Docs");
  platform.Files.SetSpecialFolder(Csidl::MyPictures, L"E:\\Pictures");
  EXPECT_EQ(GetMyPicturesFolder(), L"E:\\Pictures");
}

// Three missing levels take three creations; the second call names an existing folder and makes
// none.
TEST_F(PathsFolders, ForceFolderMakesMissingParents) {
  ForceFolder(L"C:\\a\\b\\c\\");
  EXPECT_TRUE(platform.Files.FolderExists(L"C:\\a\\b\\c"));
  EXPECT_EQ(platform.Files.FoldersMade(), 3);
  ForceFolder(L"C:\\a\\b");
  EXPECT_EQ(platform.Files.FoldersMade(), 3);
}

// The message names the whole requested path, whether a parent is refused, the drive is missing or
// a file is in the way.
TEST_F(PathsFolders, ForceFolderReportsTheFolderItCouldNotMake) {
  platform.Files.Refuse(L"C:\\locked");
  const std::pair<const wchar_t*, std::function<void()>> cases[] = {
      {L"Could not create C:\\locked\\sub", [] { ForceFolder(L"C:\\locked\\sub"); }},
      {L"Could not create Q:\\x", [] { ForceFolder(L"Q:\\x"); }},
      {L"Could not create C:\\file.txt\\x", [&] {
         platform.Files.AddFile(L"C:\\file.txt");
         ForceFolder(L"C:\\file.txt\\x");
       }},
  };
  for (const auto& [message, call] : cases) {
    try {
      call();
      ADD_FAILURE() << "no exception for " << testing::PrintToString(std::wstring(message));
    } catch (const EVemGeneralError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

}  // namespace
}  // namespace ostrevin
