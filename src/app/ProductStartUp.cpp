// ProductStartUp.cpp - the program's own start-up step: its texts, its window message, the date-entry order check (part of VemKartoUtils).
#include "app/ProductStartUp.h"

#include <string>

#include "app/Resources.h"
#include "core/ExceptionDisplay.h"
#include "core/Exceptions.h"
#include "internet/InternetPolicy.h"
#include "platform/Modules.h"
#include "platform/Ports.h"
#include "platform/UserInterface.h"

namespace ostrevin {

namespace {

void CheckDateEntryOrder() {
  const std::wstring order = Current<Modules>().ResourceString(IDS_DATE_ENTRY_ORDER);
  // With the length fixed at three and each letter found, every letter appears exactly once. "DMY"
  // passes, while "MMY" or "MDYY" fail.
  const bool valid = order.size() == 3 && order.find(L'M') != std::wstring::npos &&
                     order.find(L'D') != std::wstring::npos && order.find(L'Y') != std::wstring::npos;
  if (!valid)
    throw EAssertionFailed(L"Internal Error: SDateEntryOrder must be a combination of \"M\", \"D\" and \"Y\".");
}

}  // namespace

void InitializeVemKartoUtils() {
  try {
    InternetNotAllowedMsg = kProductInternetNotAllowedMsg;
    Current<UserInterface>().RegisterMessageName(kFindSyncDataHandlerMessage);
    CheckDateEntryOrder();
  } catch (const std::exception& e) {
    const std::wstring message = ExceptionMessage(e);
    Current<UserInterface>().ShowErrorBox(message, L"Error");
    throw EAbort(message);
  }
}

}  // namespace ostrevin
