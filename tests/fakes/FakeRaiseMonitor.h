// FakeRaiseMonitor.h - a raise monitor that a test drives by hand.
//
//   platform.Raises.Raise(record, 0x7000);   // as if the process raised it
#pragma once

#include "platform/RaiseMonitor.h"

namespace ostrevin {

class FakeRaiseMonitor final : public RaiseMonitor {
 public:
  Observer Watching = nullptr;

  void Watch(Observer observer) override { Watching = observer; }
  void Raise(const TExceptionRecord& record, std::uintptr_t stackPointer) const {
    if (Watching != nullptr) Watching(record, stackPointer);
  }
};

}  // namespace ostrevin
