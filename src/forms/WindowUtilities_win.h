// WindowUtilities_win.h - the window utilities' start-up in the program (part of VemLXVclUtils).
//
// Installs the busy-state and flash-message windows, runs
// InitializeWindowUtilities and hooks the Mac click handler, when there is
// one, into the application's message loop. Finalize undoes it in reverse.
#pragma once

namespace ostrevin {

void InitializeVemLXVclUtils();
void FinalizeVemLXVclUtils();

}  // namespace ostrevin
