// FuzzSupport.h - what the fuzz targets share: reading their bytes as values
// and texts, and the check that stops a run when a promise is broken.
//
// Texts are UTF-16 LE: every two bytes are one code unit (an odd last byte is
// dropped) and FromUtf16 makes the text, so surrogate pairs join and unpaired
// surrogates stay, as they would in the Windows build. Numbers are
// little-endian. Reading past the end gives zeros and empty texts, so every
// input is a valid one.
//
// A target catches only the exceptions its functions document; anything
// else escapes LLVMFuzzerTestOneInput and ends the run as a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/TextEncoding.h"

namespace ostrevin::fuzz {

class TFuzzInput {
 public:
  TFuzzInput(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

  std::size_t Remaining() const { return FSize - FPos; }

  std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  bool Bool() { return (Byte() & 1) != 0; }

  // sizeof(T) bytes, little-endian; a double takes its bits as they come.
  template <class T>
  T Number() {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= std::uint64_t{Byte()} << (8 * i);
    if constexpr (std::is_floating_point_v<T>) {
      static_assert(sizeof(T) == sizeof bits);
      T value;
      std::memcpy(&value, &bits, sizeof value);
      return value;
    } else {
      return static_cast<T>(bits);
    }
  }

  // A text of at most `units` UTF-16 code units.
  std::wstring Text(std::size_t units) {
    std::u16string text;
    while (units-- > 0 && Remaining() >= 2) {
      const auto low = Byte();
      text.push_back(static_cast<char16_t>(low | (Byte() << 8)));
    }
    return FromUtf16(text);
  }
  // A length byte, then that many code units.
  std::wstring ShortText() { return Text(Byte()); }
  // The rest of the input.
  std::wstring RestText() { return Text(Remaining() / 2); }
  Bytes RestBytes() {
    Bytes bytes(FData + FPos, FData + FSize);
    FPos = FSize;
    return bytes;
  }

 private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};

// Prints a text with every character outside printable ASCII as \u{...}.
inline void PrintText(std::wstring_view text) {
  std::fputc('"', stderr);
  for (wchar_t c : text) {
    const auto u = static_cast<std::uint32_t>(c);
    if (u >= 0x20 && u < 0x7F && c != L'\\' && c != L'"')
      std::fputc(static_cast<int>(u), stderr);
    else
      std::fprintf(stderr, "\\u{%X}", u);
  }
  std::fputs("\"\n", stderr);
}

[[noreturn]] inline void Fail(const char* condition, const char* file, int line,
                              std::initializer_list<std::wstring_view> texts) {
  std::fprintf(stderr, "==== check failed: %s (%s:%d)\n", condition, file, line);
  for (std::wstring_view text : texts) PrintText(text);
  std::abort();
}

}  // namespace ostrevin::fuzz

// Stops the run (abort, which libFuzzer reports as a crash with the input)
// when `condition` does not hold; the texts after it are printed first.
#define FUZZ_CHECK(condition, ...)                                                            \
  do {                                                                                        \
    if (!(condition)) ::ostrevin::fuzz::Fail(#condition, __FILE__, __LINE__, {__VA_ARGS__}); \
  } while (false)
