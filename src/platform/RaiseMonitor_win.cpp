// RaiseMonitor_win.cpp - every raise of the process through a vectored exception handler (part of the platform ports).
//
// A vectored handler runs on the raising thread before any frame's handler.
// It sees each C++ throw and rethrow as kCxxRaiseCode (the runtime raises
// them with RaiseException), and the processor's and system's exceptions
// with their own codes. Of the latter only errors (severity bits 11, no
// customer bit) raised in the program's own code count: warnings, debugger
// notifications, the C++ runtime's unwinding, and the faults that system
// libraries provoke and handle themselves are not raises of the program.
#include <atomic>

#include "core/Exceptions.h"
#include "core/Format.h"

#include "platform/WinApi_win.h"
#include "platform/Win32Adapters.h"

namespace ostrevin {

namespace {

std::atomic<RaiseMonitor::Observer> gObserver{nullptr};
// Set while the observer runs on this thread: raises inside it are its own.
thread_local bool tInObserver = false;

bool IsProgramFault(const EXCEPTION_RECORD& raw) {
  if ((raw.ExceptionCode & 0xF0000000u) != 0xC0000000u) return false;
  HMODULE module = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(raw.ExceptionAddress), &module) &&
         module == GetModuleHandleW(nullptr);
}

// The fault that RaiseFault raises, per thread.
thread_local EXCEPTION_RECORD tFault;

std::wstring FaultMessage(const EXCEPTION_RECORD& fault) {
  const auto address = reinterpret_cast<const void*>(fault.ExceptionAddress);
  if (fault.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && fault.NumberParameters >= 2) {
    const wchar_t* kind = fault.ExceptionInformation[0] == 1   ? L"Write"
                          : fault.ExceptionInformation[0] == 8 ? L"Execution"
                                                               : L"Read";
    return Format(L"Access violation at address %p. %s of address %p.",
                  {address, kind, reinterpret_cast<const void*>(fault.ExceptionInformation[1])});
  }
  return Format(L"External exception %.8x at address %p.",
                {static_cast<std::uint64_t>(fault.ExceptionCode), address});
}

// Entered in place of the faulting instruction, as if it had called this:
// the exception unwinds through the faulting function (the program is
// built so that every instruction that can fault may throw). The stack may
// be entered unaligned from a function without a frame.
[[noreturn, gnu::noinline, gnu::force_align_arg_pointer]] void RaiseFault() {
  throw EExternalException(FaultMessage(tFault), tFault.ExceptionCode);
}

// Named so that stack lists can cut the frames of the raise machinery,
// which all lie above this one.
extern "C" LONG CALLBACK OnVectoredRaise(EXCEPTION_POINTERS* pointers) {
  const RaiseMonitor::Observer observer = gObserver.load(std::memory_order_acquire);
  const EXCEPTION_RECORD* raw = pointers->ExceptionRecord;
  if (observer == nullptr || tInObserver) return EXCEPTION_CONTINUE_SEARCH;
  if (raw->ExceptionCode != kCxxRaiseCode && !IsProgramFault(*raw))
    return EXCEPTION_CONTINUE_SEARCH;

  TExceptionRecord record;
  record.ExceptionCode = raw->ExceptionCode;
  record.ExceptionFlags = raw->ExceptionFlags;
  record.ExceptionRecord = reinterpret_cast<std::uintptr_t>(raw->ExceptionRecord);
  record.ExceptionAddress = reinterpret_cast<std::uintptr_t>(raw->ExceptionAddress);
  record.NumberParameters = raw->NumberParameters > EXCEPTION_MAXIMUM_PARAMETERS
                                ? EXCEPTION_MAXIMUM_PARAMETERS
                                : raw->NumberParameters;
  for (DWORD i = 0; i < record.NumberParameters; ++i) record.ExceptionInformation[i] = raw->ExceptionInformation[i];

  tInObserver = true;
  observer(record, static_cast<std::uintptr_t>(pointers->ContextRecord->Rsp));
  tInObserver = false;

  if (raw->ExceptionCode != kCxxRaiseCode && tFaultGuards > 0) {
    // Continue in RaiseFault, with the faulting instruction as its return
    // address (one byte on, since the unwinder looks up the byte before a
    // return address).
    tFault = *raw;
    CONTEXT* context = pointers->ContextRecord;
    context->Rsp -= sizeof(DWORD64);
    *reinterpret_cast<DWORD64*>(context->Rsp) = context->Rip + 1;
    context->Rip = reinterpret_cast<DWORD64>(&RaiseFault);
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

class Win32RaiseMonitor final : public RaiseMonitor {
 public:
  ~Win32RaiseMonitor() override { Watch(nullptr); }

  void Watch(Observer observer) override {
    gObserver.store(observer, std::memory_order_release);
    if (observer != nullptr && FHandler == nullptr) {
      FHandler = AddVectoredExceptionHandler(1, OnVectoredRaise);
    } else if (observer == nullptr && FHandler != nullptr) {
      RemoveVectoredExceptionHandler(FHandler);
      FHandler = nullptr;
    }
  }

 private:
  void* FHandler = nullptr;
};

}  // namespace

std::unique_ptr<RaiseMonitor> MakeWin32RaiseMonitor() { return std::make_unique<Win32RaiseMonitor>(); }

}  // namespace ostrevin
