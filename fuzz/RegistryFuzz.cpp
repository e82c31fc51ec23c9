// RegistryFuzz.cpp - registry values of any type and contents, read back.
//
// Input (texts UTF-16 LE, see FuzzSupport.h): the value's type (4 bytes, any
// number, not only the known types), its name and a default text (each a
// length byte and its code units), a default integer (4 bytes) and a default
// double (8 bytes), then the rest as the value's data. The value is put into
// the fake registry as it is, then read with every reader; reads raise
// ERegistryException only.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "core/Exceptions.h"
#include "core/TextCompare.h"
#include "fakes/FakeRegistryStore.h"
#include "platform/Ports.h"
#include "system/RegistryValues.h"

using namespace ostrevin;

namespace {

constexpr const wchar_t* kKey = L"Software\\Halvorn\\Fuzz";

// The value a read gives, or nothing when it raises ERegistryException.
template <class Read>
auto TryRead(Read read) -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const ERegistryException&) {
    return std::nullopt;
  }
}

bool SameBits(std::optional<double> a, std::optional<double> b) {
  if (!a || !b) return !a && !b;
  return std::memcmp(&*a, &*b, sizeof(double)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TFuzzInput in(data, size);
  RegistryValue value;
  value.Type = static_cast<RegistryDataType>(in.Number<std::uint32_t>());
  const std::wstring name = in.ShortText();
  const std::wstring defText = in.ShortText();
  const auto defInt = in.Number<std::int32_t>();
  const auto defFloat = in.Number<double>();
  value.Data = in.RestBytes();

  FakeRegistryStore store;
  ScopedPort<RegistryStore> install(store);
  store.KeyNode(RegistryRoot::CurrentUser, kKey).Values[FoldCase(name)] = {name, value};

  TVemRegistryLX reg;
  reg.GotoKey(L"\\" + std::wstring(kKey), false);
  FUZZ_CHECK(reg.ValueExists(name), name);

  // Every reader; a value of another type raises instead of giving the default.
  const auto text = TryRead([&] { return reg.ReadString(name); });
  const auto integer = TryRead([&] { return reg.ReadInteger(name); });
  const auto boolean = TryRead([&] { return reg.ReadBool(name); });
  const auto real = TryRead([&] { return reg.ReadFloat(name); });
  FUZZ_CHECK(TryRead([&] { return reg.ReadStringDef(name, defText); }) == text, name);
  FUZZ_CHECK(TryRead([&] { return reg.ReadIntegerDef(name, defInt); }) == integer, name);
  FUZZ_CHECK(TryRead([&] { return reg.ReadBoolDef(name, false); }) == boolean, name);
  FUZZ_CHECK(SameBits(TryRead([&] { return reg.ReadFloatDef(name, defFloat); }), real), name);
  FUZZ_CHECK(boolean.has_value() == integer.has_value() && (!integer || *boolean == (*integer != 0)), name);
  const bool isString = value.Type == RegistryDataType::String || value.Type == RegistryDataType::ExpandString;
  FUZZ_CHECK(text.has_value() == isString, name);
  if (text) FUZZ_CHECK(text->find(L'\0') == std::wstring::npos, name, *text);

  // The one-shot readers read the same.
  FUZZ_CHECK(TryRead([&] { return RegReadString(RegistryRoot::CurrentUser, kKey, name); }) == text, name);
  FUZZ_CHECK(TryRead([&] { return RegReadStringDef(RegistryRoot::CurrentUser, kKey, name, defText); }) == text, name);
  FUZZ_CHECK(TryRead([&] { return RegReadInteger(RegistryRoot::CurrentUser, kKey, name); }) == integer, name);
  FUZZ_CHECK(TryRead([&] { return RegReadIntegerDef(RegistryRoot::CurrentUser, kKey, name, defInt); }) == integer,
             name);

  // A missing value gives the defaults.
  const std::wstring missing = name + L"?";
  FUZZ_CHECK(reg.ReadStringDef(missing, defText) == defText, missing);
  FUZZ_CHECK(reg.ReadIntegerDef(missing, defInt) == defInt, missing);
  FUZZ_CHECK(SameBits(reg.ReadFloatDef(missing, defFloat), defFloat), missing);
  FUZZ_CHECK(reg.ReadString(missing).empty(), missing);
  FUZZ_CHECK(RegReadIntegerDef(RegistryRoot::CurrentUser, kKey, missing, defInt) == defInt, missing);

  // What is written reads back: a text up to its first NUL, numbers exactly.
  reg.WriteString(name, defText);
  FUZZ_CHECK(reg.ReadString(name) == defText.substr(0, defText.find(L'\0')), name, defText);
  reg.WriteInteger(name, defInt);
  FUZZ_CHECK(reg.ReadInteger(name) == defInt, name);
  reg.WriteFloat(name, defFloat);
  FUZZ_CHECK(SameBits(reg.ReadFloat(name), defFloat), name);
  return 0;
}
