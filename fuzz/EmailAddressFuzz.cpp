// EmailAddressFuzz.cpp - what a user types into an address field.
//
// Input (texts UTF-16 LE, see FuzzSupport.h): a flag byte (bit 0 WithName,
// bit 1 KeepNameOnly), the default name (a length byte and its code units),
// and the rest as the typed text. The functions promise never to raise, so
// nothing is caught.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/EmailAddress.h"
#include "core/StringList.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

using namespace ostrevin;

namespace {

bool HasAny(std::wstring_view text, std::wstring_view characters) {
  return text.find_first_of(characters) != std::wstring_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TFuzzInput in(data, size);
  const std::uint8_t flags = in.Byte();
  const bool withName = (flags & 1) != 0;
  const bool keepNameOnly = (flags & 2) != 0;
  const std::wstring defaultName = in.ShortText();
  const std::wstring text = in.RestText();

  std::wstring address, name;
  SplitEmailAddress(text, defaultName, address, name);
  FUZZ_CHECK(!HasAny(address, L"<>"), text, address);
  for (wchar_t c : address) FUZZ_CHECK(!IsUnicodeWhiteSpace(c), text, address);
  FUZZ_CHECK(!HasAny(name, L"\"<>"), text, name);
  if (!address.empty() && !defaultName.empty()) FUZZ_CHECK(!name.empty(), text, address);

  const std::wstring entry = FormatEmailAddress(text, defaultName, withName, keepNameOnly);
  if (!withName) FUZZ_CHECK(entry == address, text, entry, address);

  TVemStringList list;
  list.Add(L"left over");
  ParseEmailAddressList(list, text, defaultName, keepNameOnly, withName);
  for (int i = 0; i < list.Count(); ++i) {
    FUZZ_CHECK(!list[i].empty(), text);
    if (withName) FUZZ_CHECK(!HasAny(list[i], L"\r\n"), text, list[i]);
    for (int j = 0; j < i; ++j) FUZZ_CHECK(!SameText(list[i], list[j]), text, list[i], list[j]);
  }
  return 0;
}
