// EventLog.h - port: the system's event log (part of the platform ports).
//
//   if (!Current<EventLog>().ReportError(L"ostrevin", L"Could not save")) ...  // nothing else to do
#pragma once

#include <string_view>

namespace ostrevin {

class EventLog {
 public:
  static constexpr const wchar_t* kPortName = L"EventLog";
  virtual ~EventLog() = default;
  // Registers SourceName as an event source of the local computer, reports
  // one error event (category 0, event identifier 0, no user) with Text as
  // its only string, and deregisters the source again, also when the report
  // fails. False when the source cannot be registered or the event is not
  // reported; a failure raises nothing.
  virtual bool ReportError(std::wstring_view sourceName, std::wstring_view text) = 0;
};

}  // namespace ostrevin
