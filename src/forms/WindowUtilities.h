// WindowUtilities.h - the start-up of the window utilities: the Wine context-menu message, the Mac click handler, the common-controls check (part of VemLXVclUtils).
//
// InitializeWindowUtilities runs before the first window exists; the
// program's message loop then passes every message through the Mac click
// handler when there is one:
//
//   if (TMacAppMessageHandler* handler = InstalledMacAppMessageHandler()) handler->HandleMsg(message, handled);
#pragma once

#include <cstdint>

#include "forms/MacAppMessageHandler.h"

namespace ostrevin {

inline constexpr const wchar_t* kThemesNotEnabledMessage = L"Internal Error: Themes will not be fully enabled.";

// Registers kContextMenuOnMouseDownMessage; under Wine on a Mac host with the
// Wine work-arounds on, creates the Mac click handler; under Wine with a
// common-controls library older than 6.0, whose windows cannot draw with the
// system's themes, tells the user so in a message box and goes on.
void InitializeWindowUtilities();
// Frees the handler.
void FinalizeWindowUtilities() noexcept;

// The number of kContextMenuOnMouseDownMessage; 0 before start-up.
std::uint32_t WineContextMenuMessage() noexcept;
// The Mac click handler; null when the host needs none.
TMacAppMessageHandler* InstalledMacAppMessageHandler() noexcept;

}  // namespace ostrevin
