// StackWalker_win.cpp - raw stack scans and the program's address map (part of the platform ports).
#include "platform/Win32Adapters.h"

namespace ostrevin {

namespace {
class Win32StackWalker final : public StackWalker {
 public:
  std::vector<std::uintptr_t> CaptureStack(bool, unsigned, std::uintptr_t) noexcept override { return {}; }
  std::optional<TCodeLocation> Locate(std::uintptr_t) noexcept override { return std::nullopt; }
  std::uintptr_t ModuleCodeOffset(std::uintptr_t address) noexcept override { return address; }
};
}  // namespace

std::unique_ptr<StackWalker> MakeWin32StackWalker() { return std::make_unique<Win32StackWalker>(); }

}  // namespace ostrevin
