// FakeStackWalker.h - a stack walker whose stacks and address map a test sets.
//
//   platform.Stacks.Stack = {0x1010, 0x2020};
//   platform.Stacks.Locations[0x1010] = {L"ostrevin.exe", L"Saver", L"SaveAll", L"Saver.cpp", 12};
#pragma once

#include <map>

#include "platform/StackWalker.h"

namespace ostrevin {

class FakeStackWalker final : public StackWalker {
 public:
  // What every capture returns (before skipping), innermost first.
  std::vector<std::uintptr_t> Stack;
  std::map<std::uintptr_t, TCodeLocation> Locations;
  // The one module: addresses from ModuleBase on for ModuleSize bytes.
  std::uintptr_t ModuleBase = 0x1000;
  std::uintptr_t ModuleSize = 0x100000;
  // The last capture's arguments.
  bool LastRaw = false;
  unsigned LastSkip = 0;
  std::uintptr_t LastStackPointer = 0;
  int Captures = 0;

  std::vector<std::uintptr_t> CaptureStack(bool raw, unsigned skip, std::uintptr_t stackPointer) noexcept override {
    ++Captures;
    LastRaw = raw;
    LastSkip = skip;
    LastStackPointer = stackPointer;
    if (skip >= Stack.size()) return {};
    return {Stack.begin() + skip, Stack.end()};
  }
  std::optional<TCodeLocation> Locate(std::uintptr_t address) noexcept override {
    auto found = Locations.find(address);
    if (found != Locations.end()) return found->second;
    return std::nullopt;
  }
  std::uintptr_t ModuleCodeOffset(std::uintptr_t address) noexcept override {
    const bool inModule = address >= ModuleBase && address - ModuleBase < ModuleSize;
    return inModule ? address - ModuleBase - 0x1000 : address;
  }
};

}  // namespace ostrevin
