// ProcessOutputFuzz.cpp - the output of a started program, cut into lines.
//
// Input: a byte N, then N bytes that say where the pipe cuts the output
// into blocks (each one less than a block's length; what is left after them
// is the last block), then the output itself, bytes in the
// ANSI code page (Windows-1252, see tests/fakes/FakeAnsiCodePage). However
// the pipe cuts the output, RunProcess must pass the lines the string list
// finds in the whole text: CR LF, a lone CR and a lone LF end a line, a CR
// LF split between two blocks is one break, and a last line without a break
// counts.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/StringList.h"
#include "fakes/FakePlatform.h"
#include "system/Processes.h"

using namespace ostrevin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TFuzzInput in(data, size);
  std::vector<std::size_t> cuts(in.Byte());
  for (std::size_t& cut : cuts) cut = std::size_t{in.Byte()} + 1;
  const Bytes output = in.RestBytes();

  std::vector<std::string> blocks;
  std::size_t position = 0;
  for (std::size_t cut : cuts) {
    if (position >= output.size()) break;
    const std::size_t length = std::min(cut, output.size() - position);
    blocks.emplace_back(output.begin() + position, output.begin() + position + length);
    position += length;
  }
  if (position < output.size()) blocks.emplace_back(output.begin() + position, output.end());

  FakePlatform platform;
  platform.Programs.Script(blocks, 0);
  std::vector<std::wstring> lines;
  const std::uint32_t code =
      RunProcess(L"tool.exe", L"", kShowCmdHidden, std::nullopt, [&lines](const std::wstring& line) { lines.push_back(line); });
  FUZZ_CHECK(code == 0);

  TVemStringList expected;
  expected.SetText(platform.Ansi.ToWide(std::string_view(reinterpret_cast<const char*>(output.data()), output.size())));
  FUZZ_CHECK(static_cast<int>(lines.size()) == expected.Count());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    FUZZ_CHECK(lines[i] == expected.Strings(static_cast<int>(i)), lines[i], expected.Strings(static_cast<int>(i)));
    FUZZ_CHECK(lines[i].find_first_of(L"\r\n") == std::wstring::npos, lines[i]);
  }
  return 0;
}
