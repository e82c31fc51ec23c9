// StackWalkerWinTest.cpp - raw and system stack captures and the address map the build put into this test program.
#include "platform/WinApi_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Win32Adapters.h"

namespace ostrevin {
namespace {

// The store into a volatile variable cannot be left out, so CaptureHere does work after its
// captures.
volatile std::size_t gSink = 0;

// The __LINE__ marks on either side of CaptureHere let the tests check that a located line falls
// inside the function.
constexpr int kCaptureHereBegin = __LINE__;
// Captures twice: without skipping and skipping `skip` frames.
[[gnu::noinline]] std::vector<std::uintptr_t> CaptureHere(StackWalker& walker, bool raw, unsigned skip,
                                                          std::vector<std::uintptr_t>* skipped) {
  // The first capture skips no frames. Both captures pass 0 as the third argument, where the
  // vectored handler below passes a stack pointer.
  std::vector<std::uintptr_t> frames = walker.CaptureStack(raw, 0, 0);
  // With skip 2 the test expects exactly two frames fewer, and the remaining frames equal to the
  // unskipped capture's frames from index 2 on.
  if (skipped != nullptr) *skipped = walker.CaptureStack(raw, skip, 0);
  gSink = frames.size();  // no tail call: this frame stays on the stack
  return frames;
}
constexpr int kCaptureHereEnd = __LINE__;

std::wstring TestProgramName() {
  wchar_t path[MAX_PATH];
  // GetModuleFileNameW returns the copied length, which bounds the string.
  const std::wstring full(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
  // Only the part after the last backslash is kept, the form in which ModuleName is compared.
  return full.substr(full.find_last_of(L'\\') + 1);
}

class StackWalkerWin : public ::testing::Test {
 protected:
  std::unique_ptr<StackWalker> Walker = MakeWin32StackWalker();

  // The procedure names of the frames, "?" for those not located.
  std::vector<std::wstring> Procedures(const std::vector<std::uintptr_t>& frames) {
    std::vector<std::wstring> names;
    for (std::uintptr_t frame : frames) {
      const auto where = Walker->Locate(frame);
      // An address that does not resolve shows as "?", so the list stays aligned with the frames
      // for index arithmetic.
      names.push_back(where ? where->ProcedureName : L"?");
    }
    return names;
  }
};

TEST_F(StackWalkerWin, RawAndSystemCapturesStartAtTheCaller) {
  for (bool raw : {true, false}) {
    SCOPED_TRACE(raw ? "raw" : "system");
    std::vector<std::uintptr_t> skipped;
    const std::vector<std::uintptr_t> frames = CaptureHere(*Walker, raw, 2, &skipped);
    ASSERT_GT(frames.size(), 3u);

    // Frame 0 must be CaptureHere itself, not CaptureStack's own code.
    const std::optional<TCodeLocation> first = Walker->Locate(frames[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ModuleName, TestProgramName());
    EXPECT_EQ(first->ProcedureName, L"CaptureHere");
    EXPECT_EQ(first->UnitName, L"StackWalkerWinTest");
    EXPECT_EQ(first->SourceFile, L"StackWalkerWinTest.cpp");
    EXPECT_GT(first->Line, static_cast<unsigned>(kCaptureHereBegin));
    EXPECT_LT(first->Line, static_cast<unsigned>(kCaptureHereEnd));

    // The test body follows among its callers, with its own line.
    const std::vector<std::wstring> names = Procedures(frames);
    const auto body = std::find(names.begin(), names.end(),
                                L"StackWalkerWin_RawAndSystemCapturesStartAtTheCaller_Test::TestBody");
    ASSERT_NE(body, names.end()) << "no frame of the test body";
    const auto bodyWhere = Walker->Locate(frames[static_cast<std::size_t>(body - names.begin())]);
    EXPECT_EQ(bodyWhere->SourceFile, L"StackWalkerWinTest.cpp");
    // The test body lies below kCaptureHereEnd in this file, so its line must be greater.
    EXPECT_GT(bodyWhere->Line, static_cast<unsigned>(kCaptureHereEnd));

    // Skipping drops the innermost frames: the callers stay the same.
    ASSERT_EQ(skipped.size() + 2, frames.size());
    EXPECT_TRUE(std::equal(skipped.begin(), skipped.end(), frames.begin() + 2));
  }
}

TEST_F(StackWalkerWin, AddressesOutsideTheMapGiveTheModuleOrNothing) {
  HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  ASSERT_NE(kernel32, nullptr);
  // Four bytes into GetTickCount is an address inside kernel32's code.
  const auto inKernel32 = reinterpret_cast<std::uintptr_t>(GetProcAddress(kernel32, "GetTickCount")) + 4;
  const std::optional<TCodeLocation> system = Walker->Locate(inKernel32);
  ASSERT_TRUE(system);
  std::wstring moduleName = system->ModuleName;
  // The module name is lowercased before comparing, since its case can vary.
  CharLowerW(moduleName.data());
  EXPECT_EQ(moduleName, L"kernel32.dll");
  EXPECT_EQ(system->ProcedureName, L"");
  EXPECT_EQ(system->UnitName, L"");
  EXPECT_EQ(system->SourceFile, L"");
  EXPECT_EQ(system->Line, 0u);
  // The offset is measured from 0x1000 past the module base: a base of 0x180000000 and an address
  // of 0x180012345 give 0x11345.
  EXPECT_EQ(Walker->ModuleCodeOffset(inKernel32), inKernel32 - reinterpret_cast<std::uintptr_t>(kernel32) - 0x1000);

  // This program's headers: its module, but no function.
  const auto headers = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr)) + 0x100;
  const auto own = Walker->Locate(headers);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->ModuleName, TestProgramName());
  EXPECT_EQ(own->ProcedureName, L"");

