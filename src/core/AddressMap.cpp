// AddressMap.cpp - the reader of the address map that the build puts into a program (part of VemTrxStackInfo).
//
// Load checks the whole map once, so Find can trust its structure; Find
// still reads through the same bounded cursor, so no map can make it read
// outside its bytes.
#include "core/AddressMap.h"

#include <limits>

namespace ostrevin {

namespace {

constexpr std::uint8_t kMagic[8] = {'O', 'S', 'T', 'M', 'A', 'P', 1, 0};
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kFunctionSize = 16;
constexpr std::uint32_t kNoLines = 0xFFFFFFFF;

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Reads LEB128 numbers from a span; a read past its end or a number too
// wide fails and leaves the cursor failed.
class TCursor {
 public:
  TCursor(std::span<const std::uint8_t> bytes, std::size_t at) : FBytes(bytes), FAt(at), FFailed(at > bytes.size()) {}

  bool Failed() const { return FFailed; }
  std::size_t Remaining() const { return FFailed ? 0 : FBytes.size() - FAt; }
  std::size_t Position() const { return FAt; }

  // At most 32 bits.
  std::uint32_t Unsigned() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      if (FFailed || FAt >= FBytes.size()) break;
      const std::uint8_t byte = FBytes[FAt++];
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) {
        if (value > std::numeric_limits<std::uint32_t>::max()) break;
        return static_cast<std::uint32_t>(value);
      }
    }
    FFailed = true;
    return 0;
  }

  // At most 35 bits with the sign.
  std::int64_t Signed() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      if (FFailed || FAt >= FBytes.size()) break;
      const std::uint8_t byte = FBytes[FAt++];
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) {
        const int bits = shift + 7;
        if ((byte & 0x40) != 0) value |= ~std::uint64_t{0} << bits;
        return static_cast<std::int64_t>(value);
      }
    }
    FFailed = true;
    return 0;
  }

  // `length` bytes as text.
  std::string_view Text(std::uint32_t length) {
    if (FFailed || length > FBytes.size() - FAt) {
      FFailed = true;
      return {};
    }
    const std::string_view text(reinterpret_cast<const char*>(FBytes.data()) + FAt, length);
    FAt += length;
    return text;
  }

 private:
  std::span<const std::uint8_t> FBytes;
  std::size_t FAt;
  bool FFailed;
};

// The string at `offset` of the strings; nothing when it does not fit or
// is empty (no name of a map is).
std::optional<std::string_view> StringAt(std::span<const std::uint8_t> strings, std::uint32_t offset) {
  TCursor cursor(strings, offset);
  const std::uint32_t length = cursor.Unsigned();
  const std::string_view text = cursor.Text(length);
  if (cursor.Failed() || text.empty()) return std::nullopt;
  return text;
}

struct TRow {
  std::uint32_t Start = 0;  // offset from the image's load address
  std::uint32_t File = 0;
  std::int64_t Line = 0;
};

// Walks the rows of the function [start, end) whose table begins at `at`
// of the lines. `visit` gets each row and returns false to stop early.
// False when the table is malformed: a file index beyond `fileCount`, a
// first row after the function's start, a row at or beyond its end, a line
// outside 0 .. 2^32 - 1, or bytes missing.
template <class Visit>
bool WalkRows(std::span<const std::uint8_t> lines, std::uint32_t at, std::uint32_t start, std::uint32_t end,
              std::uint32_t fileCount, Visit visit) {
  TCursor cursor(lines, at);
  TRow row{start, cursor.Unsigned(), 0};
  const std::uint32_t count = cursor.Unsigned();
  // Each row takes at least two bytes: a count beyond that is a lie.
  if (cursor.Failed() || row.File >= fileCount || count == 0 || count > cursor.Remaining() / 2) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t step = cursor.Unsigned();
    const std::int64_t lineStep = cursor.Signed();
    if (cursor.Failed() || (i == 0 && step != 0) || step >= end - row.Start) return false;
    row.Start += step;
    if ((lineStep & 1) != 0) {
      row.File = cursor.Unsigned();
      if (cursor.Failed() || row.File >= fileCount) return false;
    }
    row.Line += lineStep >> 1;  // the arithmetic shift keeps the sign
    if (row.Line < 0 || row.Line > std::numeric_limits<std::uint32_t>::max()) return false;
    if (!visit(row)) return true;
  }
  return true;
}

struct TFunction {
  std::uint32_t Start, Size, Name, Lines;
};

