// StackInfo.h - the record of where each exception was raised, and the event-log entries of the first raises (part of VemTrxStackInfo).
//
// At start-up the stack-information module watches every raise of the
// process (platform/RaiseMonitor.h). Each raise of an Exception leaves a
// TStackInfoList on the exception object: the return addresses of the
// raising code, the raw exception record and the text of the exceptions
// that were being handled meanwhile. Its text form is Exception::StackTrace():
//
//   catch (const Exception& e) {
//     e.StackTrace();   // "Stack list, generated 12/12/2026 21:34:02\r\n[...] ..."
//   }
//
// The first 50 raises of a run also write an entry to the event log
// (system/ErrorLog.h); a silent abort uses one up without writing.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/RaiseMonitor.h"

namespace ostrevin {

// The stack walker's result: when it was taken (a file time in UTC, turned
// into local time when shown), and the return addresses from the innermost
// outwards.
struct TStackFrameList {
  std::int64_t CaptureTime = 0;
  std::vector<std::uintptr_t> Frames;
};

struct TStackInfoList {
  // Replaced when the same exception object is raised again.
  std::unique_ptr<TStackFrameList> stackTrace;
  // The raw record of the last raise.
  TExceptionRecord ExceptRec;
  // The exceptions that were being handled at a raise, or the earlier
  // traces of this one; only grows.
  std::wstring InnerExceptStackTrace;

  // Appends "<class>: <message>", a rule and X's StackTrace; nothing for null.
  void AddToInnerExceptStackTrace(const std::exception* x);
};

// How many more raises may write an event-log entry in this process.
inline constexpr int kEventLogEntries = 50;

// The capture hook: a new or renewed record for the raise `record`, whose
// raising code's stack starts at `stackPointer`. Attaches it to the raised
// Exception, writes the event-log entry while the budget lasts, and returns
// it; null for the thread-naming notification. Never raises.
std::shared_ptr<TStackInfoList> GetExceptionStackInfo(const TExceptionRecord& record,
                                                      std::uintptr_t stackPointer) noexcept;
// The render hook: the record's text; empty for null.
std::wstring GetStackInfoString(const TStackInfoList* info);
// The clean-up hook: frees a record.
void CleanUpStackInfo(TStackInfoList* info) noexcept;

// The exception object of a C++ raise record, or null (external exceptions,
// objects that are no std::exception).
std::exception* ExceptionObjectOf(const TExceptionRecord& record) noexcept;

// The record of the raise as the report shows it: for a C++ raise the
// address is the return address into the code that threw (the frame after
// the runtime's raise routines) instead of one inside the runtime.
TExceptionRecord ReportedRecord(const TStackInfoList& info) noexcept;

// Start-up and exit of the module: installs and removes the three hooks
// and starts watching raises. The event-log budget is not reset.
void InitializeVemTrxStackInfo();
void FinalizeVemTrxStackInfo() noexcept;

// Remaining event-log entries (for tests and the bench).
int RemainingEventLogEntries() noexcept;
void SetRemainingEventLogEntries(int count) noexcept;

}  // namespace ostrevin
