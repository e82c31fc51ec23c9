// ProductStartUpTest.cpp - the program's texts at start-up and the date-entry order check.
#include "app/ProductStartUp.h"

#include <gtest/gtest.h>

#include "app/Resources.h"
#include "core/Exceptions.h"
#include "fakes/FakePlatform.h"
#include "internet/InternetPolicy.h"

namespace ostrevin {
namespace {

// The date-entry order "DMY" is valid, so the product start-up runs to its end. The message is
// checked twice: the safe-internet start-up puts in a generic text, and the product start-up then
// replaces it with its own. The sync window's message name must get the first number the fake
// hands out, and no box may be shown.
TEST(ProductStartUp, PutsTheProgramsInternetMessageInPlaceAndRegistersItsMessage) {
  FakePlatform platform;
  platform.Modules.SetResourceString(IDS_DATE_ENTRY_ORDER, L"DMY");
  InitializeVemLXSafeInternet();
  EXPECT_EQ(InternetNotAllowedMsg, L"Connection to Internet is currently not allowed.");
  InitializeVemKartoUtils();
  EXPECT_EQ(InternetNotAllowedMsg,
            L"VemKarto's connection to Internet is currently disabled.\r\nYou may change this under Tools | Options...");
  EXPECT_EQ(platform.Screen.RegisterMessageName(L"VemKarto.FindSyncDataHandlerWnd"),
            FakeUserInterface::kFirstRegisteredMessage);
  EXPECT_TRUE(platform.Screen.Boxes.empty());
  // Only the safe-internet unit is finalised here, so the next test starts without its message in
  // place.
  FinalizeVemLXSafeInternet();
}

// The orders each break the rule in a different way: empty, too short, too long, a repeated
// letter, lower case, and a letter other than M, D or Y.
TEST(ProductStartUp, ADateEntryOrderThatIsNotMDYInSomeOrderEndsTheStartUpAfterAMessageBox) {
  for (const wchar_t* order : {L"", L"MD", L"MDYY", L"MMY", L"mdy", L"MDX"}) {
    // Each order gets a new fake platform, so Boxes holds only the box raised by this round.
    FakePlatform platform;
    platform.Modules.SetResourceString(IDS_DATE_ENTRY_ORDER, order);
    // The order is printed with a failure, so a message names the order that did not abort.
    EXPECT_THROW(InitializeVemKartoUtils(), EAbort) << testing::PrintToString(std::wstring(order));
    EXPECT_EQ(platform.Screen.Boxes, std::vector<std::wstring>{L"Error: Internal Error: SDateEntryOrder must be a "
                                                               L"combination of \"M\", \"D\" and \"Y\"."});
  }
}

}  // namespace
}  // namespace ostrevin
