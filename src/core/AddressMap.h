// AddressMap.h - the reader of the address map that the build puts into a program (part of VemTrxStackInfo).
//
// The map names the function, source file and line of each code address of
// one program image. tools/address-map/make_address_map.py writes it after
// linking and adds it to the image as the section ".addrmap"; the stack walker
// reads it from the loaded image, so a program needs no debug information and
// no tool on the user's machine to name its frames.
//
//   std::optional<TAddressMap> map = TAddressMap::Load(sectionBytes);
//   if (map)
//     if (auto where = map->Find(address - moduleBase)) ... where->Procedure, where->Line ...
//
// Layout (all numbers little-endian; offsets in bytes):
//
//   header      "OSTMAP" 01 00, then six uint32: function count F, file count N,
//               strings offset and size, lines offset and size (offsets from
//               the map's start)
//   functions   at 32: F records of four uint32, sorted by start, not
//               overlapping: start (offset from the image's load address),
//               size (> 0), name (offset in the strings), lines (offset in
//               the lines, or FFFFFFFF for a function without lines)
//   files       at 32 + 16 F: N uint32, each the offset of a source file's
//               base name in the strings ("AttachmentSaver.cpp")
//   strings     each a ULEB128 length and that many bytes of UTF-8
//   lines       per function: ULEB128 file index, ULEB128 row count R, then
//               R rows of ULEB128 address step (the first from the
//               function's start) and SLEB128 (line step * 2 + file changes);
//               a row whose low bit is set is followed by its ULEB128 file
//               index. A row holds from its address up to the next row's
//               address or the function's end; the first row starts at the
//               function's start.
//
// Procedure names are demangled qualified names without parameter lists and
// without the program's own namespace: "TOutlookDragDropHandler::Drop",
// "SaveAttachments", "std::rethrow_exception", "__cxa_throw". File-local
// functions lose their "(anonymous namespace)::" and lambdas read
// "Enclosing::{lambda#1}", so that no name holds a "(" except a call
// operator's "operator()".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ostrevin {

struct TMapLocation {
  std::string_view Procedure;   // UTF-8
  std::string_view SourceFile;  // UTF-8; empty when the function has no lines
  unsigned Line = 0;            // 0 when the function has no lines
};

class TAddressMap {
 public:
  // Checks every offset, count, order and row of `bytes` (untrusted: read
  // from a program image). Nothing when they do not form a whole map; then
  // `fault`, when given, says what is wrong. The map borrows `bytes`, which
  // must outlive it.
  static std::optional<TAddressMap> Load(std::span<const std::uint8_t> bytes,
                                         std::string_view* fault = nullptr) noexcept;

  // The function holding `offset` (an address minus the image's load
  // address) and its line there; nothing between functions, before the
  // first and after the last. The views point into the map's bytes.
  std::optional<TMapLocation> Find(std::uint32_t offset) const noexcept;

  std::uint32_t FunctionCount() const noexcept { return FFunctionCount; }

 private:
  explicit TAddressMap(std::span<const std::uint8_t> bytes) : FBytes(bytes) {}

  std::span<const std::uint8_t> FBytes;
  std::uint32_t FFunctionCount = 0;
  std::uint32_t FFileCount = 0;
  std::span<const std::uint8_t> FStrings;
  std::span<const std::uint8_t> FLines;
};

}  // namespace ostrevin
