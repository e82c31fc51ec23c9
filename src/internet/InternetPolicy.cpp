// InternetPolicy.cpp - whether the program may use the internet, and what it says when it may not (part of VemLXSafeInternet).
#include "internet/InternetPolicy.h"

namespace ostrevin {

std::wstring InternetNotAllowedMsg;

void InitializeVemLXSafeInternet() { InternetNotAllowedMsg = kDefaultInternetNotAllowedMsg; }

void FinalizeVemLXSafeInternet() noexcept { InternetNotAllowedMsg.clear(); }

}  // namespace ostrevin
