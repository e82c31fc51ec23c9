// ConnectionSettingsDialogs_win.h - the connection settings windows plugged into the internet layer's hooks (part of VemLXVclUtils).
//
// Install registers both dialogs' designs and sets ConnectionProblemHook to
// RunConnectionProblemDialog and AdvancedSettingsHook to
// RunAdvancedSettingsDialog; Remove empties the hooks and forgets the
// designs. The program does both beside the window utilities' start-up.
#pragma once

namespace ostrevin {

void InstallConnectionSettingsDialogs();
void RemoveConnectionSettingsDialogs() noexcept;

}  // namespace ostrevin
