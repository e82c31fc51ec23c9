// AddressMapTest.cpp - the address map reader over small hand-built maps, whole, cut short and corrupt.
#include "core/AddressMap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ostrevin {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One row of a function's line table: the address where the row starts and the file and line it
// maps to.
struct TRowSpec {
  std::uint32_t Start;
  std::string File;
  unsigned Line;
};

// Little-endian: 0x12345678 is written as 78 56 34 12.
void PutU32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Seven bits at a time, low first, with the high bit set while more bytes follow; so 300 gives
// 0xAC 0x02.
void PutUleb(Bytes& out, std::uint64_t value) {
  do {
    const auto byte = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
    out.push_back(value != 0 ? byte | 0x80 : byte);
  } while (value != 0);
}

// Stops once the rest is only sign bits and bit 6 of the byte shows the same sign. So -2 is the
// single byte 0x7E, while 100 needs 0xE4 0x00 because bit 6 of 0x64 is set.
void PutSleb(Bytes& out, std::int64_t value) {
  for (;;) {
    const auto byte = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
    if ((value == 0 && (byte & 0x40) == 0) || (value == -1 && (byte & 0x40) != 0)) {
      out.push_back(byte);
      return;
    }
    out.push_back(byte | 0x80);
  }
}

// Lays a map out as the build's generator does.
class TMapBuilder {
 public:
  TMapBuilder& Function(std::uint32_t start, std::uint32_t size, const std::string& name,
                        const std::vector<TRowSpec>& rows = {}) {
    // 0xFFFFFFFF is the line offset of a function that has no line table.
    std::uint32_t lines = 0xFFFFFFFF;
    if (!rows.empty()) {
      // The table's offset within the line bytes, stored in the function record.
      lines = static_cast<std::uint32_t>(FLines.size());
      PutUleb(FLines, FileIndex(rows[0].File));
      PutUleb(FLines, rows.size());
      // Steps are taken from the function's start, so a first row at the start has step 0.
      std::uint32_t address = start;
      std::string file = rows[0].File;
      // The line starts at 0, so the first row's line step is its whole line.
      std::int64_t line = 0;
      for (const TRowSpec& row : rows) {
        PutUleb(FLines, row.Start - address);
        const bool changed = row.File != file;
        PutSleb(FLines, (static_cast<std::int64_t>(row.Line) - line) * 2 + (changed ? 1 : 0));
        if (changed) PutUleb(FLines, FileIndex(row.File));
        address = row.Start;
        file = row.File;
        line = row.Line;
      }
    }
    FFunctions.push_back({start, size, String(name), lines});
    return *this;
  }

  Bytes Build() const {
    // The header is 32 bytes, each function record 16 and each file entry 4, and strings follow
    // them directly. The sample has 3 functions and 2 files, so its strings start at 88.
    const std::uint32_t stringsAt = static_cast<std::uint32_t>(32 + 16 * FFunctions.size() + 4 * FFiles.size());
    // Six signature bytes, then the version 1 in byte 6; the "another version" case changes byte
    // 6.
    Bytes out = {'O', 'S', 'T', 'M', 'A', 'P', 1, 0};
    PutU32(out, static_cast<std::uint32_t>(FFunctions.size()));
    PutU32(out, static_cast<std::uint32_t>(FFiles.size()));
    PutU32(out, stringsAt);
    PutU32(out, static_cast<std::uint32_t>(FStrings.size()));
    // The line table follows the strings directly, so its offset is the strings' start plus their
    // size.
    PutU32(out, stringsAt + static_cast<std::uint32_t>(FStrings.size()));
    PutU32(out, static_cast<std::uint32_t>(FLines.size()));
    for (const auto& function : FFunctions)
      for (std::uint32_t field : function) PutU32(out, field);
    for (std::uint32_t file : FFiles) PutU32(out, file);
    out.insert(out.end(), FStrings.begin(), FStrings.end());
    out.insert(out.end(), FLines.begin(), FLines.end());
    return out;
  }

 private:
  // A string is its length as a ULEB number followed by its bytes. The return value is its offset
  // within the strings.
  std::uint32_t String(const std::string& text) {
    const auto at = static_cast<std::uint32_t>(FStrings.size());
    PutUleb(FStrings, text.size());
    FStrings.insert(FStrings.end(), text.begin(), text.end());
    return at;
  }
  std::uint32_t FileIndex(const std::string& file) {
    // A file is added to the file table, and its name to the strings, only the first time it is
    // named.
    auto [it, added] = FFileIndexes.emplace(file, static_cast<std::uint32_t>(FFiles.size()));
    if (added) FFiles.push_back(String(file));
    return it->second;
  }

