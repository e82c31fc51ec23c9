// RaiseMonitor.h - port: every exception raised in the process, seen before any handler runs (part of the platform ports).
//
// The error report watches raises to record where each one happened:
//
//   Current<RaiseMonitor>().Watch(OnRaise);   // OnRaise(record, stackPointer)
//   ...
//   Current<RaiseMonitor>().Watch(nullptr);   // stop watching
//
// The record is the platform's exception record. A C++ throw or rethrow of
// the program is raised by the runtime with the code kCxxRaiseCode and the
// runtime's exception header as its first parameter (see core/CxxRuntime.h);
// any other code is an external exception raised by the processor or the
// system (an access violation and the like) and has no exception object.
#pragma once

#include <cstdint>

namespace ostrevin {

struct TExceptionRecord {
  std::uint32_t ExceptionCode = 0;
  std::uint32_t ExceptionFlags = 0;
  std::uintptr_t ExceptionRecord = 0;   // address of a nested record, or 0
  std::uintptr_t ExceptionAddress = 0;  // code address of the raise
  std::uint32_t NumberParameters = 0;
  std::uintptr_t ExceptionInformation[15] = {};
};

// The code under which the C++ runtime raises a throw ("GCC" and a space).
inline constexpr std::uint32_t kCxxRaiseCode = 0x20474343;
// The system's thread-naming notification: raised, but no error.
inline constexpr std::uint32_t kThreadNamingCode = 0x406D1388;

// While a thread holds a fault guard, a fault of the processor in the
// program's own code (an access violation, a division by zero) is raised at
// the faulting instruction as EExternalException, so it unwinds like any
// exception to the guard's handler: window procedures and OLE callbacks
// hold one around their work. Without a guard a fault ends the program.
inline thread_local int tFaultGuards = 0;

class TFaultGuard {
 public:
  TFaultGuard() noexcept { ++tFaultGuards; }
  ~TFaultGuard() { --tFaultGuards; }
  TFaultGuard(const TFaultGuard&) = delete;
  TFaultGuard& operator=(const TFaultGuard&) = delete;
};

class RaiseMonitor {
 public:
  static constexpr const wchar_t* kPortName = L"RaiseMonitor";
  virtual ~RaiseMonitor() = default;

  // Called on the raising thread, before any handler runs, for each C++
  // raise and each external exception of the error kind (access violation,
  // division by zero, stack overflow, ...). `stackPointer` is the stack
  // pointer at the raise, where a stack walk of the raising code starts.
  // An observer must not throw; raises inside an observer are not reported
  // to it again.
  using Observer = void (*)(const TExceptionRecord& record, std::uintptr_t stackPointer) noexcept;

  // Installs the one observer; null stops watching.
  virtual void Watch(Observer observer) = 0;
};

}  // namespace ostrevin
