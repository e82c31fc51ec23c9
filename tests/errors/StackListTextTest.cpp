// StackListTextTest.cpp - frame lines, the cutting of the raise machinery, the ">> " line and the raise location.
#include "errors/StackListText.h"

#include <gtest/gtest.h>

#include "errors/StackTestFixture.h"

namespace ostrevin {
namespace {

using StackListTextTest = StackTestFixture;

TEST_F(StackListTextTest, FrameLines) {
  platform.Stacks.Locations[0x140005050] = {L"Saver.exe", L"Saver", L"Saver.Flush", L"Saver.cpp", 0};
  platform.Stacks.Locations[0x140006060] = {L"Saver.exe", L"Saver", L"Saver.Flush", L"Saver.cpp", 9};
  platform.Stacks.Locations[0x7FF800002000] = {L"kernel32.dll", L"", L"", L"", 0};
  const struct {
    std::uintptr_t Address;
    const wchar_t* Line;
  } cases[] = {
      {kThrower, L"[0000000140003030] AttachmentSaver.SaveAttachments (Line 52, \"AttachmentSaver.cpp\")"},
      {kThrowRoutine, L"[0000000140002020] __cxa_throw"},  // no unit: a function without lines
      {0x140005050, L"[0000000140005050] Saver.Flush"},     // the unit is printed once
      {0x140006060, L"[0000000140006060] Saver.Flush (Line 9, \"Saver.cpp\")"},
      {0x7FF800002000, L"(0000000000001000) [00007FF800002000]"},  // a module without a map
      {0x140000F00, L"(0000000140000F00) [0000000140000F00]"},     // in no module
  };
  platform.Stacks.ModuleBase = 0x7FF800000000;
  for (const auto& c : cases) EXPECT_EQ(GetLocationText(c.Address), c.Line) << std::hex << c.Address;
}

// A list of `frames` formatted for a raise at `raiseAddress`, without the
// header line.
std::vector<std::wstring> Formatted(std::vector<std::uintptr_t> frames, std::uintptr_t raiseAddress) {
  TVemStringList lines{L"above"};
  TExceptionRecord record;
  record.ExceptionAddress = raiseAddress;
  FormatStackList({0, std::move(frames)}, lines, record);
  EXPECT_EQ(lines[0], L"above");
  EXPECT_TRUE(lines[1].starts_with(L"Stack list, generated ")) << lines[1];
  std::vector<std::wstring> rest;
  for (int i = 2; i < lines.Count(); ++i) rest.push_back(lines[i].substr(0, 20));
  return rest;
}

TEST_F(StackListTextTest, TheRaiseMachineryIsCutDownToTheMarkerLine) {
  // A raise routine at the third line cuts the three lines above the thrower.
  EXPECT_EQ(Formatted({kUnwinder, kCaller, kThrowRoutine, kThrower, kCaller}, kThrower),
            (std::vector<std::wstring>{L"[0000000140003030] A", L"[0000000140004040] M"}));
  // Stale return addresses into the runtime's exception routines right after
  // the raise routine go with it.
  platform.Stacks.Locations[0x140007070] = {L"Saver.exe", L"", L"__cxa_allocate_exception", L"", 0};
  EXPECT_EQ(Formatted({kUnwinder, kThrowRoutine, 0x140007070, kThrower, kCaller}, kThrower),
            (std::vector<std::wstring>{L"[0000000140003030] A", L"[0000000140004040] M"}));
  // Without a marker nothing is cut.
  EXPECT_EQ(Formatted({kThrower, kCaller, kCaller}, kThrower),
            (std::vector<std::wstring>{L"[0000000140003030] A", L"[0000000140004040] M", L"[0000000140004040] M"}));
}

TEST_F(StackListTextTest, ARaiseAddressThatNoFrameShowsGetsTheArrowLineUnderTheHeader) {
  EXPECT_EQ(Formatted({kThrower, kCaller}, kOutside),
            (std::vector<std::wstring>{L">> (00007FF812345678", L"[0000000140003030] A", L"[0000000140004040] M"}));
  // Only the first ten frame lines are searched for the address.
  std::vector<std::uintptr_t> deep(10, kCaller);
  deep.push_back(kThrower);
  deep.push_back(kCaller);
  EXPECT_EQ(Formatted(deep, kThrower).front(), L">> [0000000140003030");
  // An empty stack shows the address alone.
  EXPECT_EQ(Formatted({}, kThrower), (std::vector<std::wstring>{L">> [0000000140003030"}));
}

TEST_F(StackListTextTest, TheCurrentStackTraceHasOneLinePerFrameAndNoHeader) {
  platform.Stacks.Stack = {kUnwinder, kThrower, kCaller};
  EXPECT_EQ(GetCurrentStackTrace(true, 1, 0),
            L"[0000000140004040] MainForm.TForm1::Drop (Line 7, \"MainForm_win.cpp\")\r\n");
  EXPECT_EQ(platform.Stacks.LastSkip, 2u);
}

TEST_F(StackListTextTest, RaiseLocation) {
  const struct {
    const wchar_t* Trace;
    const wchar_t* Location;
  } cases[] = {
      {L"Stack list, generated 2026-12-12 22:34:02\r\n"
       L"[0000000140003030] Unit1.TForm1::Button1Click (Line 30, \"Unit1.cpp\")\r\n[0000000140004040] Other.Run",
       L"Unit1.TForm1::Button1Click"},
      {L"intro\r\nStack list, generated x\r\n>> [0000000140003030] Unit1.Go (Line 3, \"Unit1.cpp\")",
       L"Unit1.Go"},
      {L"Stack list, generated x\r\n(0000000000002030) [0000000140003030]", L""},  // not located
      {L"Stack list, generated x\r\n[0000000140003030] Unit1.Go", L""},             // no line number
      {L"Stack list, generated x\r\nno bracket (here)", L""},
      {L"[0000000140003030] Unit1.Go (Line 3, \"Unit1.cpp\")", L""},  // no header
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractRaiseLocation(c.Trace), c.Location) << c.Trace;

  EXPECT_EQ(ExtractUnitName(L"Unit1.TForm1.Button1Click"), L"Unit1");
  EXPECT_EQ(ExtractMethodName(L"Unit1.TForm1.Button1Click"), L"TForm1.Button1Click");
  EXPECT_EQ(ExtractUnitName(L"NoDot"), L"");
  EXPECT_EQ(ExtractMethodName(L"NoDot"), L"");
}

}  // namespace
}  // namespace ostrevin
