// HostReportsFuzz.cpp - what the host beneath Wine prints about itself: sw_vers and cmd's banner.
//
// Input: the host's output, UTF-16 LE. Both readings take any text without
// raising: the Mac's description is "n/a" exactly when the output names no
// product, else it holds the product's name; the version of the banner is
// one line of the output (or "unknown" when there is none).
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/StringList.h"
#include "core/TextUtils.h"
#include "system/WineHost.h"

using namespace ostrevin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TFuzzInput in(data, size);
  const std::wstring output = in.RestText();

  TVemStringList lines;
  lines.SetText(output);
  lines.SetNameValueSeparator(L':');
  const std::wstring product = Trim(lines.Values(L"ProductName"));
  const std::wstring mac = MacVersionFromSwVers(output);
  if (product.empty()) {
    FUZZ_CHECK(mac == L"n/a", output, mac);
  } else {
    FUZZ_CHECK(mac.rfind(product, 0) == 0, output, mac);
  }

  const std::wstring version = VersionFromBanner(output);
  FUZZ_CHECK(!version.empty(), output);
  FUZZ_CHECK(version.find_first_of(L"\r\n") == std::wstring::npos, output, version);
  if (version != L"unknown") {
    // Brackets become spaces; what is left is part of a line of the output.
    std::wstring plain = output;
    for (wchar_t& c : plain)
      if (c == L'[' || c == L']') c = L' ';
    FUZZ_CHECK(plain.find(version) != std::wstring::npos, output, version);
  }
  return 0;
}
