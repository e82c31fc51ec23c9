// RegistryValuesTest.cpp - TRegistry, TVemRegistryLX and the one-shot functions.
#include "system/RegistryValues.h"

#include <gtest/gtest.h>

#include <functional>

#include "fakes/FakePlatform.h"
#include "support/RaisedMessage.h"
#include "core/Exceptions.h"

namespace ostrevin {
namespace {

// Every registry key and value these tests touch lives in the fake platform's registry.
class VemLXRegistry : public ::testing::Test {
 protected:
  FakePlatform platform;
};

TEST_F(VemLXRegistry, NormalizeKeyPath) {
  // A normalized path always starts with one backslash and loses at most one trailing backslash.
  // For example, "A\\\\" keeps one ("\\A\\"), and both empty and "\\" give the root "\\".
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"", L"\\"},          {L"\\", L"\\"},          {L"A", L"\\A"},
      {L"A\\", L"\\A"},      {L"\\A\\B\\", L"\\A\\B"}, {L"A\\\\", L"\\A\\"},
      {L"\\Software\\A", L"\\Software\\A"},
  };
  for (auto [key, normal] : cases) EXPECT_EQ(NormalizeKeyPath(key), normal) << key;
}

TEST_F(VemLXRegistry, GotoKeyOpensFromTheRootOrRaises) {
  TVemRegistryLX reg;
  // Without create, a missing key raises, and the message shows the normalized path with its
  // leading backslash.
  EXPECT_EQ(RaisedMessage<EVemInternalError>([&] { reg.GotoKey(L"Software\\X", false); }),
            L"Internal Error: Unable to open key: \\Software\\X");
  reg.GotoKey(L"Software\\X\\", true);
  // CurrentPath drops the leading and trailing backslashes that NormalizeKeyPath adds.
  EXPECT_EQ(reg.CurrentPath(), L"Software\\X");
  // Absolute whatever key is open.
  reg.GotoKey(L"Software", false);
  EXPECT_EQ(reg.CurrentPath(), L"Software");
  // A key that cannot be opened with the object's access.
  platform.Registry.KeyNode(RegistryRoot::CurrentUser, L"Locked").ReadOnly = true;
  EXPECT_THROW(reg.GotoKey(L"Locked", false), EVemInternalError);
  EXPECT_EQ(reg.CurrentPath(), L"Software");
}

TEST_F(VemLXRegistry, DescendAscendAndCanDescend) {
  // KeyNode creates the whole path in the fake, so Software\A exists with a locked child.
  platform.Registry.KeyNode(RegistryRoot::CurrentUser, L"Software\\A\\Locked").ReadOnly = true;
  TVemRegistryLX reg;
  reg.GotoKey(L"Software", false);
  EXPECT_TRUE(reg.CanDescend(L"A"));
  EXPECT_FALSE(reg.CanDescend(L"Missing"));
  // Descend takes one key name only. A backslash raises with the current path in the message, and
  // the open key stays unchanged.
  EXPECT_EQ(RaisedMessage<EVemInternalError>([&] { reg.Descend(L"A\\B", false); }),
            L"Internal Error: Key contains a backslash: A\\B\r\n  Path = \\Software");
  EXPECT_EQ(reg.CurrentPath(), L"Software");
  reg.Descend(L"A", false);
  EXPECT_EQ(reg.CurrentPath(), L"Software\\A");
  // CanDescend needs the child to open with full access, so an existing but locked child counts as
  // not descendable.
  EXPECT_FALSE(reg.CanDescend(L"Locked"));  // exists, but not with full access
  EXPECT_EQ(reg.CurrentPath(), L"Software\\A");
  reg.Descend(L"New", true);
  EXPECT_EQ(reg.CurrentPath(), L"Software\\A\\New");

  // Each Ascend drops the last name. At the root CurrentPath is empty, yet a key is still open,
  // and one more Ascend raises.
  reg.Ascend();
  EXPECT_EQ(reg.CurrentPath(), L"Software\\A");
  reg.Ascend();
  EXPECT_EQ(reg.CurrentPath(), L"Software");
  reg.Ascend();
  EXPECT_EQ(reg.CurrentPath(), L"");
  EXPECT_TRUE(reg.HasOpenKey());
  EXPECT_EQ(RaisedMessage<EVemInternalError>([&] { reg.Ascend(); }), L"Internal Error: Cannot ascend any more.");
}

