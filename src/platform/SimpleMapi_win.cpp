// SimpleMapi_win.cpp - the Simple MAPI port over MAPI32.DLL (part of the platform ports).
#include "platform/Win32Adapters.h"

#include "core/Exceptions.h"

namespace ostrevin {

namespace {
class Win32SimpleMapi final : public SimpleMapi {
 public:
  std::uint32_t SendMail(const TSimpleMapiMessage&, std::uint32_t) override {
    throw Exception(L"Mapi32.dll is not available at this time.");
  }
};
}  // namespace

std::unique_ptr<SimpleMapi> MakeWin32SimpleMapi() { return std::make_unique<Win32SimpleMapi>(); }

}  // namespace ostrevin
