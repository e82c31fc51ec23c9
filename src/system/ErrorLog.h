// ErrorLog.h - errors in the system's event log, and in log files under Wine (part of VemLXUtils).
//
//   LogErrorEvent(L"Could not save \"a.txt\".");   // never raises
//
// Wine keeps no event log that a user could read, so under Wine every error
// also goes into a file of its own:
//   <local app data>\Halvorn\<program>\EventLogs\Log_20240131_142501_000.txt
#pragma once

#include <string>

namespace ostrevin {

// Under Wine first WriteErrorLogFile(text); then reports text as an error
// event of the source named after the program (the executable's base name).
// It is called while another error is being reported, so it never raises:
// a log file that cannot be written and an event log that refuses the
// report are both dropped without a word.
void LogErrorEvent(const std::wstring& text) noexcept;

// Saves text (UTF-16 LE with byte-order mark, each line ending with CR LF)
// into a new file of the folder above, creating the folder with its parents.
// The name carries the local time to the second and the first free number
// from 000 on, so errors of the same second get _000, _001, ...; a name is
// taken only when no file or folder has it. A folder that cannot be made
// raises EVemGeneralError "Could not create <folder>", a file that cannot be
// written EFCreateError.
void WriteErrorLogFile(const std::wstring& text);

}  // namespace ostrevin
