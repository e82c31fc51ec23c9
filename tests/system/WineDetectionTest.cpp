// WineDetectionTest.cpp - IsWine from the system module's version resource.
#include "system/WineDetection.h"

#include <gtest/gtest.h>

#include "fakes/FakePlatform.h"
#include "fakes/VersionBlockBuilder.h"

namespace ostrevin {
namespace {

constexpr const wchar_t* kKernel = L"C:\\windows\\system32\\kernel32.dll";
constexpr const wchar_t* kServer = L"C:\\wine\\wineserver";

class WineDetection : public ::testing::Test {
 protected:
  // Each test starts with detection set up afresh, and cases within a test finalize again to clear
  // the kept answer.
  void SetUp() override { InitializeWineDetection(); }
  void TearDown() override { FinalizeWineDetection(); }

  // The kernel32 module is pointed at an existing file whose version resource carries a file
  // version and the given ProductName. The default version is 6.1.7601.0.
  void GiveKernel(std::wstring productName, TVersion version = MakeVersion(6, 1, 7601, 0)) {
    platform.Files.AddFile(kKernel);
    platform.Modules.SetModuleFile(L"kernel32", kKernel);
    platform.Modules.SetVersionResource(
        kKernel, VersionBlockBuilder().FileVersion(version).String(L"ProductName", std::move(productName)).Build());
  }

  FakePlatform platform;
};

TEST_F(WineDetection, ProductNameOfKernel32Decides) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"Wine", true}, {L"wINE", true}, {L"Microsoft\u00AE Windows\u00AE Operating System", false}, {L"", false}};
  for (auto [product, expected] : cases) {
    FinalizeWineDetection();
    GiveKernel(product);
    platform.Files.AddFile(kServer);
    // The server variable points at an existing file in every case, yet non-Wine products still
    // give false, because the version resource decides.
    platform.Environment.Set(L"WINESERVER", kServer);  // not consulted: there is a version
    EXPECT_EQ(IsWine(), expected) << testing::PrintToString(std::wstring(product));
  }
}

TEST_F(WineDetection, WithoutAVersionTheWineServerVariableDecides) {
  struct Case {
    bool KernelFound;
    const wchar_t* Server;  // null: not set
    bool ServerExists;
    bool Expected;
  };
  // The KernelFound cases give a resource with ProductName "Wine" but no file version, and the
  // server variable still decides them. The variable counts only when it is set, non-empty and
  // names an existing file.
  const Case cases[] = {
      {false, kServer, true, true},  {false, kServer, false, false}, {false, L"", false, false},
      {false, nullptr, false, false}, {true, kServer, true, true},    {true, kServer, false, false},
  };
  for (const Case& c : cases) {
    FakePlatform fresh;
    FinalizeWineDetection();
    if (c.KernelFound) {
      fresh.Files.AddFile(kKernel);
      fresh.Modules.SetModuleFile(L"kernel32", kKernel);
      fresh.Modules.SetVersionResource(kKernel, VersionBlockBuilder().String(L"ProductName", L"Wine").Build());
    }
    if (c.Server != nullptr) fresh.Environment.Set(L"WINESERVER", c.Server);
    if (c.ServerExists) fresh.Files.AddFile(c.Server);
    EXPECT_EQ(IsWine(), c.Expected) << c.KernelFound << " " << testing::PrintToString(std::wstring(c.Server ? c.Server : L"(unset)"));
  }
}

TEST_F(WineDetection, KernelFileThatIsNotThereFallsBack) {
  // A module path whose file does not exist is treated like having no version, and detection falls
  // back to the variable.
  platform.Modules.SetModuleFile(L"kernel32", kKernel);  // named, but no such file
  platform.Files.AddFile(kServer);
  platform.Environment.Set(L"WINESERVER", kServer);
  EXPECT_TRUE(IsWine());
}

TEST_F(WineDetection, AnswerIsKeptForTheProcess) {
  GiveKernel(L"Windows");
  EXPECT_FALSE(IsWine());
  GiveKernel(L"Wine");
  platform.Environment.Set(L"WINESERVER", kServer);
  platform.Files.AddFile(kServer);
  // The first answer is kept, even after the platform would now say Wine.
  EXPECT_FALSE(IsWine());
  FinalizeWineDetection();
  // Only finalizing clears the kept answer and lets detection look again.
  EXPECT_TRUE(IsWine());
}

}  // namespace
}  // namespace ostrevin
