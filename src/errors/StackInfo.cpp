// StackInfo.cpp - the record of where each exception was raised, and the event-log entries of the first raises (part of VemTrxStackInfo).
#include "errors/StackInfo.h"

#include <algorithm>

#include "core/CxxRuntime.h"
#include "core/ExceptionDisplay.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/StringList.h"
#include "core/TextUtils.h"
#include "errors/StackListText.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "platform/StackWalker.h"
#include "system/ErrorLog.h"

namespace ostrevin {

namespace {

constexpr std::wstring_view kRule32 = L"--------------------------------";

// A plain counter: an occasional lost decrement under concurrent raises on
// several threads is tolerated.
int gRemainingEventLogEntries = kEventLogEntries;

// The record of the thread's last fault: a fault inside a fault guard is
// raised again at once as EExternalException, which takes this record.
thread_local std::shared_ptr<TStackInfoList> tLastFault;

void CaptureFrames(TStackInfoList& info, std::uintptr_t stackPointer) {
  auto frames = std::make_unique<TStackFrameList>();
  frames->CaptureTime = Current<FileSystem>().CurrentFileTime();
  frames->Frames = Current<StackWalker>().CaptureStack(true, 0, stackPointer);
  info.stackTrace = std::move(frames);
}

void WriteEventLogEntry(const TStackInfoList& info, const std::exception* raised) {
  const TExceptionRecord record = ReportedRecord(info);
  TVemStringList lines;
  if (raised != nullptr) {
    lines.Add(ExceptionClassName(*raised) + L": " + ExceptionMessage(*raised));
  } else {
    lines.Add(Format(L"External Exception: %.8x", {static_cast<std::uint64_t>(record.ExceptionCode)}));
  }
  lines.Add(Format(L"Exception Address: %p", {reinterpret_cast<const void*>(record.ExceptionAddress)}));
  lines.Add(std::wstring(kRule32));
  if (info.stackTrace != nullptr) FormatStackList(*info.stackTrace, lines, record);
  LogErrorEvent(lines.Text());
}

}  // namespace

void TStackInfoList::AddToInnerExceptStackTrace(const std::exception* x) {
  if (x == nullptr) return;
  // X may be the exception this record belongs to: render it before growing.
  std::wstring entry = ExceptionClassName(*x) + L": " + ExceptionMessage(*x) + L"\r\n";
  entry += kRule32;
  entry += L"\r\n";
  entry += ExceptionStackTrace(*x);
  if (!InnerExceptStackTrace.empty()) {
    InnerExceptStackTrace += L"\r\n";
    InnerExceptStackTrace += kRule32;
    InnerExceptStackTrace += L"\r\n";
  }
  InnerExceptStackTrace += entry;
}

std::exception* ExceptionObjectOf(const TExceptionRecord& record) noexcept {
  if (record.ExceptionCode != kCxxRaiseCode || record.NumberParameters < 1) return nullptr;
  return ThrownException(reinterpret_cast<const void*>(record.ExceptionInformation[0]));
}

std::shared_ptr<TStackInfoList> GetExceptionStackInfo(const TExceptionRecord& record,
                                                      std::uintptr_t stackPointer) noexcept {
  try {
    if (record.ExceptionCode == kThreadNamingCode) return nullptr;
    std::exception* raised = ExceptionObjectOf(record);
    const auto* raisedOwn = dynamic_cast<const Exception*>(raised);

    if (dynamic_cast<const EExternalException*>(raised) != nullptr && raisedOwn->StackInfo() == nullptr &&
        tLastFault != nullptr) {
      raisedOwn->SetStackInfo(std::move(tLastFault));
      return raisedOwn->SharedStackInfo();
    }

    std::shared_ptr<TStackInfoList> info = raisedOwn != nullptr ? raisedOwn->SharedStackInfo() : nullptr;
    if (info != nullptr) {
      // The same object raised again: its earlier trace stays as inner text.
      info->AddToInnerExceptStackTrace(raised);
    } else {
      info = std::shared_ptr<TStackInfoList>(new TStackInfoList, CleanUpStackInfo);
    }
    CaptureFrames(*info, stackPointer);
    info->ExceptRec = record;

    const std::exception* handled = HandledException();
    const bool hasInner = raisedOwn != nullptr && raisedOwn->InnerException() != nullptr;
    if (handled != nullptr && handled != raised && !hasInner) info->AddToInnerExceptStackTrace(handled);

    if (raisedOwn != nullptr) raisedOwn->SetStackInfo(info);
    if (record.ExceptionCode != kCxxRaiseCode) tLastFault = info;

    if (gRemainingEventLogEntries > 0) {
      --gRemainingEventLogEntries;
      if (dynamic_cast<const EAbort*>(raised) == nullptr) WriteEventLogEntry(*info, raised);
    }
    return info;
  } catch (...) {
    // Raising from here would replace the exception being raised.
    return nullptr;
  }
}

std::wstring GetStackInfoString(const TStackInfoList* info) {
  if (info == nullptr) return {};
  TVemStringList lines;
  if (info->stackTrace != nullptr) FormatStackList(*info->stackTrace, lines, ReportedRecord(*info));
  if (!info->InnerExceptStackTrace.empty()) {
    lines.Add(L"    " + std::wstring(kRule32));
    TVemStringList inner;
    inner.SetText(info->InnerExceptStackTrace);
    for (int i = 0; i < inner.Count(); ++i) lines.Add(L"    " + inner[i]);
  }
  return Trim(lines.Text());
}

void CleanUpStackInfo(TStackInfoList* info) noexcept { delete info; }

TExceptionRecord ReportedRecord(const TStackInfoList& info) noexcept {
  TExceptionRecord record = info.ExceptRec;
  if (record.ExceptionCode != kCxxRaiseCode || info.stackTrace == nullptr) return record;
  const std::vector<std::uintptr_t>& frames = info.stackTrace->Frames;
  StackWalker& walker = Current<StackWalker>();
  auto procedureOf = [&](std::uintptr_t address) {
    const std::optional<TCodeLocation> where = walker.Locate(address);
    return where ? where->ProcedureName : std::wstring();
  };
  // The raise routine lies within the first frames; the thrower is the
  // first frame after it that is none of the runtime's exception routines.
  const std::size_t scanned = std::min<std::size_t>(frames.size(), 10);
  std::size_t i = 0;
  while (i < scanned && !IsRaiseRoutine(procedureOf(frames[i]))) ++i;
  if (i == scanned) return record;
  ++i;
  while (i < frames.size() && IsRuntimeExceptionRoutine(procedureOf(frames[i]))) ++i;
  if (i < frames.size()) record.ExceptionAddress = frames[i];
  return record;
}

namespace {
void OnRaise(const TExceptionRecord& record, std::uintptr_t stackPointer) noexcept {
  GetExceptionStackInfo(record, stackPointer);
}
}  // namespace

void InitializeVemTrxStackInfo() {
  Exception::SetStackInfoRenderHook(GetStackInfoString);
  Current<RaiseMonitor>().Watch(OnRaise);
}

void FinalizeVemTrxStackInfo() noexcept {
  if (RaiseMonitor* monitor = PortSlot<RaiseMonitor>()) monitor->Watch(nullptr);
  Exception::SetStackInfoRenderHook(nullptr);
}

int RemainingEventLogEntries() noexcept { return gRemainingEventLogEntries; }
void SetRemainingEventLogEntries(int count) noexcept { gRemainingEventLogEntries = count; }

}  // namespace ostrevin
