// FormatFuzz.cpp - Format's format strings with arguments of every kind.
//
// Input (texts UTF-16 LE, see FuzzSupport.h): a byte that rotates the
// argument list; a signed and an unsigned 64-bit integer, a double and a
// pointer value (8 bytes each, any bits); a small signed integer (1 byte, for
// "*" widths); the string argument (a length byte and its code units); the
// rest is the format string. The arguments are, before rotation:
// 0 signed, 1 unsigned, 2 double, 3 string, 4 pointer, 5 small integer.
#include <cstdint>
#include <cwchar>
#include <string>

#include "FuzzSupport.h"
#include "core/Exceptions.h"
#include "core/Format.h"

using namespace ostrevin;

namespace {

std::wstring Hex(std::uint64_t value) {
  wchar_t buffer[32];
  std::swprintf(buffer, 32, L"%llX", static_cast<unsigned long long>(value));
  return buffer;
}

// Format, or "" when it raises one of the errors it documents.
template <class... Args>
std::wstring TryFormat(std::wstring_view format, const Args&... args) {
  try {
    return Format(format, {FormatArg(args)...});
  } catch (const EConvertError&) {
  } catch (const ERangeError&) {
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TFuzzInput in(data, size);
  const unsigned rotation = in.Byte() % 6;
  const auto i64 = in.Number<std::int64_t>();
  const auto u64 = in.Number<std::uint64_t>();
  const auto f64 = in.Number<double>();
  const auto pointer = reinterpret_cast<const void*>(in.Number<std::uintptr_t>());
  const int small = static_cast<std::int8_t>(in.Byte());
  const std::wstring string = in.ShortText();
  const std::wstring format = in.RestText();

  const FormatArg args[6] = {i64, u64, f64, std::wstring_view(string), pointer, small};
  const auto arg = [&](unsigned i) { return args[(rotation + i) % 6]; };
  TryFormat(format, arg(0), arg(1), arg(2), arg(3), arg(4), arg(5));
  TryFormat(format);
  TryFormat(format, string);
  TryFormat(format, f64, i64);

  // Text without a specifier comes back as it is.
  if (format.find(L'%') == std::wstring::npos) FUZZ_CHECK(Format(format, {}) == format, format);

  // Plain conversions against independent ones.
  FUZZ_CHECK(Format(L"%s", {string}) == string, string);
  FUZZ_CHECK(Format(L"%d", {i64}) == std::to_wstring(i64));
  FUZZ_CHECK(Format(L"%u", {u64}) == std::to_wstring(u64));
  FUZZ_CHECK(Format(L"%x", {u64}) == Hex(u64));
  FUZZ_CHECK(Format(L"%d", {u64}) == std::to_wstring(static_cast<std::int64_t>(u64)));
  FUZZ_CHECK(Format(L"%1:s%0:d", {i64, string}) == string + std::to_wstring(i64), string);
  return 0;
}
