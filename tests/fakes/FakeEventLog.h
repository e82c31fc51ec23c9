// FakeEventLog.h - an event log that keeps the reports in memory, and can refuse them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/EventLog.h"

namespace ostrevin {

class FakeEventLog : public EventLog {
 public:
  struct Report {
    std::wstring Source;
    std::wstring Text;
  };

  bool ReportError(std::wstring_view sourceName, std::wstring_view text) override {
    if (Fails) return false;
    Reports.push_back({std::wstring(sourceName), std::wstring(text)});
    return true;
  }

  // The error events reported so far, oldest first.
  std::vector<Report> Reports;
  // Every report fails, as with a source that cannot be registered.
  bool Fails = false;
};

}  // namespace ostrevin
