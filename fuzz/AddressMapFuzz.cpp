// AddressMapFuzz.cpp - the address map reader over any bytes.
//
// Input: two offsets to look up (uint32 each, little-endian), then the rest
// as the map, read as it is. A map that loads must answer every look-up
// with views inside its own bytes, and the same way twice.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "FuzzSupport.h"
#include "core/AddressMap.h"

using namespace ostrevin;

namespace {

bool Inside(std::string_view text, const Bytes& bytes) {
  const auto* begin = reinterpret_cast<const char*>(bytes.data());
  return text.empty() || (text.data() >= begin && text.data() + text.size() <= begin + bytes.size());
}

void Look(const TAddressMap& map, const Bytes& bytes, std::uint32_t offset) {
  const std::optional<TMapLocation> found = map.Find(offset);
  if (!found) return;
  FUZZ_CHECK(Inside(found->Procedure, bytes));
  FUZZ_CHECK(Inside(found->SourceFile, bytes));
  FUZZ_CHECK(!found->SourceFile.empty() || found->Line == 0);
  const std::optional<TMapLocation> again = map.Find(offset);
  FUZZ_CHECK(again && again->Procedure == found->Procedure && again->SourceFile == found->SourceFile &&
             again->Line == found->Line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TFuzzInput in(data, size);
  const auto first = in.Number<std::uint32_t>();
  const auto second = in.Number<std::uint32_t>();
  const Bytes bytes = in.RestBytes();

  std::string_view fault;
  const std::optional<TAddressMap> map = TAddressMap::Load(std::span<const std::uint8_t>(bytes), &fault);
  if (!map) {
    FUZZ_CHECK(!fault.empty());
    return 0;
  }
  for (std::uint32_t offset : {first, second, first - 1, first + 1, std::uint32_t{0}, ~std::uint32_t{0}})
    Look(*map, bytes, offset);
  // Offsets around the first one: the function there, its rows and its
  // neighbours.
  for (std::uint32_t offset = first & ~0xFFFu; offset < (first & ~0xFFFu) + 0x1000; offset += 0x40)
    Look(*map, bytes, offset);
  return 0;
}
