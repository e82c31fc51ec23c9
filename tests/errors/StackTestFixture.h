// StackTestFixture.h - a fake stack and address map, and raises fed to the capture by hand.
//
// The fake stack is what a raise of the runtime looks like from its raise
// point: two frames of the raise machinery, then the thrower and its caller.
#pragma once

#include <gtest/gtest.h>

#include <exception>

#include "core/CxxRuntime.h"
#include "core/Exceptions.h"
#include "errors/StackInfo.h"
#include "fakes/FakePlatform.h"

namespace ostrevin {

inline constexpr std::uintptr_t kUnwinder = 0x140001010;
inline constexpr std::uintptr_t kThrowRoutine = 0x140002020;
inline constexpr std::uintptr_t kThrower = 0x140003030;
inline constexpr std::uintptr_t kCaller = 0x140004040;
inline constexpr std::uintptr_t kOutside = 0x7FF812345678;

class StackTestFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Modules.SetExecutable(L"C:\\Tools\\Saver.exe");
    platform.Stacks.ModuleBase = 0x140000000;
    platform.Stacks.Stack = {kUnwinder, kThrowRoutine, kThrower, kCaller};
    platform.Stacks.Locations[kUnwinder] = {L"Saver.exe", L"", L"_Unwind_RaiseException", L"", 0};
    platform.Stacks.Locations[kThrowRoutine] = {L"Saver.exe", L"", L"__cxa_throw", L"", 0};
    platform.Stacks.Locations[kThrower] = {L"Saver.exe", L"AttachmentSaver", L"SaveAttachments",
                                           L"AttachmentSaver.cpp", 52};
    platform.Stacks.Locations[kCaller] = {L"Saver.exe", L"MainForm", L"TForm1::Drop", L"MainForm_win.cpp", 7};
    // 2026-12-12 21:34:02 UTC, shown an hour later in local time.
    platform.Files.Now = 134'415'848'420'000'000;
    platform.Files.LocalOffset = 36'000'000'000;
    Exception::SetStackInfoRenderHook(GetStackInfoString);
    SetRemainingEventLogEntries(kEventLogEntries);
  }
  void TearDown() override { Exception::SetStackInfoRenderHook(nullptr); }

  // The record the runtime raises for the exception `p` holds.
  static TExceptionRecord CxxRaiseOf(const std::exception_ptr& p) {
    TExceptionRecord record;
    record.ExceptionCode = kCxxRaiseCode;
    record.ExceptionAddress = 0x7FF800001000;  // inside the system's RaiseException
    record.NumberParameters = 1;
    record.ExceptionInformation[0] = reinterpret_cast<std::uintptr_t>(UnwindHeaderOf(p));
    return record;
  }

  // Raises the exception of `p` as far as the capture sees it.
  static void Raise(const std::exception_ptr& p) { GetExceptionStackInfo(CxxRaiseOf(p), 0x7000); }

  template <class E>
  static std::exception_ptr Raised(E e) {
    std::exception_ptr p = std::make_exception_ptr(std::move(e));
    Raise(p);
    return p;
  }

  static const Exception& Of(const std::exception_ptr& p) { return dynamic_cast<const Exception&>(*ExceptionOf(p)); }

  FakePlatform platform;
};

}  // namespace ostrevin
