// ErrorReport.h - the details text of the error report (part of VemTrxStackInfo).
//
// The exception dialog shows, copies, saves and mails this text:
//
//   -------------------------------------
//   ostrevin: 1.0 r0
//   -------------------------------------
//   Exception class: EOleSysError
//   Exception address: 000000014001A2B0
//   Exception message: The file cannot be written.
//   OLE Exception Code: 0x80030070 (-2147286928)
//   ----------------------------------------------------------------------------------------------------
//   Stack list, generated ...
//   ----------------------------------------------------------------------------------------------------
//
// and the same block for each inner exception, indented by 4 more spaces.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "core/StringList.h"

namespace ostrevin {

// A control of the window hierarchy that had the focus: "%s "%s"".
struct TActiveControl {
  std::wstring ClassName;
  std::wstring Name;
};

// What the details are built from: the reported exception and the focused
// control with its parents up to the top-level window (innermost first;
// empty when no control had the focus).
struct TReportSubject {
  const std::exception* Exception = nullptr;
  std::vector<TActiveControl> ActiveControls;
};

// Adds lines to the end of the details; installed by a host application.
using ExtraDetailsHook = std::function<void(TVemStringList& lines)>;
void SetExtraDetailsHook(ExtraDetailsHook hook);

// Appends one exception's block, every line prefixed with `indent` spaces.
// `raiseAddress` is the address of the exception being handled.
void AddExceptionReport(TVemStringList& lines, const std::exception& x, int indent,
                        std::uintptr_t raiseAddress);

// Appends the whole details text: program and version, the exception chain,
// the focused controls and the extra details.
void BuildDetails(const TReportSubject& subject, TVemStringList& lines);

// The inner exception of `e` (Exception::InnerException), or null.
const std::exception* InnerExceptionOf(const std::exception& e) noexcept;

// The event-log entry of an exception that arrives while the exception
// dialog is open. `openDialog` (null: none) writes the dialog's details
// first, once. Never raises.
class TOpenReport {
 public:
  virtual ~TOpenReport() = default;
  // The details text, built first when it was not; called at most once.
  virtual std::wstring DetailsForLog() = 0;
  virtual bool DetailsLogged() const = 0;
  virtual void MarkDetailsLogged() = 0;
};
void LogSecondaryException(const std::exception& x, TOpenReport* openDialog) noexcept;

}  // namespace ostrevin
