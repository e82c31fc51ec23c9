// StackListText.h - the text form of stack lists and frame lines (part of VemTrxStackInfo).
//
//   Stack list, generated 12/12/2026 21:34:02
//   [000000014001A2B0] AttachmentSaver.SaveAttachments (Line 52, "AttachmentSaver.cpp")
//   (0000000000012345) [00007FFB12346345]
//
// A located frame names unit, procedure, line and source file; an address
// outside the program's address map shows its offset in its module's code
// and itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/StringList.h"
#include "errors/StackInfo.h"

namespace ostrevin {

// Names of the runtime's routines that raise an exception (in place of the
// raise routine) and that turn a system exception into a handled one (in
// place of the catch-all handler): the frames above them lie inside the
// raise machinery and are cut from a stack list.
inline constexpr std::wstring_view kRaiseRoutineMarkers[] = {L"__cxa_throw", L"__cxa_rethrow",
                                                             L"rethrow_exception"};
inline constexpr std::wstring_view kHandleAnyExceptionMarker = L"OnVectoredRaise";

// Whether a frame line or procedure name names a raise routine.
bool IsRaiseRoutine(std::wstring_view text);

// Whether a frame line or procedure name is one of the runtime's exception
// routines ("__cxa_allocate_exception", "_Unwind_RaiseException", ...). A
// raw stack scan finds stale return addresses into them between the raise
// routine and the thrower; they are cut with the raise machinery.
bool IsRuntimeExceptionRoutine(std::wstring_view text);

// Appends the header and one line per frame of `frames` to `lines`, cuts
// the raise machinery and adds the ">> " line of the raise address when no
// frame shows it. `record` is the raise's record with its raise address.
void FormatStackList(const TStackFrameList& frames, TVemStringList& lines, const TExceptionRecord& record);

// One frame line for `address`.
std::wstring GetLocationText(std::uintptr_t address);

// The calling thread's stack as frame lines, each ending in CR LF, without
// header; skips `skip` + 1 levels.
std::wstring GetCurrentStackTrace(bool raw, unsigned skip, std::uintptr_t firstCaller);

// "Unit.Procedure" of the first frame after the stack list's header; empty
// when there is none or it is not located with a line.
std::wstring ExtractRaiseLocation(std::wstring_view stackTrace);
// The text before / after the first "."; empty without one.
std::wstring ExtractUnitName(std::wstring_view located);
std::wstring ExtractMethodName(std::wstring_view located);

}  // namespace ostrevin
