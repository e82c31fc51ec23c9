// InternetPolicy.h - whether the program may use the internet, and what it says when it may not (part of VemLXSafeInternet).
#pragma once

#include <string>

namespace ostrevin {

inline constexpr const wchar_t* kDefaultInternetNotAllowedMsg = L"Connection to Internet is currently not allowed.";

// The message of an internet access the policy refuses. Start-up sets the
// default text; the program's own start-up, later, puts its text in place.
extern std::wstring InternetNotAllowedMsg;

void InitializeVemLXSafeInternet();
void FinalizeVemLXSafeInternet() noexcept;

}  // namespace ostrevin