TFunction FunctionAt(std::span<const std::uint8_t> bytes, std::uint32_t index) {
  const std::size_t at = kHeaderSize + kFunctionSize * index;
  return {ReadU32(bytes, at), ReadU32(bytes, at + 4), ReadU32(bytes, at + 8), ReadU32(bytes, at + 12)};
}

std::optional<TAddressMap> Reject(std::string_view* fault, std::string_view why) {
  if (fault != nullptr) *fault = why;
  return std::nullopt;
}

}  // namespace

std::optional<TAddressMap> TAddressMap::Load(std::span<const std::uint8_t> bytes, std::string_view* fault) noexcept {
  if (bytes.size() < kHeaderSize) return Reject(fault, "the address map is shorter than its header");
  for (std::size_t i = 0; i < sizeof kMagic; ++i)
    if (bytes[i] != kMagic[i]) return Reject(fault, "the address map has an unknown signature or version");

  TAddressMap map(bytes);
  map.FFunctionCount = ReadU32(bytes, 8);
  map.FFileCount = ReadU32(bytes, 12);
  const std::uint64_t stringsAt = ReadU32(bytes, 16), stringsSize = ReadU32(bytes, 20);
  const std::uint64_t linesAt = ReadU32(bytes, 24), linesSize = ReadU32(bytes, 28);
  const std::uint64_t filesAt = kHeaderSize + std::uint64_t{kFunctionSize} * map.FFunctionCount;
  if (filesAt + std::uint64_t{4} * map.FFileCount > bytes.size())
    return Reject(fault, "the address map's function or file table runs past its end");
  if (stringsAt + stringsSize > bytes.size() || linesAt + linesSize > bytes.size())
    return Reject(fault, "the address map's strings or lines run past its end");
  map.FStrings = bytes.subspan(stringsAt, stringsSize);
  map.FLines = bytes.subspan(linesAt, linesSize);

  for (std::uint32_t i = 0; i < map.FFileCount; ++i)
    if (!StringAt(map.FStrings, ReadU32(bytes, filesAt + 4 * i)))
      return Reject(fault, "a source file name of the address map is empty or lies outside its strings");

  std::uint64_t previousEnd = 0;
  for (std::uint32_t i = 0; i < map.FFunctionCount; ++i) {
    const TFunction function = FunctionAt(bytes, i);
    const std::uint64_t end = std::uint64_t{function.Start} + function.Size;
    if (function.Size == 0 || function.Start < previousEnd || end > std::numeric_limits<std::uint32_t>::max())
      return Reject(fault, "the address map's functions are empty, overlap or are out of order");
    previousEnd = end;
    if (!StringAt(map.FStrings, function.Name))
      return Reject(fault, "a function name of the address map is empty or lies outside its strings");
    if (function.Lines != kNoLines &&
        !WalkRows(map.FLines, function.Lines, function.Start, static_cast<std::uint32_t>(end), map.FFileCount,
                  [](const TRow&) { return true; }))
      return Reject(fault, "a line table of the address map is malformed");
  }
  return map;
}

std::optional<TMapLocation> TAddressMap::Find(std::uint32_t offset) const noexcept {
  // The first function that starts after `offset`; the one before it may hold it.
  std::uint32_t low = 0, high = FFunctionCount;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (FunctionAt(FBytes, middle).Start <= offset)
      low = middle + 1;
    else
      high = middle;
  }
  if (low == 0) return std::nullopt;
  const TFunction function = FunctionAt(FBytes, low - 1);
  if (offset - function.Start >= function.Size) return std::nullopt;

  TMapLocation location;
  location.Procedure = StringAt(FStrings, function.Name).value_or(std::string_view());
  if (function.Lines == kNoLines) return location;
  TRow found;
  const bool whole = WalkRows(FLines, function.Lines, function.Start, function.Start + function.Size, FFileCount,
                              [&](const TRow& row) {
                                if (row.Start > offset) return false;
                                found = row;
                                return true;
                              });
  const std::uint32_t filesAt = kHeaderSize + kFunctionSize * FFunctionCount;
  if (!whole || found.File >= FFileCount) return location;
  const auto file = StringAt(FStrings, ReadU32(FBytes, filesAt + 4 * found.File));
  if (!file) return location;
  location.SourceFile = *file;
  location.Line = static_cast<unsigned>(found.Line);
  return location;
}

}  // namespace ostrevin