  // No module: a small number, the heap, the stack.
  const auto heap = std::make_unique<std::uint64_t[]>(16);
  std::uint64_t local = 0;
  for (std::uintptr_t bogus : {std::uintptr_t{0x10}, reinterpret_cast<std::uintptr_t>(heap.get() + 8),
                               reinterpret_cast<std::uintptr_t>(&local)}) {
    EXPECT_FALSE(Walker->Locate(bogus)) << bogus;
    // Outside every module, Locate gives nothing and the offset is the address unchanged.
    EXPECT_EQ(Walker->ModuleCodeOffset(bogus), bogus);
  }
}

TEST_F(StackWalkerWin, ModuleCodeOffsetCountsFromTheCodeStart) {
  const auto function = reinterpret_cast<std::uintptr_t>(&CaptureHere);
  const auto base = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
  EXPECT_EQ(Walker->ModuleCodeOffset(function), function - base - 0x1000);
  // The function's first byte: the look-up of address - 1 must not reach
  // the function before it.
  const auto where = Walker->Locate(function + 1);
  ASSERT_TRUE(where);
  EXPECT_EQ(where->ProcedureName, L"CaptureHere");
  EXPECT_GT(where->Line, static_cast<unsigned>(kCaptureHereBegin));
  EXPECT_LT(where->Line, static_cast<unsigned>(kCaptureHereEnd));
}

// --- Captures inside a vectored exception handler ---------------------------

StackWalker* gVehWalker = nullptr;
// Filled by the handler and cleared by the test and the rethrow helpers.
std::vector<std::uintptr_t> gVehFrames;

LONG CALLBACK CaptureAtRaise(EXCEPTION_POINTERS* pointers) {
  // It captures only C++ raises, only while a walker is set and only into an empty vector, so a
  // later raise cannot overwrite the first capture. The walk starts from the raising context's
  // Rsp.
  if (pointers->ExceptionRecord->ExceptionCode == kCxxRaiseCode && gVehWalker != nullptr && gVehFrames.empty())
    gVehFrames = gVehWalker->CaptureStack(true, 0, static_cast<std::uintptr_t>(pointers->ContextRecord->Rsp));
  // Continuing the search lets the exception unwind to EXPECT_THROW as usual.
  return EXCEPTION_CONTINUE_SEARCH;
}

[[gnu::noinline]] void ThrowHere() {
  throw std::runtime_error("thrown");
}

[[gnu::noinline]] void RethrowHere() {
  try {
    throw std::runtime_error("first");
  } catch (...) {
    // The vector is cleared after the first throw's capture, so the handler records the rethrow
    // instead.
    gVehFrames.clear();
    throw;
  }
}

[[gnu::noinline]] void RethrowPointerHere(std::exception_ptr raised) {
  // This clears the capture taken when make_exception_ptr threw, so the rethrow's frames are the
  // ones recorded.
  gVehFrames.clear();
  std::rethrow_exception(raised);
}

TEST_F(StackWalkerWin, CaptureInAVectoredHandlerFindsTheThrowerAboveTheRaiseRoutine) {
  struct TCase {
    const wchar_t* Raiser;   // the runtime's routine, which the report looks for
    const wchar_t* Thrower;  // the test's function that raises
    std::function<void()> Raise;
  };
  const std::exception_ptr raised = std::make_exception_ptr(std::runtime_error("stored"));
  const TCase cases[] = {
      {L"__cxa_throw", L"ThrowHere", ThrowHere},
      {L"__cxa_rethrow", L"RethrowHere", RethrowHere},
      {L"std::rethrow_exception", L"RethrowPointerHere", [&] { RethrowPointerHere(raised); }},
  };
  gVehWalker = Walker.get();
  // The first argument 1 puts the handler in front of any other vectored handler.
  void* handler = AddVectoredExceptionHandler(1, CaptureAtRaise);
  ASSERT_NE(handler, nullptr);
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Thrower);
    gVehFrames.clear();
    EXPECT_THROW(c.Raise(), std::exception);
    const std::vector<std::wstring> names = Procedures(gVehFrames);
    const auto raiser = std::find(names.begin(), names.end(), c.Raiser);
    const auto thrower = std::find(names.begin(), names.end(), c.Thrower);
    ASSERT_NE(thrower, names.end()) << "no frame of the thrower";
    // Frames run from innermost outward, so the runtime's raise routine must have a lower index
    // than the test's thrower.
    EXPECT_LT(raiser, thrower) << "the raise routine must lie above the thrower";
    const auto where = Walker->Locate(gVehFrames[static_cast<std::size_t>(thrower - names.begin())]);
    EXPECT_EQ(where->SourceFile, L"StackWalkerWinTest.cpp");
    EXPECT_GT(where->Line, static_cast<unsigned>(kCaptureHereEnd));
  }
  // The handler is removed and the walker cleared, so later raises in this process are not
  // captured.
  RemoveVectoredExceptionHandler(handler);
  gVehWalker = nullptr;
}

}  // namespace
}  // namespace ostrevin
