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
