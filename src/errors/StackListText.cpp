// StackListText.cpp - the text form of stack lists and frame lines (part of VemTrxStackInfo).
#include "errors/StackListText.h"

#include <algorithm>

#include "core/DateTime.h"
#include "core/Format.h"
#include "core/TextUtils.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "platform/StackWalker.h"

namespace ostrevin {

namespace {

// ExtractRaiseLocation also looks for this prefix to find the first frame line under a header.
constexpr std::wstring_view kHeader = L"Stack list, generated ";
// How many frame lines under the header are searched for the raise
// machinery and the raise address.
constexpr int kScannedLines = 10;

// Passed as a pointer so that %p prints the address in hexadecimal.
FormatArg Address(std::uintptr_t address) { return reinterpret_cast<const void*>(address); }

std::wstring CaptureTimeText(std::int64_t utcFileTime) {
  // The UTC capture time is shifted to local time, then printed with a four-digit year and
  // two-digit month, day, hour, minute and second.
  const TDateTimeParts t = DecodeFileTime(Current<FileSystem>().ToLocalFileTime(utcFileTime));
  return Format(L"%.4d-%.2d-%.2d %.2d:%.2d:%.2d", {t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second});
}

bool IsMachineryLine(const std::wstring& line) {
  // Either a raise routine or the catch-all handler counts as the start of the raise machinery.
  return IsRaiseRoutine(line) || line.find(kHandleAnyExceptionMarker) != std::wstring::npos;
}

}  // namespace

bool IsRaiseRoutine(std::wstring_view text) {
  for (std::wstring_view marker : kRaiseRoutineMarkers)
    if (text.find(marker) != std::wstring_view::npos) return true;
  return false;
}

bool IsRuntimeExceptionRoutine(std::wstring_view text) {
  return text.find(L"__cxa_") != std::wstring_view::npos || text.find(L"_Unwind_") != std::wstring_view::npos;
}

std::wstring GetLocationText(std::uintptr_t address) {
  StackWalker& walker = Current<StackWalker>();
  const std::optional<TCodeLocation> where = walker.Locate(address);
  // An address without a procedure name is shown as its module code offset in parentheses, then
  // the address in brackets.
  if (!where || where->ProcedureName.empty())
    return Format(L"(%p) [%p]", {Address(walker.ModuleCodeOffset(address)), Address(address)});

  std::wstring procedure = where->ProcedureName;
  const std::wstring& unit = where->UnitName;
  // Drops the unit prefix from a procedure that repeats it. For example, unit "Foo" with procedure
  // "Foo.Bar" is shown as "Foo.Bar", not "Foo.Foo.Bar". The size check keeps the index of the dot
  // in range.
  if (!unit.empty() && procedure.size() > unit.size() && procedure.starts_with(unit) && procedure[unit.size()] == L'.')
    procedure.erase(0, unit.size() + 1);
  if (unit.empty()) return Format(L"[%p] %s", {Address(address), procedure});
  if (where->Line >= 1)
    return Format(L"[%p] %s.%s (Line %u, \"%s\")",
                  {Address(address), unit, procedure, static_cast<std::uint64_t>(where->Line), where->SourceFile});
  return Format(L"[%p] %s.%s", {Address(address), unit, procedure});
}

void FormatStackList(const TStackFrameList& frames, TVemStringList& lines, const TExceptionRecord& record) {
  lines.BeginUpdate();
  try {
    // The list may already hold lines, so every index below is counted from this header.
    const int first = lines.Count();  // the header's position
    lines.Add(std::wstring(kHeader) + CaptureTimeText(frames.CaptureTime));
    for (std::uintptr_t address : frames.Frames) lines.Add(GetLocationText(address));

    const std::wstring raiseAddress = Format(L"%p", {Address(record.ExceptionAddress)});
    int machinery = -1;
    bool addressShown = false;
    // The list's last line is not examined.
    const int end = std::min(first + kScannedLines + 1, lines.Count() - 1);
    for (int i = first + 1; i < end; ++i) {
      // Only the first machinery line is kept as the cut point.
      if (machinery < 0 && IsMachineryLine(lines[i])) machinery = i;
      if (lines[i].find(raiseAddress) != std::wstring::npos) addressShown = true;
    }
    if (machinery > 0) {
      // Stale return addresses into the runtime's exception routines that
      // follow the raise routine go with it.
      while (machinery + 1 < lines.Count() && IsRuntimeExceptionRoutine(lines[machinery + 1])) ++machinery;
      // Deletes the machinery lines and every frame line above them, keeping the header. Deleting
      // from the bottom up keeps the lower indices valid.
      for (int i = machinery; i > first; --i) lines.Delete(i);
    }
    // The located raise address goes directly under the header.
    if (!addressShown) lines.Insert(first + 1, L">> " + GetLocationText(record.ExceptionAddress));
  } catch (...) {
    // EndUpdate is paired with BeginUpdate on the error path as well, and the exception is then
    // raised again.
    lines.EndUpdate();
    throw;
  }
  lines.EndUpdate();
}

std::wstring GetCurrentStackTrace(bool raw, unsigned skip, std::uintptr_t firstCaller) {
  // One more level is skipped so that this function's own frame is left out.
  std::vector<std::uintptr_t> frames = Current<StackWalker>().CaptureStack(raw, skip + 1, 0);
  // A known caller address, when given, becomes the first line.
  if (firstCaller != 0) frames.insert(frames.begin(), firstCaller);
  std::wstring text;
  for (std::uintptr_t address : frames) {
    text += GetLocationText(address);
    text += L"\r\n";
  }
  return text;
}

std::wstring ExtractRaiseLocation(std::wstring_view stackTrace) {
  TVemStringList lines;
  lines.SetText(stackTrace);
  // Only the first line after a header counts, and the search ends there.
  for (int i = 1; i < lines.Count(); ++i) {
    if (!lines[i - 1].starts_with(kHeader)) continue;
    const std::wstring& frame = lines[i];
    const std::size_t bracket = frame.find(L']');
    if (bracket == std::wstring::npos) return {};
    const std::wstring rest = frame.substr(bracket + 1);
    const std::size_t parenthesis = rest.find(L'(');
    if (parenthesis == std::wstring::npos) return {};
    return Trim(rest.substr(0, parenthesis));
  }
  return {};
}

std::wstring ExtractUnitName(std::wstring_view located) {
  const std::size_t dot = located.find(L'.');
  return dot == std::wstring_view::npos ? std::wstring() : std::wstring(located.substr(0, dot));
}

std::wstring ExtractMethodName(std::wstring_view located) {
  const std::size_t dot = located.find(L'.');
  return dot == std::wstring_view::npos ? std::wstring() : std::wstring(located.substr(dot + 1));
}

}  // namespace ostrevin