  // The per-function records in the order they were added; Build writes them unchanged.
  std::vector<std::array<std::uint32_t, 4>> FFunctions;
  std::vector<std::uint32_t> FFiles;
  std::map<std::string, std::uint32_t> FFileIndexes;
  Bytes FStrings, FLines;
};

// Three functions: one whose lines pass through an inlined header and back,
// one without lines, and one far beyond a gap.
Bytes SampleMap() {
  // FileIndex runs while the rows are encoded, before String(name). So the first string is the
  // first function's source file, which the corrupt-name cases rely on.
  return TMapBuilder()
      .Function(0x1000, 0x40, "TOutlookDragDropHandler::Drop",
                {{0x1000, "AttachmentSaver.cpp", 50},
                 {0x1010, "AttachmentSaver.cpp", 52},
                 {0x1020, "Exceptions.h", 7},
                 {0x1030, "AttachmentSaver.cpp", 48}})
      .Function(0x1050, 0x10, "__cxa_throw")
      .Function(0x8000, 0x20, "SaveAttachments", {{0x8000, "AttachmentSaver.cpp", 300}})
      .Build();
}

TEST(AddressMap, FindsFunctionAndLineOrNothing) {
  const Bytes bytes = SampleMap();
  std::string_view fault;
  const std::optional<TAddressMap> map = TAddressMap::Load(bytes, &fault);
  ASSERT_TRUE(map) << fault;
  EXPECT_EQ(map->FunctionCount(), 3u);

  struct TCase {
    std::uint32_t Offset;
    const char* Procedure;  // nullptr: no function there
    const char* File;
    unsigned Line;
  };
  const TCase cases[] = {
      {0x0000, nullptr, "", 0},
      {0x0FFF, nullptr, "", 0},  // right before the first function
      {0x1000, "TOutlookDragDropHandler::Drop", "AttachmentSaver.cpp", 50},
      {0x100F, "TOutlookDragDropHandler::Drop", "AttachmentSaver.cpp", 50},
      {0x1010, "TOutlookDragDropHandler::Drop", "AttachmentSaver.cpp", 52},
      {0x1025, "TOutlookDragDropHandler::Drop", "Exceptions.h", 7},
      {0x1030, "TOutlookDragDropHandler::Drop", "AttachmentSaver.cpp", 48},  // back, and a line lower
      {0x103F, "TOutlookDragDropHandler::Drop", "AttachmentSaver.cpp", 48},
      {0x1040, nullptr, "", 0},  // the gap between functions
      {0x104F, nullptr, "", 0},
      {0x1050, "__cxa_throw", "", 0},  // a function without lines
      {0x105F, "__cxa_throw", "", 0},
      {0x1060, nullptr, "", 0},
      {0x8000, "SaveAttachments", "AttachmentSaver.cpp", 300},
      {0x801F, "SaveAttachments", "AttachmentSaver.cpp", 300},
      {0x8020, nullptr, "", 0},  // right after the last
      {0xFFFFFFFF, nullptr, "", 0},
  };
  // The hex offset appears with any failure, naming the case that went wrong.
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.Offset);
    const std::optional<TMapLocation> found = map->Find(c.Offset);
    if (c.Procedure == nullptr) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Procedure, c.Procedure);
    EXPECT_EQ(found->SourceFile, c.File);
    EXPECT_EQ(found->Line, c.Line);
  }
}

// A map with no functions, files, strings or lines is still accepted, and every lookup misses.
TEST(AddressMap, EmptyMapFindsNothing) {
  const Bytes bytes = TMapBuilder().Build();
  const auto map = TAddressMap::Load(bytes);
  ASSERT_TRUE(map);
  EXPECT_FALSE(map->Find(0));
  EXPECT_FALSE(map->Find(0x1000));
}

// Each shorter prefix, down to zero bytes, must fail with a fault text. So even the last byte of
// the last line table is checked against the stated sizes.
TEST(AddressMap, EveryCutShortMapIsRejected) {
  const Bytes bytes = SampleMap();
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    std::string_view fault;
    EXPECT_FALSE(TAddressMap::Load(cut, &fault)) << size;
    EXPECT_FALSE(fault.empty()) << size;
  }
}

