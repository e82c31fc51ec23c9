// NetworkSetupFuzz.cpp - the proxy in what the Mac's networksetup prints for a network service.
//
// Input: the host's output, UTF-16 LE. ParseNetworkSetupProxy takes any
// text without raising. Its proxy is empty unless the output says "yes"
// somewhere; otherwise it is one line's server, or that server, ":" and
// another line's port: no line break, no blank at either end, and read back
// from a listing of its own it comes out unchanged.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "internet/InternetPolicy.h"

using namespace ostrevin;

namespace {

// Whether Proxy is a text of the output, or two texts of it joined by ":".
bool MadeOfTheOutput(const std::wstring& output, const std::wstring& proxy) {
  if (output.find(proxy) != std::wstring::npos) return true;
  for (std::wstring::size_type colon = proxy.find(L':'); colon != std::wstring::npos;
       colon = proxy.find(L':', colon + 1)) {
    if (output.find(proxy.substr(0, colon)) != std::wstring::npos &&
        output.find(proxy.substr(colon + 1)) != std::wstring::npos)
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TFuzzInput in(data, size);
  const std::wstring output = in.RestText();

  const std::wstring proxy = ParseNetworkSetupProxy(output);
  if (proxy.empty()) return 0;
  FUZZ_CHECK(FoldCase(output).find(L"yes") != std::wstring::npos, output, proxy);
  FUZZ_CHECK(proxy.find_first_of(L"\r\n") == std::wstring::npos, output, proxy);
  FUZZ_CHECK(Trim(proxy) == proxy, output, proxy);
  FUZZ_CHECK(MadeOfTheOutput(output, proxy), output, proxy);
  const std::wstring again = ParseNetworkSetupProxy(L"Enabled: Yes\nServer: " + proxy + L"\nPort:\n");
  FUZZ_CHECK(again == proxy, output, proxy, again);
  return 0;
}
