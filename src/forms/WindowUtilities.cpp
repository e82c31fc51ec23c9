// WindowUtilities.cpp - the start-up of the window utilities: the Wine context-menu message, the Mac click handler, the common-controls check (part of VemLXVclUtils).
#include "forms/WindowUtilities.h"

#include <memory>

#include "platform/Ports.h"
#include "platform/UserInterface.h"
#include "system/WineDetection.h"
#include "system/WineHost.h"

namespace ostrevin {

namespace {

// Version 6.0 as (major << 16) | minor.
constexpr std::uint32_t kThemedCommonControls = 0x60000;

std::uint32_t gContextMenuMessage = 0;
std::uint32_t gCommonControlsVersion = 0;
std::unique_ptr<TMacAppMessageHandler> gMacHandler;

}  // namespace

void InitializeWindowUtilities() {
  UserInterface& ui = Current<UserInterface>();
  gContextMenuMessage = ui.RegisterMessageName(kContextMenuOnMouseDownMessage);
  if (WineTricksEnabled(L"unknown") && IsMacHost()) gMacHandler = std::make_unique<TMacAppMessageHandler>(gContextMenuMessage);
  gCommonControlsVersion = ui.CommonControlsVersion();
  if (IsWine() && gCommonControlsVersion < kThemedCommonControls) gCommonControlsVersion = kThemedCommonControls;
}

void FinalizeWindowUtilities() noexcept {
  gMacHandler.reset();
  gContextMenuMessage = 0;
  gCommonControlsVersion = 0;
}

std::uint32_t WineContextMenuMessage() noexcept { return gContextMenuMessage; }

TMacAppMessageHandler* InstalledMacAppMessageHandler() noexcept { return gMacHandler.get(); }

std::uint32_t CommonControlsVersionInUse() noexcept { return gCommonControlsVersion; }

}  // namespace ostrevin
