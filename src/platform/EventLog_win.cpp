// EventLog_win.cpp - the EventLog port over the Win32 event-log API (part of the platform ports).
#include "platform/Win32Adapters.h"
#include "platform/WinApi_win.h"

#include <string>

namespace ostrevin {

namespace {

class Win32EventLog : public EventLog {
 public:
  bool ReportError(std::wstring_view sourceName, std::wstring_view text) override {
    const std::wstring source(sourceName);
    const std::wstring message(text);
    HANDLE log = RegisterEventSourceW(nullptr, source.c_str());
    if (log == nullptr) return false;
    const wchar_t* strings[] = {message.c_str()};
    const bool reported = ReportEventW(log, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr) != FALSE;
    DeregisterEventSource(log);
    return reported;
  }
};

}  // namespace

std::unique_ptr<EventLog> MakeWin32EventLog() { return std::make_unique<Win32EventLog>(); }

}  // namespace ostrevin