TEST_F(VemLXRegistry, RelativeOpenStartsAtTheOpenKey) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(L"Software", true));
  // TRegistry's OpenKey is relative to the open key, so "Sub" opens under Software.
  ASSERT_TRUE(reg.OpenKey(L"Sub", true));
  EXPECT_EQ(reg.CurrentPath(), L"Software\\Sub");
  // KeyExists accepts an absolute path with a leading backslash.
  EXPECT_TRUE(reg.KeyExists(L"\\Software\\Sub"));
  EXPECT_FALSE(reg.OpenKey(L"Missing", false));
  EXPECT_EQ(reg.CurrentPath(), L"Software\\Sub");  // a failed open keeps the open key
  // Changing the root closes the open key. The key made under CurrentUser is not found under
  // LocalMachine.
  reg.SetRootKey(RegistryRoot::LocalMachine);
  EXPECT_FALSE(reg.HasOpenKey());
  EXPECT_FALSE(reg.KeyExists(L"Software\\Sub"));
}

TEST_F(VemLXRegistry, ReadsWithDefaultsAndStrictTypes) {
  TVemRegistryLX reg;
  reg.GotoKey(L"Software\\Halvorn\\VemKarto\\ZereZirurodAvav", true);
  // A missing value gives the default, while a written integer reads as a bool by zero or nonzero:
  // 0 gives false and 7 gives true.
  EXPECT_TRUE(reg.ReadBoolDef(L"UseMapi", true));
  reg.WriteInteger(L"UseMapi", 0);
  EXPECT_FALSE(reg.ReadBoolDef(L"UseMapi", true));
  reg.WriteInteger(L"UseMapi", 7);
  EXPECT_TRUE(reg.ReadBool(L"UseMapi"));
  EXPECT_EQ(reg.ReadIntegerDef(L"Other", -3), -3);
  EXPECT_EQ(reg.ReadStringDef(L"Profile", L"Outlook"), L"Outlook");
  EXPECT_DOUBLE_EQ(reg.ReadFloatDef(L"Ratio", 0.5), 0.5);
  reg.WriteFloat(L"Ratio", -1.25);
  EXPECT_DOUBLE_EQ(reg.ReadFloatDef(L"Ratio", 0.5), -1.25);

  reg.WriteString(L"Profile", L"Work");
  // A missing string reads as empty, but a missing integer raises, so ReadString and ReadInteger
  // differ on absence.
  EXPECT_EQ(reg.ReadString(L"Missing"), L"");
  EXPECT_EQ(RaisedMessage<ERegistryException>([&] { reg.ReadInteger(L"Missing"); }),
            L"Failed to get data for 'Missing'");
  // A value of another type is an error, not a reason to use the default.
  EXPECT_EQ(RaisedMessage<ERegistryException>([&] { reg.ReadIntegerDef(L"Profile", 1); }),
            L"Invalid data type for 'Profile'");
  EXPECT_EQ(RaisedMessage<ERegistryException>([&] { reg.ReadStringDef(L"UseMapi", L""); }),
            L"Invalid data type for 'UseMapi'");
  EXPECT_EQ(RaisedMessage<ERegistryException>([&] { reg.ReadFloat(L"UseMapi"); }),
            L"Invalid data type for 'UseMapi'");
}

TEST_F(VemLXRegistry, StringValuesAreStoredAsThePlatformStoresThem) {
  TVemRegistryLX reg;
  reg.GotoKey(L"Software\\T", true);
  reg.WriteString(L"S", L"a\u00E9");
  // The fake keys values by lowercase name ("s" for "S"). The pair's second element holds the
  // stored type and bytes.
  const auto stored = platform.Registry.KeyNode(RegistryRoot::CurrentUser, L"Software\\T").Values.at(L"s").second;
  EXPECT_EQ(stored.Type, RegistryDataType::String);
  // The string is stored as UTF-16 little-endian code units with a two-byte terminator: 'a' 0, E9
  // 0, 0 0.
  EXPECT_EQ(stored.Data, (std::vector<std::uint8_t>{'a', 0, 0xE9, 0, 0, 0}));
  // Expandable strings are read as they are, without expansion.
  platform.Registry.KeyNode(RegistryRoot::CurrentUser, L"Software\\T").Values[L"e"] = {
      L"E", {RegistryDataType::ExpandString, {'%', 0, 'X', 0, '%', 0, 0, 0}}};
  EXPECT_EQ(reg.ReadString(L"E"), L"%X%");
}

