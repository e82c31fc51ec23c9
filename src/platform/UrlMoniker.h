// UrlMoniker.h - port: the system's URL moniker service, asked what an address needs (part of the platform ports).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ostrevin {

class UrlMoniker {
 public:
  static constexpr const wchar_t* kPortName = L"UrlMoniker";
  virtual ~UrlMoniker() = default;

  // CoInternetQueryInfo of QUERY_USES_NETWORK for the address, no flags,
  // one DWORD of answer: the answer, or nothing when the call fails (a
  // scheme the service does not know, a local path).
  virtual std::optional<std::uint32_t> QueryUsesNetwork(std::wstring_view url) = 0;
};

}  // namespace ostrevin
