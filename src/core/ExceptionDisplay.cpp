// ExceptionDisplay.cpp - ShowCurrentException, the one way to show an exception (part of VemLXUtils).
#include "core/ExceptionDisplay.h"

#include <cstdio>
#include <typeinfo>
#include <utility>

#include "core/CxxRuntime.h"
#include "core/TextEncoding.h"
#include "core/Exceptions.h"

namespace ostrevin {

namespace {

// Without a GUI the plain display writes to the standard error stream.
void WriteToStandardError(const std::exception& e, bool /*isCurrent*/) {
  const std::string text =
      WideToUtf8(L"Exception " + ExceptionClassName(e) + L": " + ExceptionMessage(e)) + "\n";
  std::fputs(text.c_str(), stderr);
}

ShowExceptionRoutine& InstalledRoutine() {
  static ShowExceptionRoutine routine;
  return routine;
}

PlainExceptionDisplay& InstalledPlainDisplay() {
  static PlainExceptionDisplay display = WriteToStandardError;
  return display;
}

void Show(const std::exception& e, bool isCurrent) {
  if (dynamic_cast<const EAbort*>(&e) != nullptr) return;
  try {
    if (ShowExceptionRoutine& routine = InstalledRoutine()) {
      routine(e);
    } else if (PlainExceptionDisplay& display = InstalledPlainDisplay()) {
      display(e, isCurrent);
    }
  } catch (...) {
    // A display that fails has nowhere left to report to.
  }
}

}  // namespace

ShowExceptionRoutine SetShowExceptionRoutine(ShowExceptionRoutine routine) {
  return std::exchange(InstalledRoutine(), std::move(routine));
}

PlainExceptionDisplay SetPlainExceptionDisplay(PlainExceptionDisplay display) {
  return std::exchange(InstalledPlainDisplay(), std::move(display));
}

void ShowCurrentException(const std::exception* e) noexcept {
  if (e != nullptr) {
    Show(*e, false);
    return;
  }
  // Found without rethrowing it: a raise would renew its stack record.
  if (std::exception* handled = HandledException()) {
    Show(*handled, true);
  } else if (std::current_exception()) {
    Show(Exception(L"Unknown exception"), true);
  }
}

std::wstring ExceptionClassName(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return std::wstring(own->ClassName());
  return Utf8ToWide(typeid(e).name());
}

std::wstring ExceptionStackTrace(const std::exception& e) {
  const auto* own = dynamic_cast<const Exception*>(&e);
  return own != nullptr ? own->StackTrace() : std::wstring();
}

std::wstring ExceptionMessage(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
  return Utf8ToWide(e.what());
}

}  // namespace ostrevin