TEST_F(VemLXRegistry, WriteRefusedRaises) {
  // KeyNode alone makes the key exist, so the read-only GotoKey below finds it.
  platform.Registry.KeyNode(RegistryRoot::CurrentUser, L"Software\\RO");
  TVemRegistryLX reg;
  // With read access the key opens, but writing into it fails.
  reg.SetAccess(RegAccess::Read);
  reg.GotoKey(L"Software\\RO", false);
  EXPECT_EQ(RaisedMessage<ERegistryException>([&] { reg.WriteString(L"Name", L"v"); }),
            L"Failed to set data for 'Name'");
}

TEST_F(VemLXRegistry, OneShotFunctions) {
  const RegistryRoot hkcu = RegistryRoot::CurrentUser;
  // A missing key with a Def read returns the default, and RegValueExists reports false, without
  // raising.
  EXPECT_EQ(RegReadStringDef(hkcu, L"Software\\Wine", L"HalvornWineTricks", L""), L"");
  EXPECT_EQ(RegReadIntegerDef(hkcu, L"Software\\Wine", L"X", 5), 5);
  EXPECT_FALSE(RegValueExists(hkcu, L"Software\\Wine", L"X"));

  const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
  // An empty string still counts as an existing value and wins over the default "none".
  RegWriteString(hkcu, key, L"ProxyServer", L"");
  EXPECT_TRUE(RegValueExists(hkcu, key, L"ProxyServer"));
  EXPECT_EQ(RegReadStringDef(hkcu, key, L"ProxyServer", L"none"), L"");
  RegWriteInteger(hkcu, key, L"ProxyEnable", 1);
  // A bool is written in a form that reads back as the integer 1.
  RegWriteBool(hkcu, key, L"Flag", true);
  EXPECT_EQ(RegReadInteger(hkcu, key, L"ProxyEnable"), 1);
  EXPECT_EQ(RegReadIntegerDef(hkcu, key, L"Flag", 0), 1);
  EXPECT_EQ(RegReadString(hkcu, key, L"Absent"), L"");
  // A missing value raises ERegistryException, while a missing key raises EVemInternalError.
  EXPECT_THROW(RegReadInteger(hkcu, key, L"Absent"), ERegistryException);
  EXPECT_THROW(RegReadInteger(hkcu, L"Software\\Absent", L"A"), EVemInternalError);
  // A wrong type is still an error through the Def variant.
  EXPECT_THROW(RegReadIntegerDef(hkcu, key, L"ProxyServer", 0), ERegistryException);

  // The reads need no write access.
  auto& readOnly = platform.Registry.KeyNode(RegistryRoot::LocalMachine, L"Software\\RO");
  readOnly.ReadOnly = true;
  readOnly.Values[L"name"] = {L"Name", MakeStringValue(L"kept")};
  EXPECT_EQ(RegReadStringDef(RegistryRoot::LocalMachine, L"Software\\RO", L"Name", L"d"), L"kept");
  EXPECT_EQ(RegReadString(RegistryRoot::LocalMachine, L"Software\\RO", L"Name"), L"kept");
}

TEST_F(VemLXRegistry, OneShotFunctionsRefuseAnEmptyKey) {
  const RegistryRoot hkcu = RegistryRoot::CurrentUser;
  // Every one-shot read and write, Def variants included, asserts that the key path is not empty.
  const std::function<void()> calls[] = {
      [&] { RegReadInteger(hkcu, L"", L"A"); },
      [&] { RegReadString(hkcu, L"", L"A"); },
      [&] { RegReadIntegerDef(hkcu, L"", L"A", 0); },
      [&] { RegReadStringDef(hkcu, L"", L"A", L""); },
      [&] { RegWriteBool(hkcu, L"", L"A", true); },
      [&] { RegWriteInteger(hkcu, L"", L"A", 1); },
      [&] { RegWriteString(hkcu, L"", L"A", L""); },
  };
  for (const auto& call : calls) {
    const std::wstring message = RaisedMessage<EAssertionFailed>(call);
    // rfind with position 0 checks that the message starts with "Assertion failure".
    EXPECT_EQ(message.rfind(L"Assertion failure", 0), 0u) << message;
  }
  // RegValueExists is the exception: for an empty key it returns false without asserting.
  EXPECT_FALSE(RegValueExists(hkcu, L"", L"A"));
}

}  // namespace
}  // namespace ostrevin
