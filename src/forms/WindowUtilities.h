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

// Registers kContextMenuOnMouseDownMessage; under Wine on a Mac host with the
// Wine work-arounds on, creates the Mac click handler; reads the version of
// the common-controls library.
void InitializeWindowUtilities();
// Frees the handler.
void FinalizeWindowUtilities() noexcept;

// The version of the common-controls library the program's windows use, as
// (major << 16) | minor. Wine's themed version 6 library, which the
// program's manifest selects, reports itself as 5.81: under Wine a version
// below 6.0 counts as 6.0.
std::uint32_t CommonControlsVersionInUse() noexcept;

// The number of kContextMenuOnMouseDownMessage; 0 before start-up.
std::uint32_t WineContextMenuMessage() noexcept;
// The Mac click handler; null when the host needs none.
TMacAppMessageHandler* InstalledMacAppMessageHandler() noexcept;

}  // namespace ostrevin
