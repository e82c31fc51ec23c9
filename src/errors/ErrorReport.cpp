// ErrorReport.cpp - the details text of the error report (part of VemTrxStackInfo).
#include "errors/ErrorReport.h"

#include "core/CxxRuntime.h"
#include "core/ExceptionDisplay.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "errors/StackInfo.h"
#include "platform/OleError.h"
#include "system/ErrorLog.h"
#include "system/FileVersion.h"
#include "system/Paths.h"

namespace ostrevin {

namespace {

// Rules of 37 dashes framing the program-and-version line at the top of the details; the shorter
// 26-dash rule frames the extra-info banner of an exception block.
constexpr std::wstring_view kProgramRule = L"-------------------------------------";
constexpr std::wstring_view kExtraRule = L"--------------------------";

// A function-local static, so the hook exists on first use; it stays an empty std::function until
// SetExtraDetailsHook installs one, and BuildDetails tests it for that.
ExtraDetailsHook& InstalledExtraDetails() {
  static ExtraDetailsHook hook;
  return hook;
}

// Where the reported exception was raised: the same address heads every
// block of its chain.
std::uintptr_t RaiseAddressOfReported(const std::exception& e) {
  // Only the library's own Exception type carries stack info; any other exception, or one without
  // stack info, gives 0, which prints as a null address.
  const auto* own = dynamic_cast<const Exception*>(&e);
  if (own == nullptr || own->StackInfo() == nullptr) return 0;
  return ReportedRecord(*own->StackInfo()).ExceptionAddress;
}

}  // namespace

// Replaces any earlier hook; passing an empty function switches the extra details off again.
void SetExtraDetailsHook(ExtraDetailsHook hook) { InstalledExtraDetails() = std::move(hook); }

const std::exception* InnerExceptionOf(const std::exception& e) noexcept {
  const auto* own = dynamic_cast<const Exception*>(&e);
  // A std::exception that is not an Exception has no inner exception, so it ends the chain that
  // BuildDetails walks.
  return own != nullptr ? ExceptionOf(own->InnerException()) : nullptr;
}

// The block is built as one CRLF-joined text and then split again, so that multi-line parts
// (message, extra info, trace) become separate lines and each of them gets the indent.
void AddExceptionReport(TVemStringList& lines, const std::exception& x, int indent, std::uintptr_t raiseAddress) {
  std::wstring block;
  auto add = [&](std::wstring_view line) {
    block += line;
    block += L"\r\n";
  };
  add(L"Exception class: " + ExceptionClassName(x));
  // The same raiseAddress is passed for every block of the chain, so inner exceptions show the
  // outer exception's raise address, not their own.
  add(Format(L"Exception address: %p", {reinterpret_cast<const void*>(raiseAddress)}));
  add(L"Exception message: " + ExceptionMessage(x));
  if (const auto* ole = dynamic_cast<const EOleSysError*>(&x))
    add(Format(L"OLE Exception Code: 0x%0:.8x (%0:d)", {static_cast<std::int64_t>(ole->ErrorCode())}));
  if (const IExtraErrorInfo* extra = QueryExtraErrorInfo(x)) {
    add(kExtraRule);
    add(L"---- Extra Info BEGIN ----");
    add(kExtraRule);
    add(extra->GetExtraErrorInfo());
    add(kExtraRule);
    add(L"----- Extra Info END -----");
    add(kExtraRule);
  }
  // 100 - indent dashes plus indent spaces keep every rule ending at column 100; at indent 8 the
  // rule is 92 dashes.
  const std::wstring rule(static_cast<std::size_t>(100 - indent), L'-');
  add(rule);
  // An empty trace is left out, so the two rules then stand next to each other.
  if (const std::wstring trace = ExceptionStackTrace(x); !trace.empty()) add(trace);
  add(rule);

  TVemStringList split;
  split.SetText(block);
  const std::wstring prefix(static_cast<std::size_t>(indent), L' ');
  // BeginUpdate/EndUpdate wrap the appends as one batch on the target list.
  lines.BeginUpdate();
  for (int i = 0; i < split.Count(); ++i) lines.Add(prefix + split[i]);
  lines.EndUpdate();
}

void BuildDetails(const TReportSubject& subject, TVemStringList& lines) {
  lines.Add(std::wstring(kProgramRule));
  const TVersion version = GetAppVersion();
  // For example "ostrevin: 1.0 r0", the executable's base name followed by the version.
  lines.Add(ExtractFileBaseName(GetAppExeName()) +
            Format(L": %d.%d r%d", {static_cast<int>(version.FMajor), static_cast<int>(version.FMinor),
                                     static_cast<int>(version.FRelease)}));
  lines.Add(std::wstring(kProgramRule));

  if (subject.Exception != nullptr) {
    // Taken once from the outermost exception and shared by every block below.
    const std::uintptr_t raiseAddress = RaiseAddressOfReported(*subject.Exception);
    int indent = 0;
    // The indent grows by 4 per level of the chain: 0, 4, 8 and so on.
    for (const std::exception* x = subject.Exception; x != nullptr; x = InnerExceptionOf(*x), indent += 4)
      AddExceptionReport(lines, *x, indent, raiseAddress);
  }

  if (!subject.ActiveControls.empty()) {
    lines.Add(L"Active Controls hierarchy:");
    for (const TActiveControl& control : subject.ActiveControls)
      lines.Add(control.ClassName + L" \"" + control.Name + L"\"");
    // An unindented 100-dash rule closes the controls list.
    lines.Add(std::wstring(100, L'-'));
  }

  if (const ExtraDetailsHook& hook = InstalledExtraDetails()) {
    TVemStringList extra;
    // The hook fills a list of its own, which is then appended after everything else.
    hook(extra);
    lines.AddStrings(extra);
  }
}

// Two separate try blocks: a failure while writing the dialog's details still lets the secondary
// exception be logged. The dialog is marked as logged only after LogErrorEvent returns, so a
// failed write is tried again with the next secondary exception.
void LogSecondaryException(const std::exception& x, TOpenReport* openDialog) noexcept {
  try {
    if (openDialog != nullptr && !openDialog->DetailsLogged()) {
      const std::wstring details = openDialog->DetailsForLog();
      LogErrorEvent(details);
      openDialog->MarkDetailsLogged();
    }
  } catch (...) {
  }
  try {
    LogErrorEvent(L"<----Secondary Exception Stack Trace---->\r\n" + ExceptionClassName(x) + L"\r\n" +
                  ExceptionMessage(x) + L"\r\n\r\n" + ExceptionStackTrace(x));
  } catch (...) {
  }
}

}  // namespace ostrevin
