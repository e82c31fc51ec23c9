// UrlMoniker_win.cpp - the URL moniker port over urlmon's CoInternetQueryInfo (part of the platform ports).
#include "platform/Win32Adapters.h"

#include "platform/WinApi_win.h"

#include <urlmon.h>

#include <string>

namespace ostrevin {

namespace {

class Win32UrlMoniker : public UrlMoniker {
 public:
  std::optional<std::uint32_t> QueryUsesNetwork(std::wstring_view url) override {
    // The service reads a NUL-terminated address; a NUL inside ends it there.
    const std::wstring address(url);
    DWORD answer = 0;
    DWORD size = 0;
    const HRESULT result =
        CoInternetQueryInfo(address.c_str(), QUERY_USES_NETWORK, 0, &answer, sizeof answer, &size, 0);
    if (FAILED(result)) return std::nullopt;
    return static_cast<std::uint32_t>(answer);
  }
};

}  // namespace

std::unique_ptr<UrlMoniker> MakeWin32UrlMoniker() { return std::make_unique<Win32UrlMoniker>(); }

}  // namespace ostrevin