void SetU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(AddressMap, CorruptMapsAreRejectedWithTheirFault) {
  const Bytes sample = SampleMap();
  // Only the two low bytes of each little-endian offset are read; the small sample keeps the
  // offsets below 0x10000.
  const std::uint32_t stringsAt = sample[16] | sample[17] << 8;
  const std::uint32_t linesAt = sample[24] | sample[25] << 8;
  // Offsets of the three function records and of the first line table.
  constexpr std::size_t kFirst = 32, kSecond = 48, kThird = 64;
  struct TCase {
    const char* What;
    void (*Corrupt)(Bytes&, std::uint32_t stringsAt, std::uint32_t linesAt);
    const char* Fault;  // a part of the expected fault
  };
  // Several cases rely on the byte at the strings' start. It is the length of the first file's
  // name (19), so 0 makes that name empty and 0x7F makes it run past the strings.
  const TCase cases[] = {
      {"another signature", [](Bytes& b, auto, auto) { b[0] = 'X'; }, "signature"},
      {"another version", [](Bytes& b, auto, auto) { b[6] = 2; }, "version"},
      {"functions beyond the end", [](Bytes& b, auto, auto) { SetU32(b, 8, 0x10000000); }, "function or file table"},
      {"files beyond the end", [](Bytes& b, auto, auto) { SetU32(b, 12, 0xFFFFFFFF); }, "function or file table"},
      {"strings beyond the end", [](Bytes& b, auto, auto) { SetU32(b, 20, 0xFFFFFFF0); }, "strings or lines"},
      {"lines offset beyond the end", [](Bytes& b, auto, auto) { SetU32(b, 24, 0xFFFFFFFF); }, "strings or lines"},
      {"a name outside the strings", [](Bytes& b, auto, auto) { SetU32(b, kSecond + 8, 0x7FFFFFFF); },
       "function name"},
      {"a name longer than the strings",
       [](Bytes& b, std::uint32_t s, auto) { b[s] = 0x7F; }, "outside its strings"},
      {"an empty file name", [](Bytes& b, std::uint32_t s, auto) { b[s] = 0; },
       "source file name of the address map is empty"},
      {"a file name outside the strings",
       [](Bytes& b, auto, auto) { SetU32(b, kThird + 16, 0x10000); }, "source file name"},
      {"an empty function", [](Bytes& b, auto, auto) { SetU32(b, kSecond + 4, 0); }, "functions"},
      {"overlapping functions", [](Bytes& b, auto, auto) { SetU32(b, kFirst + 4, 0x51); }, "overlap"},
      {"functions out of order", [](Bytes& b, auto, auto) { SetU32(b, kThird, 0x900); }, "order"},
      {"a function past 4 GB", [](Bytes& b, auto, auto) { SetU32(b, kThird + 4, 0xFFFFFFF0); }, "functions"},
      {"lines outside the table", [](Bytes& b, auto, auto) { SetU32(b, kFirst + 12, 0x10000); }, "line table"},
      {"a file index beyond the files", [](Bytes& b, auto, std::uint32_t l) { b[l] = 9; }, "line table"},
      {"more rows than bytes", [](Bytes& b, auto, std::uint32_t l) { b[l + 1] = 0x7F; }, "line table"},
      {"no rows", [](Bytes& b, auto, std::uint32_t l) { b[l + 1] = 0; }, "line table"},
      {"a first row after the start", [](Bytes& b, auto, std::uint32_t l) { b[l + 2] = 1; }, "line table"},
      // The second row's step: 0x10 becomes 0x40, the function's size.
      {"a row at the function's end", [](Bytes& b, auto, std::uint32_t l) { b[l + 5] = 0x40; }, "line table"},
      // The first row's line step 100 (50 * 2) becomes -2 (-1 * 2).
      {"a negative line", [](Bytes& b, auto, std::uint32_t l) { b[l + 3] = 0xFE, b[l + 4] = 0x7F; },
       "line table"},
      // Five bytes that all say another one follows: wider than 32 bits.
      {"a number too wide",
       [](Bytes& b, auto, std::uint32_t l) {
         // These bytes cover the first row's address step, both line-step bytes and the next step
         // (l + 2 to l + 6).
         for (int i = 2; i < 7; ++i) b[l + i] = 0x80;
       },
       "line table"},
  };
  {
    // The cases below rely on this layout of the first line table: file 0,
    // 4 rows, step 0, line step 100 (two bytes), step 0x10, ...
    ASSERT_EQ(sample[linesAt], 0);
    ASSERT_EQ(sample[linesAt + 1], 4);
    // 0xE4 is the low byte of 100 with its continuation bit. Its second byte 0x00 sits at l + 4,
    // which puts the next step at l + 5.
    ASSERT_EQ(sample[linesAt + 3], 0xE4);
    ASSERT_EQ(sample[linesAt + 5], 0x10);
  }
  // Each case corrupts its own copy, so every case starts from the valid sample.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Bytes bytes = sample;
    c.Corrupt(bytes, stringsAt, linesAt);
    std::string_view fault;
    EXPECT_FALSE(TAddressMap::Load(bytes, &fault));
    // Only part of the fault text is matched, so the full wording can differ.
    EXPECT_NE(fault.find(c.Fault), std::string_view::npos) << fault;
  }
}

}  // namespace
}  // namespace ostrevin
